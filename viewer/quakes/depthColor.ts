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

/** The 8-bit RGB triple of the ramp at this depth. */
export function depthColorBytes(depthKm: number | null | undefined): [number, number, number] {
  const d = rampDepth(depthKm);
  for (let i = 0; i < DEPTH_STOPS.length - 1; i++) {
    const lo = DEPTH_STOPS[i];
    const hi = DEPTH_STOPS[i + 1];
    if (d >= lo.km && d <= hi.km) {
      const t = (d - lo.km) / (hi.km - lo.km);
      return [
        roundChannel(lo.rgb[0] + (hi.rgb[0] - lo.rgb[0]) * t),
        roundChannel(lo.rgb[1] + (hi.rgb[1] - lo.rgb[1]) * t),
        roundChannel(lo.rgb[2] + (hi.rgb[2] - lo.rgb[2]) * t),
      ];
    }
  }
  const last = DEPTH_STOPS[DEPTH_STOPS.length - 1].rgb;
  return [last[0], last[1], last[2]];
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
