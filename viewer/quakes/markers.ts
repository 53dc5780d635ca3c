// Quake markers: one screen-facing disc per quake at its hypocentre, coloured by depth and sized by magnitude,
// all discs of a layer in one plain mesh (one triangle each) and its depth connectors in one line batch;
// the quake records every other display reads; the build of sets as large as a year in paced runs of work; and
// the per-frame pass that hands the shaders their uniforms.
//
// Why a plain mesh and not one instanced quad: on a software renderer every instance of an instanced draw costs
// about as much as a small draw call, so 100,000 instances took five times as long as the same quads as one mesh.
// Why one triangle (the one whose inscribed circle is the disc) and not a quad of two: markers are a few pixels
// wide, so triangle set-up, not filling, is what they cost; half the triangles drew the frame faster still.
// Why the shaders dim and flash: a per-frame pass over every marker rewrote and re-uploaded all colours even
// when nothing moved; the shaders derive them from the camera, the morph and the clock, so a still frame
// uploads nothing. The morph blends the globe and map positions in the shader for the same reason.
import * as THREE from 'three';
import { flatPoint, latLonDepthToVector3 } from '../runtime/geoVectors';
import { writeFlatXYZ, writeLatLonDepthXYZ } from '../runtime/projection';
import { prefersReducedMotion } from '../runtime/motionPreference';
import {
  dropTransientMorphEntries,
  easeMorph,
  effectiveBackMinBrightness,
  flatMorph,
  registerMorph,
  unregisterMorphEntries,
  type MorphEntry,
} from '../runtime/morph';
import { camera, quakeGroup } from '../runtime/scene';
import {
  getLayerFlag,
  getLayerOpacity,
  getQuakeSizeAutoZoom,
  getQuakeSizeScale,
  isMagnitudeInWindow,
} from '../runtime/settings';
import { BASE_MIN_DISTANCE, baseZoomRailMin, computeMaxZoomOutDistance } from '../runtime/zoomRails';
import { WorkPacer } from '../runtime/workPacer';
import { clearRecentBeams, makeRecentBeam, updateRecentBeams } from './beams';
import { writeDepthColorBytes } from './depthColor';
import { describeDrawnSet } from './drawnSetReadout';
import { MARKER_FLASH_GLSL, NO_PULSE, pulseClockAt, SHADING_GLSL } from './markerShading';
import { clearQuakeLabels, addQuakeLabelCandidates, type LabelCandidate } from './placeLabels';
import { addPulseRing, clearPulseRings } from './pulses';
import { isFreshQuake, pulsePhaseOffset, pulseTravelShare } from './pulseMath';
import { quakeLat, quakeLon, quakeMag, quakePlace, quakeTime, type QuakeFeature } from './quakeFeature';
import { magRadius, quakeVisualScaleFor } from './quakeSizing';

type MarkerMaterial = THREE.ShaderMaterial & {
  uniforms: {
    visualScale: { value: number };
    morph: { value: number };
    backMin: { value: number };
    layerOpacity: { value: number };
    pulseClock: { value: number };
    /** 1, or 0 while less motion is asked for: fresh quakes then stay lit without flashing. */
    flashGain: { value: number };
  };
};
type LineMaterial = THREE.ShaderMaterial & {
  uniforms: { morph: { value: number }; backMin: { value: number }; layerOpacity: { value: number } };
};

/** Vertices per marker: the corners of one triangle around the disc. */
export const MARKER_VERTICES = 3;

/** The slots of a buffer written since its last upload, so one upload covers them all. */
interface DirtyRange {
  first: number;
  last: number;
}

export interface QuakeLayer {
  mesh: THREE.Mesh<THREE.BufferGeometry, MarkerMaterial>;
  /** Per marker vertex: the globe and map centres the shader blends (picking reads them too). */
  spherePositions: Float32Array;
  flatPositions: Float32Array;
  /** Per marker vertex: base colour and base opacity. */
  markerColor: THREE.BufferAttribute;
  lines: THREE.LineSegments<THREE.BufferGeometry, LineMaterial> | null;
  /** The connectors' entry in the morph registry, dropped with the layer. */
  linesMorph: MorphEntry | null;
  /** Per connector vertex: base colour and base opacity. */
  lineColor: THREE.BufferAttribute | null;
  markerDirty: DirtyRange;
  lineDirty: DirtyRange;
  /** Whether it drew fresh quakes, whose beams, rings and labels live outside the layer. */
  hasFresh: boolean;
}

/**
 * What the other displays know of one drawn marker. Positions are not copied here: a year's load draws
 * 150,000 markers, and a vector or two per record made the build mostly garbage collection; the layer's
 * vertex data holds them, and `quakeMarkerCentre` reads the one a picker needs.
 */
export interface QuakeRecord {
  readonly layer: QuakeLayer;
  /** Marker slot in the layer's mesh (vertices 3i … 3i + 2). */
  readonly index: number;
  /** Connector slot (vertices 2i and 2i + 1), or −1 for a fresh quake, which has a beam instead. */
  readonly lineIndex: number;
  readonly lat: number;
  readonly lon: number;
  readonly place: string | null;
  readonly mag: number;
  /** Depth in km as given by the feature. */
  readonly depth: number | null;
  readonly time: number | null;
  readonly url: string | null;
  readonly radius: number;
  /** Other displays rewrite it (0 hides a marker and makes it unpickable); the new value is drawn next frame. */
  baseOpacity: number;
  lineBaseOpacity: number;
  /** Fresh quakes only; their presence marks a record as fresh. */
  readonly pulsePhaseOffset?: number;
  readonly pulseTravel?: number;
}

function markDirty(range: DirtyRange, slot: number): void {
  if (slot < range.first) range.first = slot;
  if (slot > range.last) range.last = slot;
}

const cleanRange = (): DirtyRange => ({ first: Infinity, last: -1 });

/** Writes a base opacity into every vertex of one slot (`perSlot` vertices of 4 components). */
function writeOpacity(attr: THREE.BufferAttribute, slot: number, perSlot: number, opacity: number): void {
  const array = attr.array as Float32Array;
  for (let v = slot * perSlot; v < (slot + 1) * perSlot; v++) array[v * 4 + 3] = opacity;
}

/**
 * A quake record whose two opacities write through to the layer's vertex data: the shaders read them from
 * there, and the writers (the aftershock replay hides and flashes markers) simply assign the field.
 */
class MarkerRecord implements QuakeRecord {
  readonly lat: number;
  readonly lon: number;
  readonly place: string | null;
  readonly mag: number;
  readonly depth: number | null;
  readonly time: number | null;
  readonly url: string | null;
  lineIndex = -1;
  pulsePhaseOffset?: number;
  pulseTravel?: number;
  private _baseOpacity: number;
  private _lineBaseOpacity: number;

  constructor(
    readonly layer: QuakeLayer,
    readonly index: number,
    f: QuakeFeature,
    depth: number | null,
    readonly radius: number,
    baseOpacity: number,
    lineBaseOpacity: number,
  ) {
    this.lat = quakeLat(f);
    this.lon = quakeLon(f);
    this.place = quakePlace(f);
    this.mag = quakeMag(f);
    this.depth = depth;
    this.time = typeof f.properties.time === 'number' ? f.properties.time : null;
    this.url = typeof f.properties.url === 'string' ? f.properties.url : null;
    this._baseOpacity = baseOpacity;
    this._lineBaseOpacity = lineBaseOpacity;
  }

  get baseOpacity(): number {
    return this._baseOpacity;
  }

  set baseOpacity(value: number) {
    this._baseOpacity = value;
    // Whether a marker can be picked depends on it.
    _recordsVersion++;
    writeOpacity(this.layer.markerColor, this.index, MARKER_VERTICES, value);
    markDirty(this.layer.markerDirty, this.index);
  }

  get lineBaseOpacity(): number {
    return this._lineBaseOpacity;
  }

  set lineBaseOpacity(value: number) {
    this._lineBaseOpacity = value;
    if (this.lineIndex < 0 || !this.layer.lineColor) return;
    writeOpacity(this.layer.lineColor, this.lineIndex, 2, value);
    markDirty(this.layer.lineDirty, this.lineIndex);
  }
}

/** The marker's centre where the shader draws it now (globe, map or between), in the quake group's space. */
export function quakeMarkerCentre(record: QuakeRecord, out: THREE.Vector3): THREE.Vector3 {
  const o = record.index * MARKER_VERTICES * 3;
  const { spherePositions: s, flatPositions: f } = record.layer;
  const m = easeMorph(flatMorph);
  return out.set(s[o] + (f[o] - s[o]) * m, s[o + 1] + (f[o + 1] - s[o + 1]) * m, s[o + 2] + (f[o + 2] - s[o + 2]) * m);
}

const _quakeLayers: QuakeLayer[] = [];
const _quakeRecords: QuakeRecord[] = [];
/** One entry per drawn marker, in drawing order. */
export const quakeRecords: readonly QuakeRecord[] = _quakeRecords;

let _aftershockMode = false;
let _recordsVersion = 0;
let _clearCount = 0;
let _dismissPinnedQuake: () => void = () => undefined;

/** The selection callout sits above this layer; it registers how to close itself when the markers go. */
export function registerPinnedQuakeDismissal(dismiss: () => void): void {
  _dismissPinnedQuake = dismiss;
}

/** Changes whenever the pickable markers may have changed: a rebuild, or a marker shown or hidden. */
export function quakeRecordsVersion(): number {
  return _recordsVersion;
}

/** Grows with every `clearQuakes`: a layer kept from before a clear no longer exists. */
export function quakeClearCount(): number {
  return _clearCount;
}

/** Aftershock mode has no fresh quakes: the replay sets this before it rebuilds the layer. */
export function setQuakeAftershockMode(on: boolean): void {
  _aftershockMode = on;
}

// position: the globe centre; aFlat: the map centre; aColor: base colour and opacity; aShape: corner number
// (0 top, 1 bottom left, 2 bottom right: counter-clockwise), magnitude radius, pulse phase offset, pulse travel
// share. The triangle's corners lie at twice the disc radius, so the disc is its inscribed circle.
const MARKER_VERTEX = /* glsl */ `
attribute vec3 aFlat;
attribute vec4 aColor;
attribute vec4 aShape;
uniform float visualScale;
uniform float layerOpacity;
uniform float pulseClock;
uniform float flashGain;
varying vec3 vColor;
varying float vAlpha;
varying vec2 vDisc;
${SHADING_GLSL}
void main() {
  float brightness = facingBrightness(position, aFlat);
  float flash = aShape.w < 0.0 ? 0.0 : flashGain * ${MARKER_FLASH_GLSL} * pulseSpark(fract(pulseClock + aShape.z), aShape.w);
  vColor = mix(aColor.rgb, vec3(1.0), flash) * brightness;
  vAlpha = aColor.a * brightness * layerOpacity;
  if (vAlpha <= 0.0) {
    // Hidden: outside the clip volume, so it costs no rasterisation.
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
    return;
  }
  float corner = aShape.x;
  vDisc = corner == 0.0 ? vec2(0.0, 2.0) : vec2(corner == 1.0 ? -1.7320508 : 1.7320508, -1.0);
  vec4 mv = modelViewMatrix * vec4(mix(position, aFlat, morph), 1.0);
  mv.xy += vDisc * (aShape.y * visualScale);
  gl_Position = projectionMatrix * mv;
}`;

const MARKER_FRAGMENT = /* glsl */ `
varying vec3 vColor;
varying float vAlpha;
varying vec2 vDisc;
void main() {
  float d = length(vDisc);
  if (d > 1.0) discard;
  float aa = max(fwidth(d), 0.0001);
  float alpha = vAlpha * (1.0 - smoothstep(1.0 - aa, 1.0, d));
  if (alpha <= 0.0) discard;
  gl_FragColor = vec4(vColor, alpha);
}`;

// position: the morphing connector end (the morph registry writes it); aAnchor, aAnchorFlat: its marker's
// centre on globe and map, so both ends dim exactly as the marker does.
const LINE_VERTEX = /* glsl */ `
attribute vec3 aAnchor;
attribute vec3 aAnchorFlat;
attribute vec4 aColor;
uniform float layerOpacity;
varying vec3 vColor;
varying float vAlpha;
${SHADING_GLSL}
void main() {
  float brightness = facingBrightness(aAnchor, aAnchorFlat);
  vColor = aColor.rgb * brightness;
  vAlpha = aColor.a * brightness * layerOpacity;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}`;

const LINE_FRAGMENT = /* glsl */ `
varying vec3 vColor;
varying float vAlpha;
void main() {
  gl_FragColor = vec4(vColor, vAlpha);
}`;

/** `count` markers of one triangle each, with every vertex attribute allocated. */
export function makeQuakeMarkerGeometry(count: number): THREE.BufferGeometry {
  const vertices = count * MARKER_VERTICES;
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(vertices * 3), 3));
  geometry.setAttribute('aFlat', new THREE.BufferAttribute(new Float32Array(vertices * 3), 3));
  geometry.setAttribute('aColor', new THREE.BufferAttribute(new Float32Array(vertices * 4), 4));
  geometry.setAttribute('aShape', new THREE.BufferAttribute(new Float32Array(vertices * 4), 4));
  return geometry;
}

function facingUniforms() {
  return { morph: { value: 0 }, backMin: { value: 1 }, layerOpacity: { value: 1 } };
}

export function makeQuakeMarkerMaterial(): MarkerMaterial {
  return new THREE.ShaderMaterial({
    uniforms: { ...facingUniforms(), visualScale: { value: 1 }, pulseClock: { value: 0 }, flashGain: { value: 1 } },
    vertexShader: MARKER_VERTEX,
    fragmentShader: MARKER_FRAGMENT,
    transparent: true,
    depthTest: true,
    depthWrite: true,
    extensions: { derivatives: true, fragDepth: false, drawBuffers: false, shaderTextureLOD: false },
  }) as MarkerMaterial;
}

export function makeQuakeLineMaterial(): LineMaterial {
  return new THREE.ShaderMaterial({
    uniforms: facingUniforms(),
    vertexShader: LINE_VERTEX,
    fragmentShader: LINE_FRAGMENT,
    transparent: true,
    depthTest: true,
    depthWrite: true,
  }) as LineMaterial;
}

/**
 * The size multiplier on top of `magRadius`: with "Auto" on it follows the camera's distance to the globe's
 * centre (never the orbit target), clamped to the canonical zoom rails of the current morph.
 */
export function computeQuakeVisualScale(): number {
  return quakeVisualScaleFor({
    sizeScale: getQuakeSizeScale(),
    autoZoom: getQuakeSizeAutoZoom(),
    cameraDistance: camera ? camera.position.length() : null,
    railMin: baseZoomRailMin(),
    railMax: computeMaxZoomOutDistance(),
    baseMinDistance: BASE_MIN_DISTANCE,
  });
}

function disposeObject(obj: THREE.Object3D): void {
  obj.traverse((node) => {
    const mesh = node as THREE.Mesh;
    mesh.geometry?.dispose();
    const material = mesh.material;
    if (Array.isArray(material)) material.forEach((mat) => mat.dispose());
    else material?.dispose();
  });
}

/** Removes everything quake-related, disposing every geometry and material under `quakeGroup`. */
export function clearQuakes(): void {
  clearPulseRings();
  _dismissPinnedQuake();
  dropTransientMorphEntries();
  for (const child of [...quakeGroup.children]) {
    quakeGroup.remove(child);
    disposeObject(child);
  }
  _quakeRecords.length = 0;
  _quakeLayers.length = 0;
  _recordsVersion++;
  _clearCount++;
  clearRecentBeams();
  clearQuakeLabels();
}

/** Copies the `stride` numbers at `from` into the `count` − 1 slots of the same size that follow them. */
function repeat(array: Float32Array, from: number, stride: number, count: number): void {
  for (let k = 1; k < count; k++) {
    for (let c = 0; c < stride; c++) array[from + k * stride + c] = array[from + c];
  }
}

const floatArray = (geometry: THREE.BufferGeometry, name: string): Float32Array =>
  geometry.getAttribute(name).array as Float32Array;

/** The connectors of the layer's past quakes, filled slot by slot during the build. */
interface ConnectorArrays {
  geometry: THREE.BufferGeometry;
  /** Both ends on the globe and on the map: surface point, then hypocentre (the morph registry blends them). */
  sphere: Float32Array;
  flat: Float32Array;
  /** The marker's centre at both ends, so a connector dims exactly as its marker does. */
  anchors: Float32Array;
  flatAnchors: Float32Array;
  colors: Float32Array;
}

function makeConnectorArrays(count: number): ConnectorArrays {
  const geometry = new THREE.BufferGeometry();
  const arrays = {
    geometry,
    sphere: new Float32Array(count * 6),
    flat: new Float32Array(count * 6),
    anchors: new Float32Array(count * 6),
    flatAnchors: new Float32Array(count * 6),
    colors: new Float32Array(count * 8),
  };
  geometry.setAttribute('aAnchor', new THREE.BufferAttribute(arrays.anchors, 3));
  geometry.setAttribute('aAnchorFlat', new THREE.BufferAttribute(arrays.flatAnchors, 3));
  geometry.setAttribute('aColor', new THREE.BufferAttribute(arrays.colors, 4));
  return arrays;
}

/** One fresh quake's beam, pulse ring and label, read back from its marker's vertex data. */
function addFreshQuakeExtras(record: MarkerRecord): LabelCandidate {
  const o = record.index * MARKER_VERTICES * 3;
  const { spherePositions, flatPositions, markerColor } = record.layer;
  const rgba = markerColor.array as Float32Array;
  const c = record.index * MARKER_VERTICES * 4;
  const label: LabelCandidate = {
    mag: record.mag,
    place: record.place,
    labelSphere: latLonDepthToVector3(record.lat, record.lon, 0),
    labelFlat: flatPoint(record.lat, record.lon, 0, 1),
  };
  const beam = makeRecentBeam({
    sphereA: label.labelSphere,
    sphereB: new THREE.Vector3().fromArray(spherePositions, o),
    flatA: label.labelFlat,
    flatB: new THREE.Vector3().fromArray(flatPositions, o),
    color: new THREE.Color(rgba[c], rgba[c + 1], rgba[c + 2]),
    magRadius: record.radius,
    pulsePhaseOffset: record.pulsePhaseOffset ?? 0,
    pulseTravel: record.pulseTravel ?? NO_PULSE,
  });
  quakeGroup.add(beam);
  addPulseRing(record.lat, record.lon, record.mag, record.depth ?? 0, record.time ?? 0);
  return label;
}

/** A layer built but not yet shown: its objects are in the group, hidden, and nothing else knows of it. */
export interface PendingLayer {
  layer: QuakeLayer;
  kept: QuakeFeature[];
  records: MarkerRecord[];
}

/**
 * Adds one layer without clearing what is already drawn; returns the features it drew (those inside the
 * magnitude window).
 */
export function addQuakeLayer(features: readonly QuakeFeature[], dotOpacity: number, lineOpacity: number): QuakeFeature[] {
  return drawQuakeLayer(features, dotOpacity, lineOpacity).kept;
}

/** `addQuakeLayer` that also hands back the layer (null when nothing was inside the magnitude window). */
export function drawQuakeLayer(
  features: readonly QuakeFeature[],
  dotOpacity: number,
  lineOpacity: number,
): { layer: QuakeLayer | null; kept: QuakeFeature[] } {
  const pending = prepareQuakeLayer(features, dotOpacity, lineOpacity);
  if (pending === null) return { layer: null, kept: [] };
  showQuakeLayer(pending);
  return { layer: pending.layer, kept: pending.kept };
}

/** A whole layer built at once and left hidden until `showQuakeLayer`; null when nothing is in the window. */
export function prepareQuakeLayer(features: readonly QuakeFeature[], dotOpacity: number, lineOpacity: number): PendingLayer | null {
  const build = startQuakeLayer(features, dotOpacity, lineOpacity);
  if (build === null) return null;
  build.fill(build.count);
  return build.finish();
}

/** A layer being built: its buffers are allocated, its markers written in order, a run at a time. */
interface LayerBuild {
  /** Markers the layer will hold. */
  readonly count: number;
  /** Markers written so far. */
  readonly filled: number;
  /** Writes the markers up to `end` (exclusive). */
  fill(end: number): void;
  /** Puts the finished, hidden layer in the group. */
  finish(): PendingLayer;
}

/**
 * Allocates a layer for the features inside the magnitude window (null when there are none). Every marker's
 * numbers go straight into the vertex arrays: a year of quakes is 150,000 markers, and per-marker vectors and
 * colours here cost more in garbage collection than the drawing itself.
 */
function startQuakeLayer(features: readonly QuakeFeature[], dotOpacity: number, lineOpacity: number): LayerBuild | null {
  const kept = features.filter((f) => isMagnitudeInWindow(f.properties.mag));
  if (kept.length === 0) return null;

  const now = Date.now();
  const fresh = kept.map((f) => isFreshQuake(f.properties.time, now, _aftershockMode));
  const lineCount = fresh.reduce((n, isFresh) => (isFresh ? n : n + 1), 0);

  const geometry = makeQuakeMarkerGeometry(kept.length);
  const mesh = new THREE.Mesh(geometry, makeQuakeMarkerMaterial());
  // The shader places the markers (and morphs them): the geometry's own bounds describe no drawn position.
  mesh.frustumCulled = false;
  mesh.visible = false;
  const sphere = floatArray(geometry, 'position');
  const flat = floatArray(geometry, 'aFlat');
  const colors = floatArray(geometry, 'aColor');
  const shapes = floatArray(geometry, 'aShape');
  const layer: QuakeLayer = {
    mesh,
    spherePositions: sphere,
    flatPositions: flat,
    markerColor: geometry.getAttribute('aColor') as THREE.BufferAttribute,
    lines: null,
    linesMorph: null,
    lineColor: null,
    markerDirty: cleanRange(),
    lineDirty: cleanRange(),
    hasFresh: fresh.includes(true),
  };
  const connectors = lineCount > 0 ? makeConnectorArrays(lineCount) : null;
  if (connectors) layer.lineColor = connectors.geometry.getAttribute('aColor') as THREE.BufferAttribute;

  const records: MarkerRecord[] = new Array<MarkerRecord>(kept.length);
  const rgb = [0, 0, 0];
  let filled = 0;
  let nextLine = 0;

  function writeMarker(i: number): void {
    const f = kept[i];
    const rawDepth = f.geometry.coordinates[2];
    const depth = typeof rawDepth === 'number' && Number.isFinite(rawDepth) ? rawDepth : null;
    const record = new MarkerRecord(layer, i, f, depth, magRadius(quakeMag(f)), dotOpacity, lineOpacity);
    const { lat, lon } = record;
    writeDepthColorBytes(rgb, 0, depth);
    const r = rgb[0] / 255;
    const g = rgb[1] / 255;
    const b = rgb[2] / 255;

    const v = i * MARKER_VERTICES;
    writeLatLonDepthXYZ(sphere, v * 3, lat, lon, depth);
    writeFlatXYZ(flat, v * 3, lat, lon, depth, 1);
    repeat(sphere, v * 3, 3, MARKER_VERTICES);
    repeat(flat, v * 3, 3, MARKER_VERTICES);
    let phaseOffset = 0;
    let travel = NO_PULSE;
    if (fresh[i]) {
      phaseOffset = pulsePhaseOffset(quakeTime(f));
      travel = pulseTravelShare(depth);
      record.pulsePhaseOffset = phaseOffset;
      record.pulseTravel = travel;
    }
    for (let corner = 0; corner < MARKER_VERTICES; corner++) {
      const o = (v + corner) * 4;
      colors[o] = r;
      colors[o + 1] = g;
      colors[o + 2] = b;
      colors[o + 3] = dotOpacity;
      shapes[o] = corner;
      shapes[o + 1] = record.radius;
      shapes[o + 2] = phaseOffset;
      shapes[o + 3] = travel;
    }

    if (!fresh[i] && connectors) {
      const slot = nextLine++;
      record.lineIndex = slot;
      const o = slot * 6;
      // Surface point first, then the hypocentre; each anchor vertex holds the marker's centre.
      writeLatLonDepthXYZ(connectors.sphere, o, lat, lon, 0);
      writeFlatXYZ(connectors.flat, o, lat, lon, 0, 1);
      for (let c = 0; c < 3; c++) {
        connectors.sphere[o + 3 + c] = sphere[v * 3 + c];
        connectors.flat[o + 3 + c] = flat[v * 3 + c];
        connectors.anchors[o + c] = connectors.anchors[o + 3 + c] = sphere[v * 3 + c];
        connectors.flatAnchors[o + c] = connectors.flatAnchors[o + 3 + c] = flat[v * 3 + c];
      }
      for (let end = 0; end < 2; end++) {
        const c = slot * 8 + end * 4;
        connectors.colors[c] = r;
        connectors.colors[c + 1] = g;
        connectors.colors[c + 2] = b;
        connectors.colors[c + 3] = lineOpacity;
      }
    }
    records[i] = record;
  }

  return {
    count: kept.length,
    get filled() {
      return filled;
    },
    fill(end: number): void {
      for (; filled < Math.min(end, kept.length); filled++) writeMarker(filled);
    },
    finish(): PendingLayer {
      if (connectors) {
        layer.linesMorph = registerMorph(connectors.geometry, connectors.sphere, connectors.flat, true);
        const lines = new THREE.LineSegments(connectors.geometry, makeQuakeLineMaterial());
        lines.visible = false;
        layer.lines = lines;
        quakeGroup.add(lines);
      }
      quakeGroup.add(mesh);
      return { layer, kept, records };
    },
  };
}

/** Shows a layer built hidden: from here on it is drawn, picked and labelled. */
export function showQuakeLayer({ layer, records }: PendingLayer): void {
  layer.mesh.visible = true;
  if (layer.lines) layer.lines.visible = getLayerFlag('showDepthLines');
  _quakeLayers.push(layer);
  const labelCandidates: LabelCandidate[] = [];
  for (const record of records) {
    _quakeRecords.push(record);
    if (record.pulsePhaseOffset !== undefined) labelCandidates.push(addFreshQuakeExtras(record));
  }
  _recordsVersion++;
  if (labelCandidates.length > 0) addQuakeLabelCandidates(labelCandidates);
}

/**
 * Takes one layer of past quakes away and leaves the others as they are. A layer with fresh quakes is not
 * taken apart piecemeal (its beams, rings and labels are shared with the other layers): clear everything.
 */
export function removeQuakeLayer(layer: QuakeLayer): void {
  if (layer.hasFresh) throw new Error('a layer with fresh quakes is only removed by clearQuakes');
  const at = _quakeLayers.indexOf(layer);
  if (at < 0) return;
  _quakeLayers.splice(at, 1);
  for (const obj of [layer.mesh, layer.lines]) {
    if (!obj) continue;
    quakeGroup.remove(obj);
    disposeObject(obj);
  }
  if (layer.linesMorph) unregisterMorphEntries([layer.linesMorph]);
  let kept = 0;
  for (const record of _quakeRecords) if (record.layer !== layer) _quakeRecords[kept++] = record;
  _quakeRecords.length = kept;
  _recordsVersion++;
  // As after a clear: a pinned quake may have been one of those taken away.
  _dismissPinnedQuake();
}

/**
 * The plain single-set display: everything rebuilt from scratch; returns the features drawn. The day trail's
 * days are left as they are: a view that takes the globe for a while (a replay) gives it back to them.
 */
export function buildQuakes(features: readonly QuakeFeature[]): QuakeFeature[] {
  clearQuakes();
  const drawn = addQuakeLayer(features, 0.9, 0.35);
  describeDrawnSet(drawn);
  return drawn;
}

/** Markers written between two looks at the clock in `buildQuakesInSlices`: a few milliseconds of work. */
export const BUILD_SLICE_MARKERS = 4_000;

/**
 * `buildQuakes` for sets as large as a year (150,000 markers): one layer written `BUILD_SLICE_MARKERS` at a time,
 * with pauses between runs of work (`WorkPacer`). The old picture goes at once; the new one is shown whole when
 * written, so no frame shows part of it. Resolves with the features drawn, or null when the globe was cleared
 * meanwhile (a newer load took over).
 */
export async function buildQuakesInSlices(features: readonly QuakeFeature[], pacer = new WorkPacer()): Promise<QuakeFeature[] | null> {
  clearQuakes();
  const clearedAt = _clearCount;
  const build = startQuakeLayer(features, 0.9, 0.35);
  while (build && build.filled < build.count) {
    if (build.filled > 0) {
      await pacer.between();
      // The clear that took over had nothing of ours to dispose of: the layer is not in the group yet.
      if (_clearCount !== clearedAt) return null;
    }
    build.fill(build.filled + BUILD_SLICE_MARKERS);
  }
  const pending = build?.finish() ?? null;
  if (pending) showQuakeLayer(pending);
  const drawn = pending?.kept ?? [];
  describeDrawnSet(drawn);
  return drawn;
}

/** Flips the depth connectors of every existing layer (fresh-quake beams read the flag every frame). */
export function setQuakeDepthLinesVisible(on: boolean): void {
  for (const layer of _quakeLayers) if (layer.lines) layer.lines.visible = on;
}

export function quakeLayerCount(): number {
  return _quakeLayers.length;
}

/** Uploads, in one range per buffer, the opacities rewritten since the last frame. */
function flushOpacities(attr: THREE.BufferAttribute | null, range: DirtyRange, perSlot: number): void {
  if (!attr || range.last < 0) return;
  attr.updateRange.offset = range.first * perSlot * 4;
  attr.updateRange.count = (range.last - range.first + 1) * perSlot * 4;
  attr.needsUpdate = true;
  range.first = Infinity;
  range.last = -1;
}

/**
 * Once per frame: the uniforms from which the shaders size, dim and flash every marker and connector (the
 * size multiplier, the camera-independent far-side floor, the morph, the layer opacities, the pulse clock),
 * any opacities other displays rewrote, then the beams.
 */
export function updateQuakeFacing(): void {
  if (_quakeLayers.length === 0) return;
  quakeGroup.updateMatrixWorld();
  const visualScale = computeQuakeVisualScale();
  const backMin = effectiveBackMinBrightness();
  const now = performance.now();
  const m = easeMorph(flatMorph);
  const pulseClock = pulseClockAt(now);
  const stillPulses = prefersReducedMotion();
  const quakeOpacity = getLayerOpacity('quakes');
  const lineOpacity = getLayerOpacity('depthLines');

  for (const layer of _quakeLayers) {
    const u = layer.mesh.material.uniforms;
    u.visualScale.value = visualScale;
    u.morph.value = m;
    u.backMin.value = backMin;
    u.layerOpacity.value = quakeOpacity;
    // Only fresh quakes flash; a layer without any keeps its clock, and a still view stays undrawn. With less
    // motion asked for, none flashes and the clock stands still too.
    u.flashGain.value = stillPulses ? 0 : 1;
    if (layer.hasFresh && !stillPulses) u.pulseClock.value = pulseClock;
    flushOpacities(layer.markerColor, layer.markerDirty, MARKER_VERTICES);
    if (layer.lines) {
      const lu = layer.lines.material.uniforms;
      lu.morph.value = m;
      lu.backMin.value = backMin;
      lu.layerOpacity.value = lineOpacity;
      flushOpacities(layer.lineColor, layer.lineDirty, 2);
    }
  }
  updateRecentBeams(visualScale, backMin, camera.position, now);
}
