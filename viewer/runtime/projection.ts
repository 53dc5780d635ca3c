// Where things sit: latitude, longitude and depth to scene coordinates, on the globe and on the flat
// map (an equirectangular world map extruded into a slab, the "prism"). Plain numbers only, so the
// maths runs anywhere; the three.js vector wrappers live in geoVectors.ts.
//
// Axes: +Y north; on the equator longitude 0° points to +X, 90° E to −Z, 180° to −X, 90° W to +Z.
// The flat map spans x −10…10 (longitude) and y −5…5 (latitude) with depth toward −Z.

export const EARTH_RADIUS = 5;
export const MAX_DEPTH_KM = 700;
export const REAL_EARTH_RADIUS_KM = 6371;

export const MIN_QUAKE_RADIUS_EXAGGERATED = EARTH_RADIUS * 0.45;
export const MIN_QUAKE_RADIUS_REAL = EARTH_RADIUS * (1 - MAX_DEPTH_KM / REAL_EARTH_RADIUS_KM);

export const CORE_RADIUS_STYLISED = MIN_QUAKE_RADIUS_EXAGGERATED * 0.9;
export const OUTER_CORE_RADIUS_KM = 3480;
export const OUTER_CORE_RADIUS = (EARTH_RADIUS * OUTER_CORE_RADIUS_KM) / REAL_EARTH_RADIUS_KM;
export const INNER_CORE_RADIUS_KM = 1221;
export const INNER_CORE_RADIUS = (EARTH_RADIUS * INNER_CORE_RADIUS_KM) / REAL_EARTH_RADIUS_KM;

// The map's pole-to-pole height equals the globe's diameter; 2:1 equirectangular aspect.
export const FLAT_H = EARTH_RADIUS * 2;
export const FLAT_W = FLAT_H * 2;
// The slab thickness the prism mesh is built at; the real-scale slab is the same mesh scaled along z.
export const FLAT_DEPTH_BASE = EARTH_RADIUS - MIN_QUAKE_RADIUS_EXAGGERATED;

export const FLAT_MORPH_SECONDS = 0.9;

/** Default height factors of the surface-floating layers. */
export const SURFACE_HEIGHT_DEFAULT = 1.003;

export type DepthScaleMode = 'exaggerated' | 'real';
export type XYZ = [number, number, number];

// The scene is built at the exaggerated scale; start-up switches to real scale through the settings.
let depthScaleMode: DepthScaleMode = 'exaggerated';
/** Radius reached at 700 km in the current depth-scale mode (live binding). */
export let MIN_QUAKE_RADIUS = MIN_QUAKE_RADIUS_EXAGGERATED;
/** Slab thickness of the flat map in the current depth-scale mode (live binding). */
export let FLAT_DEPTH = EARTH_RADIUS - MIN_QUAKE_RADIUS;

export function normaliseDepthScaleMode(mode: unknown): DepthScaleMode {
  return mode === 'real' ? 'real' : 'exaggerated';
}

export function currentDepthScaleMode(): DepthScaleMode {
  return depthScaleMode;
}

/** Switches the depth constants; returns false when the mode was already in force. */
export function setDepthScaleConstants(mode: unknown): boolean {
  const next = normaliseDepthScaleMode(mode);
  if (next === depthScaleMode) return false;
  depthScaleMode = next;
  MIN_QUAKE_RADIUS = next === 'real' ? MIN_QUAKE_RADIUS_REAL : MIN_QUAKE_RADIUS_EXAGGERATED;
  FLAT_DEPTH = EARTH_RADIUS - MIN_QUAKE_RADIUS;
  return true;
}

/** Fraction of the mapped depth range: a missing or negative depth is 0, beyond 700 km is 1. */
export function depthFraction(depthKm: number | null | undefined): number {
  const d = Math.max(0, typeof depthKm === 'number' && Number.isFinite(depthKm) ? depthKm : 0);
  return Math.min(d / MAX_DEPTH_KM, 1);
}

/** Where the bulk builders write a point: three numbers from `offset` on, straight into vertex data. */
export type XYZTarget = Float32Array | Float64Array | number[];

function writeSphereXYZ(out: XYZTarget, offset: number, lat: number, lon: number, r: number): void {
  const phi = ((90 - lat) * Math.PI) / 180;
  const theta = ((lon + 180) * Math.PI) / 180;
  out[offset] = -r * Math.sin(phi) * Math.cos(theta);
  out[offset + 1] = r * Math.cos(phi);
  out[offset + 2] = r * Math.sin(phi) * Math.sin(theta);
}

function sphereXYZ(lat: number, lon: number, r: number): XYZ {
  const out: XYZ = [0, 0, 0];
  writeSphereXYZ(out, 0, lat, lon, r);
  return out;
}

/** `latLonDepthToXYZ` written into `out` without allocating. */
export function writeLatLonDepthXYZ(out: XYZTarget, offset: number, lat: number, lon: number, depthKm: number | null | undefined): void {
  writeSphereXYZ(out, offset, lat, lon, EARTH_RADIUS - (EARTH_RADIUS - MIN_QUAKE_RADIUS) * depthFraction(depthKm));
}

/** Hypocentre inside the globe. */
export function latLonDepthToXYZ(lat: number, lon: number, depthKm: number | null | undefined): XYZ {
  const out: XYZ = [0, 0, 0];
  writeLatLonDepthXYZ(out, 0, lat, lon, depthKm);
  return out;
}

/** Point just above the surface, at radius 5 × heightFactor. */
export function surfaceXYZ(lat: number, lon: number, heightFactor = SURFACE_HEIGHT_DEFAULT): XYZ {
  return sphereXYZ(lat, lon, EARTH_RADIUS * heightFactor);
}

/**
 * Longitude wrapped into −180…180 only when outside it, so +180 stays on the east edge (the sphere
 * mesh's seam column lies there).
 */
export function wrapLongitude(lon: number): number {
  if (lon >= -180 && lon <= 180) return lon;
  return ((((lon + 180) % 360) + 360) % 360) - 180;
}

/** Point on the map face (depth 0) or inside the prism; heightFactor lifts it toward the viewer. */
export function flatXYZ(lat: number, lon: number, depthKm: number | null | undefined = 0, heightFactor = 1): XYZ {
  const out: XYZ = [0, 0, 0];
  writeFlatXYZ(out, 0, lat, lon, depthKm, heightFactor);
  return out;
}

/** `flatXYZ` written into `out` without allocating. */
export function writeFlatXYZ(
  out: XYZTarget,
  offset: number,
  lat: number,
  lon: number,
  depthKm: number | null | undefined = 0,
  heightFactor = 1,
): void {
  const lift = EARTH_RADIUS * (heightFactor - 1);
  out[offset] = (FLAT_W * wrapLongitude(lon)) / 360;
  out[offset + 1] = (FLAT_H * Math.max(-90, Math.min(90, lat))) / 180;
  out[offset + 2] = -FLAT_DEPTH * depthFraction(depthKm) + lift;
}

/** Map position of a latitude-longitude sphere mesh vertex, read from its texture coordinates. */
export function uvToFlatXYZ(u: number, v: number): XYZ {
  // The clamp absorbs the half-cell nudge the engine gives u on the two pole rows.
  const lon = Math.max(0, Math.min(1, u)) * 360 - 180;
  const lat = v * 180 - 90;
  return flatXYZ(lat, lon, 0, 1);
}

/** Smoothstep; every consumer eases the raw morph value through it. */
export function easeMorph(x: number): number {
  return x * x * (3 - 2 * x);
}

/** One step of the raw morph value toward its target: linear in time, a full transition in 0.9 s. */
export function stepMorphValue(value: number, target: number, deltaSeconds: number): number {
  if (value === target) return value;
  const step = deltaSeconds / FLAT_MORPH_SECONDS;
  const remaining = target - value;
  if (Math.abs(remaining) <= step) return target;
  return value + Math.sign(remaining) * step;
}

/** Camera distance mapped onto its zoom rail, 0 at the minimum and 1 at the maximum. */
export function zoomFraction(distance: number, railMin: number, railMax: number): number {
  const span = railMax - railMin;
  if (!(span > 0)) return 0;
  return Math.max(0, Math.min(1, (distance - railMin) / span));
}

/** Camera distance for a held zoom fraction. */
export function distanceAtZoomFraction(fraction: number, railMin: number, railMax: number): number {
  return railMin + fraction * (railMax - railMin);
}

/** Narrow windows: the globe fitted to about 96 % of the width, then pulled in by 0.55. */
export function mobileCameraDistance(fovDegrees: number, aspect: number): number {
  const v = (fovDegrees * Math.PI) / 180;
  return (0.55 * EARTH_RADIUS) / (0.48 * Math.tan(v / 2) * aspect);
}

/** Globe-only settings follow the morph: spin eases to a stop as the globe unrolls. */
export function effectiveRotationSpeedFor(rotationSpeed: number, flatMorph: number): number {
  return rotationSpeed * (1 - easeMorph(flatMorph));
}

/** Far-side darkening fades out on the flat map. */
export function effectiveBackMinBrightnessFor(backMinBrightness: number, flatMorph: number): number {
  return backMinBrightness + (1 - backMinBrightness) * easeMorph(flatMorph);
}
