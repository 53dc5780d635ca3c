// Quake markers: one screen-facing disc per quake at its hypocentre, coloured by depth and sized by magnitude,
// all discs of a layer in one plain mesh (one triangle each) and its depth connectors in one line batch;
// the quake records every other display reads; and the per-frame pass that hands the shaders their uniforms.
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
import {
  dropTransientMorphEntries,
  easeMorph,
  effectiveBackMinBrightness,
  flatMorph,
  onMorphFrame,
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
import { clearRecentBeams, makeRecentBeam, updateRecentBeams } from './beams';
import { depthColor } from './depthColor';
import { describeDrawnSet } from './drawnSetReadout';
import { resetDayTrail } from './dayTrailHistory';
import { MARKER_FLASH_GLSL, NO_PULSE, pulseClockAt, SHADING_GLSL } from './markerShading';
import { clearQuakeLabels, addQuakeLabelCandidates } from './placeLabels';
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

export interface QuakeRecord {
  layer: QuakeLayer;
  /** Marker slot in the layer's mesh (vertices 3i … 3i + 2). */
  index: number;
  /** Connector slot (vertices 2i and 2i + 1), or −1 for a fresh quake, which has a beam instead. */
  lineIndex: number;
  lat: number;
  lon: number;
  place: string | null;
  mag: number;
  /** Depth in km as given by the feature. */
  depth: number | null;
  time: number | null;
  url: string | null;
  radius: number;
  baseColor: THREE.Color;
  lineBaseColor: THREE.Color;
  /** Other displays rewrite it (0 hides a marker and makes it unpickable); the new value is drawn next frame. */
  baseOpacity: number;
  lineBaseOpacity: number;
  spherePos: THREE.Vector3;
  flatPos: THREE.Vector3;
  /** Current centre: the blend the shader draws, kept here for picking. */
  pos: THREE.Vector3;
  /** The surface point above the quake, where labels and callouts anchor. */
  labelSphere: THREE.Vector3;
  labelFlat: THREE.Vector3;
  /** Fresh quakes only; their presence marks a record as fresh. */
  pulsePhaseOffset?: number;
  pulseTravel?: number;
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

type MarkerRecordFields = Omit<QuakeRecord, 'layer' | 'index' | 'lineIndex' | 'baseOpacity' | 'lineBaseOpacity'>;

// The record's plain fields are the ones handed to the constructor; this merges their types into the class.
interface MarkerRecord extends MarkerRecordFields {}

/**
 * A quake record whose two opacities write through to the layer's vertex data: the shaders read them from
 * there, and the writers (the aftershock replay hides and flashes markers) simply assign the field.
 */
class MarkerRecord implements QuakeRecord {
  pulsePhaseOffset?: number;
  pulseTravel?: number;
  private _baseOpacity: number;
  private _lineBaseOpacity: number;

  constructor(
    readonly layer: QuakeLayer,
    readonly index: number,
    public lineIndex: number,
    fields: MarkerRecordFields,
    baseOpacity: number,
    lineBaseOpacity: number,
  ) {
    Object.assign(this, fields);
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

const _quakeLayers: QuakeLayer[] = [];
const _quakeRecords: QuakeRecord[] = [];
/** One entry per drawn marker, in drawing order. */
export const quakeRecords: readonly QuakeRecord[] = _quakeRecords;

let _aftershockMode = false;
let _recordsVersion = 0;
let _clearCount = 0;
let _morphHooked = false;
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
varying vec3 vColor;
varying float vAlpha;
varying vec2 vDisc;
${SHADING_GLSL}
void main() {
  float brightness = facingBrightness(position, aFlat);
  float flash = aShape.w < 0.0 ? 0.0 : ${MARKER_FLASH_GLSL} * pulseSpark(fract(pulseClock + aShape.z), aShape.w);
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
    uniforms: { ...facingUniforms(), visualScale: { value: 1 }, pulseClock: { value: 0 } },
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

/** Keeps every record's centre where the shader draws it, for picking (the morph driver calls this). */
function applyMorphToQuakeMarkers(m: number): void {
  for (const r of _quakeRecords) r.pos.lerpVectors(r.spherePos, r.flatPos, m);
}

function hookMorph(): void {
  if (_morphHooked) return;
  _morphHooked = true;
  onMorphFrame(applyMorphToQuakeMarkers);
}

/** Connector slot `slot`: surface point, then hypocentre. */
function writePair(out: Float32Array, slot: number, surface: THREE.Vector3, hypo: THREE.Vector3): void {
  const o = slot * 6;
  out[o] = surface.x;
  out[o + 1] = surface.y;
  out[o + 2] = surface.z;
  out[o + 3] = hypo.x;
  out[o + 4] = hypo.y;
  out[o + 5] = hypo.z;
}

/** Writes `count` copies of (x, y, z) from vertex `first` on. */
function fill3(out: Float32Array, first: number, count: number, p: THREE.Vector3): void {
  for (let v = first; v < first + count; v++) {
    out[v * 3] = p.x;
    out[v * 3 + 1] = p.y;
    out[v * 3 + 2] = p.z;
  }
}

function fill4(out: Float32Array, first: number, count: number, a: number, b: number, c: number, d: number): void {
  for (let v = first; v < first + count; v++) {
    out[v * 4] = a;
    out[v * 4 + 1] = b;
    out[v * 4 + 2] = c;
    out[v * 4 + 3] = d;
  }
}

interface MarkerArrays {
  sphere: Float32Array;
  flat: Float32Array;
  color: Float32Array;
  shape: Float32Array;
}

function writeMarker(
  arrays: MarkerArrays,
  slot: number,
  sphere: THREE.Vector3,
  flat: THREE.Vector3,
  color: THREE.Color,
  opacity: number,
  radius: number,
  pulse: { phaseOffset: number; travel: number },
): void {
  const first = slot * MARKER_VERTICES;
  fill3(arrays.sphere, first, MARKER_VERTICES, sphere);
  fill3(arrays.flat, first, MARKER_VERTICES, flat);
  fill4(arrays.color, first, MARKER_VERTICES, color.r, color.g, color.b, opacity);
  for (let corner = 0; corner < MARKER_VERTICES; corner++) {
    const o = (first + corner) * 4;
    arrays.shape[o] = corner;
    arrays.shape[o + 1] = radius;
    arrays.shape[o + 2] = pulse.phaseOffset;
    arrays.shape[o + 3] = pulse.travel;
  }
}

const floatArray = (geometry: THREE.BufferGeometry, name: string): Float32Array =>
  geometry.getAttribute(name).array as Float32Array;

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
  hookMorph();
  const kept = features.filter((f) => isMagnitudeInWindow(f.properties.mag));
  if (kept.length === 0) return { layer: null, kept };

  const now = Date.now();
  const fresh = kept.map((f) => isFreshQuake(f.properties.time, now, _aftershockMode));
  const lineCount = fresh.reduce((n, isFresh) => (isFresh ? n : n + 1), 0);

  const geometry = makeQuakeMarkerGeometry(kept.length);
  const mesh = new THREE.Mesh(geometry, makeQuakeMarkerMaterial());
  // The shader places the markers (and morphs them): the geometry's own bounds describe no drawn position.
  mesh.frustumCulled = false;
  const markerArrays: MarkerArrays = {
    sphere: floatArray(geometry, 'position'),
    flat: floatArray(geometry, 'aFlat'),
    color: floatArray(geometry, 'aColor'),
    shape: floatArray(geometry, 'aShape'),
  };
  const layer: QuakeLayer = {
    mesh,
    markerColor: geometry.getAttribute('aColor') as THREE.BufferAttribute,
    lines: null,
    linesMorph: null,
    lineColor: null,
    markerDirty: cleanRange(),
    lineDirty: cleanRange(),
    hasFresh: fresh.includes(true),
  };

  let lineGeometry: THREE.BufferGeometry | null = null;
  let sphereLines: Float32Array | null = null;
  let flatLines: Float32Array | null = null;
  let anchors: Float32Array | null = null;
  let flatAnchors: Float32Array | null = null;
  let lineColors: Float32Array | null = null;
  if (lineCount > 0) {
    lineGeometry = new THREE.BufferGeometry();
    anchors = new Float32Array(lineCount * 6);
    flatAnchors = new Float32Array(lineCount * 6);
    lineColors = new Float32Array(lineCount * 8);
    lineGeometry.setAttribute('aAnchor', new THREE.BufferAttribute(anchors, 3));
    lineGeometry.setAttribute('aAnchorFlat', new THREE.BufferAttribute(flatAnchors, 3));
    layer.lineColor = new THREE.BufferAttribute(lineColors, 4);
    lineGeometry.setAttribute('aColor', layer.lineColor);
    sphereLines = new Float32Array(lineCount * 6);
    flatLines = new Float32Array(lineCount * 6);
  }

  // Quakes loaded while the flat map is showing appear in place at once.
  const m = easeMorph(flatMorph);
  const labelCandidates: QuakeRecord[] = [];
  const noPulse = { phaseOffset: 0, travel: NO_PULSE };
  let nextLine = 0;
  kept.forEach((f, i) => {
    const lat = quakeLat(f);
    const lon = quakeLon(f);
    const rawDepth = f.geometry.coordinates[2];
    const depth = typeof rawDepth === 'number' && Number.isFinite(rawDepth) ? rawDepth : null;
    const mag = quakeMag(f);
    const time = quakeTime(f);
    const spherePos = latLonDepthToVector3(lat, lon, depth);
    const flatPos = flatPoint(lat, lon, depth, 1);
    const labelSphere = latLonDepthToVector3(lat, lon, 0);
    const labelFlat = flatPoint(lat, lon, 0, 1);
    const rgb = depthColor(depth);
    const color = new THREE.Color(rgb.r, rgb.g, rgb.b);
    const radius = magRadius(mag);
    const pulse = fresh[i] ? { phaseOffset: pulsePhaseOffset(time), travel: pulseTravelShare(depth) } : noPulse;
    writeMarker(markerArrays, i, spherePos, flatPos, color, dotOpacity, radius, pulse);

    const record = new MarkerRecord(
      layer,
      i,
      -1,
      {
        lat,
        lon,
        place: quakePlace(f),
        mag,
        depth,
        time: typeof f.properties.time === 'number' ? f.properties.time : null,
        url: typeof f.properties.url === 'string' ? f.properties.url : null,
        radius,
        baseColor: color,
        lineBaseColor: color.clone(),
        spherePos,
        flatPos,
        pos: spherePos.clone().lerp(flatPos, m),
        labelSphere,
        labelFlat,
      },
      dotOpacity,
      lineOpacity,
    );

    if (fresh[i]) {
      const beam = makeRecentBeam({
        sphereA: labelSphere,
        sphereB: spherePos,
        flatA: labelFlat,
        flatB: flatPos,
        color,
        magRadius: radius,
        pulsePhaseOffset: pulse.phaseOffset,
        pulseTravel: pulse.travel,
      });
      quakeGroup.add(beam);
      addPulseRing(lat, lon, mag, depth ?? 0, time);
      record.pulsePhaseOffset = pulse.phaseOffset;
      record.pulseTravel = pulse.travel;
      labelCandidates.push(record);
    } else if (sphereLines && flatLines && anchors && flatAnchors && lineColors) {
      const slot = nextLine++;
      record.lineIndex = slot;
      writePair(sphereLines, slot, labelSphere, spherePos);
      writePair(flatLines, slot, labelFlat, flatPos);
      fill3(anchors, slot * 2, 2, spherePos);
      fill3(flatAnchors, slot * 2, 2, flatPos);
      fill4(lineColors, slot * 2, 2, color.r, color.g, color.b, lineOpacity);
    }
    _quakeRecords.push(record);
  });

  if (lineGeometry && sphereLines && flatLines) {
    layer.linesMorph = registerMorph(lineGeometry, sphereLines, flatLines, true);
    const lines = new THREE.LineSegments(lineGeometry, makeQuakeLineMaterial());
    lines.visible = getLayerFlag('showDepthLines');
    layer.lines = lines;
    quakeGroup.add(lines);
  }
  quakeGroup.add(mesh);
  _quakeLayers.push(layer);
  _recordsVersion++;
  if (labelCandidates.length > 0) addQuakeLabelCandidates(labelCandidates);
  return { layer, kept };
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

/** The plain single-set display: everything rebuilt from scratch; returns the features drawn. */
export function buildQuakes(features: readonly QuakeFeature[]): QuakeFeature[] {
  resetDayTrail();
  clearQuakes();
  const drawn = addQuakeLayer(features, 0.9, 0.35);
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
  const quakeOpacity = getLayerOpacity('quakes');
  const lineOpacity = getLayerOpacity('depthLines');

  for (const layer of _quakeLayers) {
    const u = layer.mesh.material.uniforms;
    u.visualScale.value = visualScale;
    u.morph.value = m;
    u.backMin.value = backMin;
    u.layerOpacity.value = quakeOpacity;
    u.pulseClock.value = pulseClock;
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
