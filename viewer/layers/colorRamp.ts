// Colour ramps as tables of stops: each 8-bit channel interpolated linearly between the two stops around
// the value and rounded (halves up); values beyond the ends take the end colours.

export type Rgb = [number, number, number];

export interface RampStop {
  at: number;
  rgb: Readonly<Rgb>;
}

// Interpolating in floating point can land an exact half a hair below .5; the nudge keeps halves rounding up.
function roundChannel(v: number): number {
  return Math.round(v + 1e-9);
}

export function rampColor(stops: readonly RampStop[], x: number): Rgb {
  const first = stops[0];
  const last = stops[stops.length - 1];
  if (!(x > first.at)) return [first.rgb[0], first.rgb[1], first.rgb[2]];
  for (let i = 1; i < stops.length; i++) {
    const hi = stops[i];
    if (x <= hi.at) {
      const lo = stops[i - 1];
      const f = (x - lo.at) / (hi.at - lo.at);
      return [
        roundChannel(lo.rgb[0] + (hi.rgb[0] - lo.rgb[0]) * f),
        roundChannel(lo.rgb[1] + (hi.rgb[1] - lo.rgb[1]) * f),
        roundChannel(lo.rgb[2] + (hi.rgb[2] - lo.rgb[2]) * f),
      ];
    }
  }
  return [last.rgb[0], last.rgb[1], last.rgb[2]];
}

/** The stop colours as CSS, evenly spaced, for a legend's colour bar. */
export function rampGradientCss(stops: readonly RampStop[]): string {
  const parts = stops.map((s, i) => `rgb(${s.rgb.join(', ')}) ${((i / (stops.length - 1)) * 100).toFixed(2)}%`);
  return `linear-gradient(to right, ${parts.join(', ')})`;
}
