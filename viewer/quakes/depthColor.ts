// The depth colour ramp: the one colour meaning of the quake display (markers, connectors, beams, list rows).
// Pure maths, no three.js, so every consumer and the unit tests share one definition.

/** Colour as three channels in 0..1, the 8-bit ramp value divided by 255 with no further conversion. */
export interface DepthRgb {
  r: number;
  g: number;
  b: number;
}

const DEPTH_STOPS: ReadonlyArray<{ km: number; rgb: readonly [number, number, number] }> = [
  { km: 0, rgb: [255, 224, 102] },
  { km: 70, rgb: [255, 140, 66] },
  { km: 300, rgb: [255, 59, 59] },
  { km: 700, rgb: [122, 31, 255] },
];

const RAMP_MAX_KM = 700;

/** Depth in km clamped to the ramp; a missing or non-finite depth counts as 0. */
function rampDepth(depthKm: number | null | undefined): number {
  const d = typeof depthKm === 'number' && Number.isFinite(depthKm) ? depthKm : 0;
  return Math.min(RAMP_MAX_KM, Math.max(0, d));
}

// Interpolating in floating point can land an exact half a hair below .5; the nudge keeps halves rounding up.
function roundChannel(v: number): number {
  return Math.round(v + 1e-9);
}

/** The 8-bit RGB triple of the ramp at this depth, written into `out` from `offset` on without allocating. */
export function writeDepthColorBytes(out: Float32Array | number[], offset: number, depthKm: number | null | undefined): void {
  // The clamped depth always lies in a segment; a stop's own depth belongs to the segment that ends there.
  const d = rampDepth(depthKm);
  let i = 0;
  while (i < DEPTH_STOPS.length - 2 && d > DEPTH_STOPS[i + 1].km) i++;
  const lo = DEPTH_STOPS[i];
  const hi = DEPTH_STOPS[i + 1];
  const t = (d - lo.km) / (hi.km - lo.km);
  for (let c = 0; c < 3; c++) out[offset + c] = roundChannel(lo.rgb[c] + (hi.rgb[c] - lo.rgb[c]) * t);
}

/** The 8-bit RGB triple of the ramp at this depth. */
export function depthColorBytes(depthKm: number | null | undefined): [number, number, number] {
  const out: [number, number, number] = [0, 0, 0];
  writeDepthColorBytes(out, 0, depthKm);
  return out;
}

/** The depth colour with channels in 0..1. */
export function depthColor(depthKm: number | null | undefined): DepthRgb {
  const [r, g, b] = depthColorBytes(depthKm);
  return { r: r / 255, g: g / 255, b: b / 255 };
}

/** The depth colour as "#rrggbb", for text coloured with the map's depth meaning. */
export function depthColorHex(depthKm: number | null | undefined): string {
  return '#' + depthColorBytes(depthKm).map((c) => c.toString(16).padStart(2, '0')).join('');
}
