// The ten discrete zoom levels of the toolbox buttons, spaced geometrically between the two zoom rails so each
// step changes the apparent size by the same ratio.
export const CAMERA_ZOOM_LEVELS = 10;

function clamp(x: number, lo: number, hi: number): number {
  return Math.max(lo, Math.min(hi, x));
}

/** Level 1 (closest) → 0 … level 10 (farthest) → 1. */
export function zoomLevelFraction(level: number): number {
  return (level - 1) / (CAMERA_ZOOM_LEVELS - 1);
}

/** Camera-to-target distance of a level between the rails `minD` and `maxD`. */
export function zoomLevelDistance(level: number, minD: number, maxD: number): number {
  return minD * Math.pow(maxD / minD, zoomLevelFraction(level));
}

/** The level nearest in log space to a distance; distances beyond the rails report the end levels. */
export function zoomLevelAtDistance(dist: number, minD: number, maxD: number): number {
  const span = Math.log(maxD / minD);
  if (!(span > 0)) return 1;
  const ratio = Math.log(clamp(dist, minD, maxD) / minD) / span;
  // The tiny bias keeps an exact log-space midpoint rounding upward despite floating-point noise.
  return clamp(Math.round(ratio * (CAMERA_ZOOM_LEVELS - 1) + 1e-9) + 1, 1, CAMERA_ZOOM_LEVELS);
}

export function steppedZoomLevel(level: number, delta: number): number {
  return clamp(level + delta, 1, CAMERA_ZOOM_LEVELS);
}
