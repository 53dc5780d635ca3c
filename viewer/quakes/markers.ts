// Quake markers: one instanced screen-facing disc per quake at its hypocentre, coloured by depth and sized by
// magnitude, with the depth connectors of a layer in one line batch, the quake records every other display reads,
// and the per-frame facing pass that dims the far side and flashes fresh quakes.
import * as THREE from 'three';
import { flatPoint, latLonDepthToVector3 } from '../runtime/geoVectors';
import {
  dropTransientMorphEntries,
  easeMorph,
  effectiveBackMinBrightness,
  flatMorph,
  onMorphFrame,
  registerMorph,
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
import { facingBrightness, outwardNormal } from './facing';
import { clearQuakeLabels, addQuakeLabelCandidates } from './placeLabels';
import { addPulseRing, clearPulseRings } from './pulses';
import { isFreshQuake, PULSE_MARKER_FLASH, pulsePhase, pulsePhaseOffset, pulseSpark, pulseTravelShare } from './pulseMath';
import { quakeLat, quakeLon, quakeMag, quakePlace, quakeTime, type QuakeFeature } from './quakeFeature';
import { magRadius, quakeVisualScaleFor } from './quakeSizing';

type MarkerMaterial = THREE.ShaderMaterial & { uniforms: { visualScale: { value: number } } };

export interface QuakeLayer {
  mesh: THREE.Mesh<THREE.InstancedBufferGeometry, MarkerMaterial>;
  instPos: THREE.InstancedBufferAttribute;
  instRadius: THREE.InstancedBufferAttribute;
  instColor: THREE.InstancedBufferAttribute;
  instAlpha: THREE.InstancedBufferAttribute;
  lines: THREE.LineSegments<THREE.BufferGeometry, THREE.ShaderMaterial> | null;
  aColor: THREE.BufferAttribute | null;
  aAlpha: THREE.BufferAttribute | null;
}

export interface QuakeRecord {
  layer: QuakeLayer;
  /** Instance slot in the layer's marker buffers. */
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
  /** Read every frame; other displays rewrite it (0 hides a marker and makes it unpickable). */
  baseOpacity: number;
  lineBaseOpacity: number;
  spherePos: THREE.Vector3;
  flatPos: THREE.Vector3;
  /** Current centre: the one place the marker's position is decided, for drawing and picking alike. */
  pos: THREE.Vector3;
  /** The surface point above the quake, where labels and callouts anchor. */
  labelSphere: THREE.Vector3;
  labelFlat: THREE.Vector3;
  /** Fresh quakes only; their presence marks a record as fresh. */
  pulsePhaseOffset?: number;
  pulseTravel?: number;
}

const _quakeLayers: QuakeLayer[] = [];
const _quakeRecords: QuakeRecord[] = [];
/** One entry per drawn marker, in drawing order. */
export const quakeRecords: readonly QuakeRecord[] = _quakeRecords;

let _aftershockMode = false;
let _morphHooked = false;
let _dismissPinnedQuake: () => void = () => undefined;

/** The selection callout sits above this layer; it registers how to close itself when the markers go. */
export function registerPinnedQuakeDismissal(dismiss: () => void): void {
  _dismissPinnedQuake = dismiss;
}

/** Aftershock mode has no fresh quakes: the replay sets this before it rebuilds the layer. */
export function setQuakeAftershockMode(on: boolean): void {
  _aftershockMode = on;
}

const MARKER_VERTEX = /* glsl */ `
attribute vec3 instPos;
attribute float instRadius;
attribute vec3 instColor;
attribute float instAlpha;
uniform float visualScale;
varying vec3 vColor;
varying float vAlpha;
varying vec2 vDisc;
void main() {
  vColor = instColor;
  vAlpha = instAlpha;
  vDisc = position.xy;
  vec4 mv = modelViewMatrix * vec4(instPos, 1.0);
  mv.xy += position.xy * (instRadius * visualScale);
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

const LINE_VERTEX = /* glsl */ `
attribute vec3 aColor;
attribute float aAlpha;
varying vec3 vColor;
varying float vAlpha;
void main() {
  vColor = aColor;
  vAlpha = aAlpha;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}`;

const LINE_FRAGMENT = /* glsl */ `
varying vec3 vColor;
varying float vAlpha;
void main() {
  gl_FragColor = vec4(vColor, vAlpha);
}`;

/** One quad instanced `count` times, with the four per-instance buffers. */
export function makeQuakeMarkerGeometry(count: number): THREE.InstancedBufferGeometry {
  const geometry = new THREE.InstancedBufferGeometry();
  geometry.setAttribute(
    'position',
    new THREE.BufferAttribute(new Float32Array([-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0]), 3),
  );
  geometry.setIndex([0, 1, 2, 0, 2, 3]);
  geometry.setAttribute('instPos', new THREE.InstancedBufferAttribute(new Float32Array(count * 3), 3));
  geometry.setAttribute('instRadius', new THREE.InstancedBufferAttribute(new Float32Array(count), 1));
  geometry.setAttribute('instColor', new THREE.InstancedBufferAttribute(new Float32Array(count * 3), 3));
  geometry.setAttribute('instAlpha', new THREE.InstancedBufferAttribute(new Float32Array(count), 1));
  geometry.instanceCount = count;
  return geometry;
}

export function makeQuakeMarkerMaterial(): MarkerMaterial {
  return new THREE.ShaderMaterial({
    uniforms: { visualScale: { value: 1 } },
    vertexShader: MARKER_VERTEX,
    fragmentShader: MARKER_FRAGMENT,
    transparent: true,
    depthTest: true,
    depthWrite: true,
    extensions: { derivatives: true, fragDepth: false, drawBuffers: false, shaderTextureLOD: false },
  }) as MarkerMaterial;
}

export function makeQuakeLineMaterial(): THREE.ShaderMaterial {
  return new THREE.ShaderMaterial({
    vertexShader: LINE_VERTEX,
    fragmentShader: LINE_FRAGMENT,
    transparent: true,
    depthTest: true,
    depthWrite: true,
  });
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
  clearRecentBeams();
  clearQuakeLabels();
}

/** Writes every record's current centre for the eased morph value m (the morph driver calls this). */
function applyMorphToQuakeMarkers(m: number): void {
  for (const r of _quakeRecords) {
    r.pos.lerpVectors(r.spherePos, r.flatPos, m);
    r.layer.instPos.setXYZ(r.index, r.pos.x, r.pos.y, r.pos.z);
  }
  for (const layer of _quakeLayers) layer.instPos.needsUpdate = true;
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

/**
 * Adds one layer without clearing what is already drawn; returns the features it drew (those inside the
 * magnitude window).
 */
export function addQuakeLayer(features: readonly QuakeFeature[], dotOpacity: number, lineOpacity: number): QuakeFeature[] {
  hookMorph();
  const kept = features.filter((f) => isMagnitudeInWindow(f.properties.mag));
  if (kept.length === 0) return kept;

  const now = Date.now();
  const fresh = kept.map((f) => isFreshQuake(f.properties.time, now, _aftershockMode));
  const lineCount = fresh.reduce((n, isFresh) => (isFresh ? n : n + 1), 0);

  const geometry = makeQuakeMarkerGeometry(kept.length);
  const mesh = new THREE.Mesh(geometry, makeQuakeMarkerMaterial());
  // The quad's own bounds are a 2 × 2 square at the origin, not the spread of its instances.
  mesh.frustumCulled = false;
  const layer: QuakeLayer = {
    mesh,
    instPos: geometry.getAttribute('instPos') as THREE.InstancedBufferAttribute,
    instRadius: geometry.getAttribute('instRadius') as THREE.InstancedBufferAttribute,
    instColor: geometry.getAttribute('instColor') as THREE.InstancedBufferAttribute,
    instAlpha: geometry.getAttribute('instAlpha') as THREE.InstancedBufferAttribute,
    lines: null,
    aColor: null,
    aAlpha: null,
  };

  let lineGeometry: THREE.BufferGeometry | null = null;
  let sphereLines: Float32Array | null = null;
  let flatLines: Float32Array | null = null;
  if (lineCount > 0) {
    lineGeometry = new THREE.BufferGeometry();
    layer.aColor = new THREE.BufferAttribute(new Float32Array(lineCount * 6), 3);
    layer.aAlpha = new THREE.BufferAttribute(new Float32Array(lineCount * 2), 1);
    lineGeometry.setAttribute('aColor', layer.aColor);
    lineGeometry.setAttribute('aAlpha', layer.aAlpha);
    sphereLines = new Float32Array(lineCount * 6);
    flatLines = new Float32Array(lineCount * 6);
  }

  // Quakes loaded while the flat map is showing appear in place at once.
  const m = easeMorph(flatMorph);
  const labelCandidates: QuakeRecord[] = [];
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
    const pos = spherePos.clone().lerp(flatPos, m);
    layer.instPos.setXYZ(i, pos.x, pos.y, pos.z);
    layer.instRadius.setX(i, radius);
    layer.instColor.setXYZ(i, color.r, color.g, color.b);
    layer.instAlpha.setX(i, dotOpacity);

    const record: QuakeRecord = {
      layer,
      index: i,
      lineIndex: -1,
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
      baseOpacity: dotOpacity,
      lineBaseOpacity: lineOpacity,
      spherePos,
      flatPos,
      pos,
      labelSphere,
      labelFlat,
    };

    if (fresh[i]) {
      const phaseOffset = pulsePhaseOffset(time);
      const travel = pulseTravelShare(depth);
      const beam = makeRecentBeam({
        sphereA: labelSphere,
        sphereB: spherePos,
        flatA: labelFlat,
        flatB: flatPos,
        color,
        magRadius: radius,
        pulsePhaseOffset: phaseOffset,
        pulseTravel: travel,
      });
      quakeGroup.add(beam);
      addPulseRing(lat, lon, mag, depth ?? 0, time);
      record.pulsePhaseOffset = phaseOffset;
      record.pulseTravel = travel;
      labelCandidates.push(record);
    } else if (sphereLines && flatLines && layer.aColor && layer.aAlpha) {
      const slot = nextLine++;
      record.lineIndex = slot;
      writePair(sphereLines, slot, labelSphere, spherePos);
      writePair(flatLines, slot, labelFlat, flatPos);
      layer.aColor.setXYZ(slot * 2, color.r, color.g, color.b);
      layer.aColor.setXYZ(slot * 2 + 1, color.r, color.g, color.b);
      layer.aAlpha.setX(slot * 2, lineOpacity);
      layer.aAlpha.setX(slot * 2 + 1, lineOpacity);
    }
    _quakeRecords.push(record);
  });

  if (lineGeometry && sphereLines && flatLines) {
    registerMorph(lineGeometry, sphereLines, flatLines, true);
    const lines = new THREE.LineSegments(lineGeometry, makeQuakeLineMaterial());
    lines.visible = getLayerFlag('showDepthLines');
    layer.lines = lines;
    quakeGroup.add(lines);
  }
  quakeGroup.add(mesh);
  _quakeLayers.push(layer);
  if (labelCandidates.length > 0) addQuakeLabelCandidates(labelCandidates);
  return kept;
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

const _world = new THREE.Vector3();
const _normal = new THREE.Vector3();
const _color = new THREE.Color();
const _lineColor = new THREE.Color();
const WHITE = new THREE.Color(1, 1, 1);

/** Once per frame: size uniform, far-side dimming, the fresh-quake flash, then the beams. */
export function updateQuakeFacing(): void {
  if (_quakeRecords.length === 0) return;
  quakeGroup.updateMatrixWorld();
  const visualScale = computeQuakeVisualScale();
  const backMin = effectiveBackMinBrightness();
  const now = performance.now();
  const m = easeMorph(flatMorph);
  const quakeOpacity = getLayerOpacity('quakes');
  const lineOpacity = getLayerOpacity('depthLines');
  const groupMatrix = quakeGroup.matrixWorld;
  const camPos = camera.position;

  for (const layer of _quakeLayers) layer.mesh.material.uniforms.visualScale.value = visualScale;

  for (const r of _quakeRecords) {
    _world.copy(r.pos).applyMatrix4(groupMatrix);
    outwardNormal(_world, quakeGroup.quaternion, m, _normal);
    const brightness = facingBrightness(_normal, _world, camPos, backMin);

    _color.copy(r.baseColor);
    if (r.pulsePhaseOffset !== undefined && r.pulseTravel !== undefined) {
      // The flash comes before the darkening, so a flashing marker on the far side stays dim.
      const spark = pulseSpark(pulsePhase(now, r.pulsePhaseOffset), r.pulseTravel);
      _color.lerp(WHITE, PULSE_MARKER_FLASH * spark);
    }
    _color.multiplyScalar(brightness);
    const layer = r.layer;
    layer.instColor.setXYZ(r.index, _color.r, _color.g, _color.b);
    layer.instAlpha.setX(r.index, r.baseOpacity * brightness * quakeOpacity);

    if (r.lineIndex >= 0 && layer.aColor && layer.aAlpha) {
      _lineColor.copy(r.lineBaseColor).multiplyScalar(brightness);
      const alpha = r.lineBaseOpacity * brightness * lineOpacity;
      const v = r.lineIndex * 2;
      layer.aColor.setXYZ(v, _lineColor.r, _lineColor.g, _lineColor.b);
      layer.aColor.setXYZ(v + 1, _lineColor.r, _lineColor.g, _lineColor.b);
      layer.aAlpha.setX(v, alpha);
      layer.aAlpha.setX(v + 1, alpha);
    }
  }

  for (const layer of _quakeLayers) {
    layer.instColor.needsUpdate = true;
    layer.instAlpha.needsUpdate = true;
    if (layer.aColor) layer.aColor.needsUpdate = true;
    if (layer.aAlpha) layer.aAlpha.needsUpdate = true;
  }
  updateRecentBeams(visualScale, backMin, camPos, now);
}
