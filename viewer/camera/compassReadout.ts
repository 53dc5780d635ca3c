// The compass dial's readout of the globe's north axis as seen from the camera: which way it points on screen,
// how foreshortened it is and whether the pole tips toward or away from the viewer.
export const NEEDLE_FLOOR = 0.18;
export const EQUATOR_FLOOR = 0.045;
export const FAR_POLE_OPACITY = 0.45;
const DIAL_RADIUS = 9;

export interface CompassDial {
  /** Degrees clockwise from screen-up, rounded to 0.1°. */
  angle: number;
  /** Rounded to 0.01: 1 = axis across the screen, 0 = end-on. */
  squash: number;
  /** Unrounded squash, which the equator ellipse uses. */
  rawSquash: number;
  /** Positive when the pole tips toward the viewer. */
  toward: number;
}

/** Fills `out` from the north axis in camera space (ax, ay, az); on the flat map pass (0, 1, 0). */
export function readCompass(ax: number, ay: number, az: number, out: CompassDial): CompassDial {
  const angle = (Math.atan2(ax, ay) * 180) / Math.PI;
  const squash = Math.hypot(ax, ay);
  out.angle = Math.round(angle * 10) / 10;
  out.squash = Math.round(squash * 100) / 100;
  out.rawSquash = squash;
  out.toward = az;
  return out;
}

export function needleScale(roundedSquash: number): number {
  return Math.max(NEEDLE_FLOOR, roundedSquash);
}

/** The equator's y radius in dial units with two decimals: the complement of the needle's foreshortening. */
export function equatorRadiusY(rawSquash: number): string {
  return (DIAL_RADIUS * Math.max(EQUATOR_FLOOR, Math.sqrt(Math.max(0, 1 - rawSquash * rawSquash)))).toFixed(2);
}

export function needleOpacity(toward: number): number {
  return toward < 0 ? FAR_POLE_OPACITY : 1;
}
