// The sphere–flat morph: every morphing geometry keeps its globe and map vertex sets, and one value,
// flatMorph (0 sphere … 1 flat), blends them. Also the depth-scale switch and the globe-only settings
// that follow the morph.
import * as THREE from 'three';
import { setFacingShadedMorph } from './lineMaterial';
import {
  CORE_RADIUS_STYLISED,
  currentDepthScaleMode,
  distanceAtZoomFraction,
  easeMorph,
  effectiveBackMinBrightnessFor,
  effectiveRotationSpeedFor,
  FLAT_DEPTH,
  FLAT_DEPTH_BASE,
  INNER_CORE_RADIUS,
  OUTER_CORE_RADIUS,
  setDepthScaleConstants,
  stepMorphValue,
  uvToFlatXYZ,
  zoomFraction,
  type DepthScaleMode,
} from './projection';
import { camera, controls, coreMesh, innerCoreMesh, prismEdges, prismMesh } from './scene';

export { easeMorph };

export interface MorphEntry {
  geometry: THREE.BufferGeometry;
  sphere: Float32Array;
  flat: Float32Array;
  /** Belongs to the quake layer, which is torn down and rebuilt often. */
  transient: boolean;
  /** Hidden coastline detail level: skipped by the morph pass until shown again. */
  dormant?: boolean;
}

/** Point lists: either vectors or packed x, y, z triples. */
export type MorphPoints = readonly THREE.Vector3[] | ArrayLike<number>;

export const morphTargets: MorphEntry[] = [];

/** The projection the user selected. */
export let flatMode = false;
/** 0 for the globe, 1 for the flat map. */
export let flatMorphTarget = 0;
/** The animated raw value, 0..1; consumers ease it through easeMorph. */
export let flatMorph = 0;

// Set initially so the first frame runs one full pass.
let _morphDirty = true;
let _heldZoomFraction: number | null = null;

type MorphListener = (m: number) => void;
type DepthScaleListener = (mode: DepthScaleMode) => void;
const _morphListeners: MorphListener[] = [];
const _depthScaleListeners: DepthScaleListener[] = [];

/** The settings the globe reads but does not own; the settings panel connects its own values. */
export interface GlobeSettingsSource {
  globeOpacity(): number;
  rotationSpeed(): number;
  backMinBrightness(): number;
}
let _settings: GlobeSettingsSource = {
  globeOpacity: () => 0.25,
  rotationSpeed: () => 0,
  backMinBrightness: () => 0.1,
};

export function connectGlobeSettings(source: GlobeSettingsSource): void {
  _settings = source;
}

// The zoom rails follow the morph; they read it, so they are connected here rather than imported.
let _applyZoomRails: () => void = () => undefined;

export function connectZoomRails(apply: () => void): void {
  _applyZoomRails = apply;
}

function isVectorList(points: MorphPoints): points is readonly THREE.Vector3[] {
  return points.length > 0 && typeof (points as ArrayLike<unknown>)[0] === 'object';
}

function packPoints(points: MorphPoints): Float32Array {
  if (!isVectorList(points)) return Float32Array.from(points);
  const out = new Float32Array(points.length * 3);
  points.forEach((p, i) => {
    out[i * 3] = p.x;
    out[i * 3 + 1] = p.y;
    out[i * 3 + 2] = p.z;
  });
  return out;
}

/** Writes the blend for value m into the entry's geometry. */
export function applyMorphTo(entry: MorphEntry, m: number): void {
  let attr = entry.geometry.getAttribute('position') as THREE.BufferAttribute | undefined;
  if (!attr || attr.array.length !== entry.sphere.length) {
    attr = new THREE.BufferAttribute(new Float32Array(entry.sphere.length), 3);
    entry.geometry.setAttribute('position', attr);
  }
  const out = attr.array as Float32Array;
  const { sphere, flat } = entry;
  for (let i = 0; i < out.length; i++) out[i] = sphere[i] + (flat[i] - sphere[i]) * m;
  attr.needsUpdate = true;
  // Stale bounds would make picking miss and view culling drop lines mid-morph.
  entry.geometry.boundingSphere = null;
  entry.geometry.boundingBox = null;
}

export function registerMorph(
  geometry: THREE.BufferGeometry,
  spherePts: MorphPoints,
  flatPts: MorphPoints,
  transient = false,
): MorphEntry {
  const entry: MorphEntry = { geometry, sphere: packPoints(spherePts), flat: packPoints(flatPts), transient };
  morphTargets.push(entry);
  applyMorphTo(entry, easeMorph(flatMorph));
  return entry;
}

/** Unrolls a latitude-longitude sphere mesh onto the map face, by its texture coordinates. */
export function registerSphereSurfaceMorph(geo: THREE.BufferGeometry): MorphEntry {
  const pos = geo.getAttribute('position');
  const uv = geo.getAttribute('uv');
  const sphere = new Float32Array(pos.count * 3);
  const flat = new Float32Array(pos.count * 3);
  for (let i = 0; i < pos.count; i++) {
    sphere[i * 3] = pos.getX(i);
    sphere[i * 3 + 1] = pos.getY(i);
    sphere[i * 3 + 2] = pos.getZ(i);
    // Texture coordinates, not positions: the seam's two vertex copies must land on opposite map edges.
    const [x, y, z] = uvToFlatXYZ(uv.getX(i), uv.getY(i));
    flat[i * 3] = x;
    flat[i * 3 + 1] = y;
    flat[i * 3 + 2] = z;
  }
  return registerMorph(geo, sphere, flat, false);
}

/** Removes the given entries (a layer rebuilding its own geometry). */
export function unregisterMorphEntries(entries: readonly MorphEntry[]): void {
  const drop = new Set(entries);
  for (let i = morphTargets.length - 1; i >= 0; i--) if (drop.has(morphTargets[i])) morphTargets.splice(i, 1);
}

/** Drops exactly the quake layer's entries, so the registry never holds disposed geometries. */
export function dropTransientMorphEntries(): void {
  for (let i = morphTargets.length - 1; i >= 0; i--) if (morphTargets[i].transient) morphTargets.splice(i, 1);
}

/** Brings entries back into the morph pass and up to date at once (a detail level being shown). */
export function activateMorphEntries(entries: readonly MorphEntry[]): void {
  const m = easeMorph(flatMorph);
  for (const e of entries) {
    e.dormant = false;
    applyMorphTo(e, m);
  }
}

export function setMorphEntriesDormant(entries: readonly MorphEntry[]): void {
  for (const e of entries) e.dormant = true;
}

/** Called during every morph pass with the eased value, after the registry has been applied. */
export function onMorphFrame(listener: MorphListener): void {
  _morphListeners.push(listener);
}

/** Called after a depth-scale switch; depth is baked into several layers' vertices. */
export function onDepthScaleChange(listener: DepthScaleListener): void {
  _depthScaleListeners.push(listener);
}

export function markMorphDirty(): void {
  _morphDirty = true;
}

export function isMorphAnimating(): boolean {
  return flatMorph !== flatMorphTarget;
}

/** The projection toggle: globe (false) or flat map (true). */
export function setFlatMode(flat: boolean): void {
  flatMode = flat;
  flatMorphTarget = flat ? 1 : 0;
  // Held through the transition so framing and zoom-driven marker sizes stay steady.
  _heldZoomFraction = currentZoomFraction();
  _morphDirty = true;
  syncGlobeOnlySettings();
}

/** Where the camera sits on its zoom rail, 0..1. */
export function currentZoomFraction(): number {
  if (!camera || !controls) return 0;
  return zoomFraction(camera.position.distanceTo(controls.target), controls.minDistance, controls.maxDistance);
}

export function updateCoreVisuals(): void {
  if (!coreMesh || !innerCoreMesh) return;
  const m = easeMorph(flatMorph);
  const real = currentDepthScaleMode() === 'real';
  coreMesh.scale.setScalar(real ? OUTER_CORE_RADIUS : CORE_RADIUS_STYLISED);
  coreMesh.material.opacity = 0.12 * (1 - m);
  coreMesh.visible = m < 0.999;
  innerCoreMesh.scale.setScalar(INNER_CORE_RADIUS);
  innerCoreMesh.material.opacity = 0.22 * (1 - m);
  // In exaggerated mode there is no honest place for the inner core.
  innerCoreMesh.visible = real && m < 0.999;
}

function updatePrism(m: number): void {
  if (prismMesh) {
    prismMesh.visible = m > 0.001;
    prismMesh.material.opacity = _settings.globeOpacity() * 0.55 * m;
  }
  if (prismEdges) {
    prismEdges.visible = m > 0.001;
    prismEdges.material.opacity = 0.35 * m;
  }
}

function holdZoomFraction(): void {
  if (!camera || !controls || _heldZoomFraction === null) return;
  const { minDistance, maxDistance } = controls;
  if (Number.isFinite(minDistance) && Number.isFinite(maxDistance)) {
    const distance = distanceAtZoomFraction(_heldZoomFraction, minDistance, maxDistance);
    const offset = camera.position.clone().sub(controls.target);
    if (offset.lengthSq() < 1e-12) offset.set(0, 0, 1);
    offset.setLength(distance);
    camera.position.copy(controls.target).add(offset);
  }
  if (flatMorph === flatMorphTarget) _heldZoomFraction = null;
}

/** The morph driver, once per frame. */
export function updateFlatMorph(deltaSeconds: number): void {
  if (flatMorph !== flatMorphTarget) {
    flatMorph = stepMorphValue(flatMorph, flatMorphTarget, deltaSeconds);
    _morphDirty = true;
  }
  if (!_morphDirty) return;
  _morphDirty = false;
  const m = easeMorph(flatMorph);
  for (const entry of morphTargets) if (!entry.dormant) applyMorphTo(entry, m);
  for (const listener of _morphListeners) listener(m);
  setFacingShadedMorph(m);
  updateCoreVisuals();
  updatePrism(m);
  _applyZoomRails();
  holdZoomFraction();
}

/** "real" selects true scale; any other value the exaggerated one. */
export function setDepthScaleMode(mode: unknown): void {
  if (!setDepthScaleConstants(mode)) return;
  // The prism's front face lies at z = 0, so a plain z-scale moves its back face to the new depth.
  const scaleZ = FLAT_DEPTH / FLAT_DEPTH_BASE;
  if (prismMesh) prismMesh.scale.z = scaleZ;
  if (prismEdges) prismEdges.scale.z = scaleZ;
  updateCoreVisuals();
  const next = currentDepthScaleMode();
  for (const listener of _depthScaleListeners) listener(next);
}

export function effectiveRotationSpeed(): number {
  return effectiveRotationSpeedFor(_settings.rotationSpeed(), flatMorph);
}

export function effectiveBackMinBrightness(): number {
  return effectiveBackMinBrightnessFor(_settings.backMinBrightness(), flatMorph);
}

function syncPinnedRow(rowId: string, sliderId: string, valueId: string, pinned: boolean, pinnedValue: number, userValue: number): void {
  const row = document.getElementById(rowId);
  const slider = document.getElementById(sliderId) as HTMLInputElement | null;
  const label = document.getElementById(valueId);
  const value = pinned ? pinnedValue : userValue;
  row?.classList.toggle('is-disabled', pinned);
  if (slider) {
    slider.disabled = pinned;
    slider.value = String(value);
  }
  if (label) label.textContent = value.toFixed(2);
}

/** Pins the globe-only settings rows while the flat map is selected, without touching the user's values. */
export function syncGlobeOnlySettings(): void {
  syncPinnedRow('rowRotSpeed', 'rotSpeed', 'rotVal', flatMode, 0, _settings.rotationSpeed());
  syncPinnedRow('rowBackDarken', 'backDarken', 'backDarkenVal', flatMode, 1, _settings.backMinBrightness());
}
