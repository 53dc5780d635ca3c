// Far-side dimming and the fresh-quake flash of markers and connectors. The vertex shaders compute both every
// frame from a few uniforms (camera, morph, clock), so a still frame touches no vertex data; this module states
// that maths once as GLSL for them and once as plain functions, which the tests and any caller without a GPU
// use to know what a marker looks like.
import { PULSE_MARKER_FLASH, PULSE_PERIOD_MS, PULSE_SPARK_ATTACK, PULSE_SPARK_DECAY, PULSE_SPARK_SHARE, pulseSpark } from './pulseMath';

export type Vec3 = readonly [number, number, number];

/** Half-width of the soft band across the horizon, in units of the facing cosine. */
export const HORIZON_BAND = 0.12;
/** Travel share written for a marker that does not flash (not fresh). */
export const NO_PULSE = -1;

/** What the shaders read besides the vertex data; the group's world matrix is the mesh's model matrix. */
export interface FacingUniforms {
  /** Column-major 4 × 4 world matrix of the quake group. */
  modelMatrix: ArrayLike<number>;
  cameraPosition: Vec3;
  /** Eased morph value, 0 globe … 1 flat map. */
  morph: number;
  /** Brightness of a point facing fully away. */
  backMin: number;
}

export interface MarkerUniforms extends FacingUniforms {
  layerOpacity: number;
  /** Frame clock in pulse cycles, reduced to 0..1 on the CPU where the clock is double precision. */
  pulseClock: number;
}

export interface Shade {
  color: [number, number, number];
  alpha: number;
}

/** The frame clock in pulse cycles, 0..1: the shader adds each quake's phase offset to it. */
export function pulseClockAt(nowMs: number): number {
  const c = (nowMs / PULSE_PERIOD_MS) % 1;
  return c < 0 ? c + 1 : c;
}

function smoothstep(edge0: number, edge1: number, x: number): number {
  const t = Math.min(1, Math.max(0, (x - edge0) / (edge1 - edge0)));
  return t * t * (3 - 2 * t);
}

function normalised(x: number, y: number, z: number): [number, number, number] {
  const len = Math.hypot(x, y, z);
  return len > 0 ? [x / len, y / len, z / len] : [0, 0, 0];
}

function mix3(a: Vec3, b: Vec3, t: number): [number, number, number] {
  return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
}

/**
 * Brightness of a point given in the quake group's space, blended between globe and map by the morph: the
 * outward radial (the globe's centre is the world origin) bent toward the map's face normal, against the
 * direction to the camera.
 */
export function facingBrightness(sphere: Vec3, flat: Vec3, u: FacingUniforms): number {
  const [px, py, pz] = mix3(sphere, flat, u.morph);
  const e = u.modelMatrix;
  const wx = e[0] * px + e[4] * py + e[8] * pz + e[12];
  const wy = e[1] * px + e[5] * py + e[9] * pz + e[13];
  const wz = e[2] * px + e[6] * py + e[10] * pz + e[14];
  let n = normalised(wx, wy, wz);
  if (u.morph > 0) {
    const mapNormal = normalised(e[8], e[9], e[10]);
    n = normalised(...mix3(n, mapNormal, u.morph));
  }
  const v = normalised(u.cameraPosition[0] - wx, u.cameraPosition[1] - wy, u.cameraPosition[2] - wz);
  const facing = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
  return u.backMin + smoothstep(-HORIZON_BAND, HORIZON_BAND, facing) * (1 - u.backMin);
}

/**
 * A marker's colour and alpha: flashed toward white at the rupture (fresh quakes only), then dimmed on the far
 * side, so a flashing marker behind the globe stays dim.
 */
export function markerShade(
  sphere: Vec3,
  flat: Vec3,
  baseColor: Vec3,
  baseOpacity: number,
  pulse: { phaseOffset: number; travel: number },
  u: MarkerUniforms,
): Shade {
  const brightness = facingBrightness(sphere, flat, u);
  let flash = 0;
  if (pulse.travel >= 0) flash = PULSE_MARKER_FLASH * pulseSpark((u.pulseClock + pulse.phaseOffset) % 1, pulse.travel);
  const color = baseColor.map((c) => (c + (1 - c) * flash) * brightness) as [number, number, number];
  return { color, alpha: baseOpacity * brightness * u.layerOpacity };
}

/** A connector's colour and alpha: dimmed with its marker (the anchor is the hypocentre); connectors never flash. */
export function connectorShade(anchorSphere: Vec3, anchorFlat: Vec3, baseColor: Vec3, baseOpacity: number, u: FacingUniforms & { layerOpacity: number }): Shade {
  const brightness = facingBrightness(anchorSphere, anchorFlat, u);
  return { color: baseColor.map((c) => c * brightness) as [number, number, number], alpha: baseOpacity * brightness * u.layerOpacity };
}

const glslFloat = (v: number): string => (Number.isInteger(v) ? v.toFixed(1) : String(v));

/** GLSL of `facingBrightness` and `pulseSpark`, for the marker and connector vertex shaders. */
export const SHADING_GLSL = /* glsl */ `
uniform float morph;
uniform float backMin;
vec3 safeNormalize(vec3 v) {
  float len = length(v);
  return len > 0.0 ? v / len : vec3(0.0);
}
float facingBrightness(vec3 spherePos, vec3 flatPos) {
  vec3 w = (modelMatrix * vec4(mix(spherePos, flatPos, morph), 1.0)).xyz;
  vec3 n = safeNormalize(w);
  if (morph > 0.0) n = safeNormalize(mix(n, safeNormalize(mat3(modelMatrix) * vec3(0.0, 0.0, 1.0)), morph));
  float facing = dot(n, safeNormalize(cameraPosition - w));
  return backMin + smoothstep(${glslFloat(-HORIZON_BAND)}, ${glslFloat(HORIZON_BAND)}, facing) * (1.0 - backMin);
}
float pulseSpark(float phase, float travel) {
  float w = max(travel * ${glslFloat(PULSE_SPARK_SHARE)}, 0.000001);
  if (phase >= w) return 0.0;
  float q = phase / w;
  if (q < ${glslFloat(PULSE_SPARK_ATTACK)}) return q / ${glslFloat(PULSE_SPARK_ATTACK)};
  return pow(1.0 - (q - ${glslFloat(PULSE_SPARK_ATTACK)}) / ${glslFloat(1 - PULSE_SPARK_ATTACK)}, ${glslFloat(PULSE_SPARK_DECAY)});
}
`;

export const MARKER_FLASH_GLSL = glslFloat(PULSE_MARKER_FLASH);
