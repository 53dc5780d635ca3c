// Rates of the hand-made globe rotation and of the orbit control's own rotation, chosen so a grabbed surface
// point stays under the cursor at any zoom, and the coasting decay after a release.
export const ROT_DAMPING = 0.88;
export const INERTIA_STOP_PX = 0.01;
export const GRAB_ALTITUDE_FLOOR = 0.1;
export const FALLBACK_GRAB_RATE = 0.003;
export const FLAT_ROTATE_SPEED = 0.5;
export const ROTATE_SPEED_MIN = 0.02;
export const ROTATE_SPEED_MAX = 1.6;
export const PIVOT_ORBIT_SPEED = 0.55;
export const AUTO_SPIN_FACTOR = 0.01;

const SURFACE_RADIUS = 5;

/**
 * Radians of globe rotation per pixel of drag. `cameraDist` is the camera's distance from the globe's centre,
 * `canvasH` the canvas height in pixels, `m` the eased morph value (0 globe, 1 flat map).
 */
export function grabRate(cameraDist: number, fovDeg: number, canvasH: number, m: number): number {
  const h = canvasH > 0 ? canvasH : 1;
  const altitude = Math.max(cameraDist - SURFACE_RADIUS, GRAB_ALTITUDE_FLOOR);
  const globeRate = (2 * Math.tan((fovDeg * Math.PI) / 360) * altitude) / (h * SURFACE_RADIUS);
  // The flat map has no surface to grab: a viewport-height drag swings it half a turn.
  const flatRate = (FLAT_ROTATE_SPEED * 2 * Math.PI) / h;
  return globeRate + (flatRate - globeRate) * m;
}

/** The orbit control's rotate speed: the same 1:1 grab rule in the control's own units, or the pivot speed. */
export function orbitRotateSpeed(cameraDist: number, fovDeg: number, m: number, cameraToolActive: boolean): number {
  if (cameraToolActive) return PIVOT_ORBIT_SPEED;
  const grab = (Math.max(0, cameraDist - SURFACE_RADIUS) * Math.tan((fovDeg * Math.PI) / 360)) / (Math.PI * SURFACE_RADIUS);
  const globe = Math.max(ROTATE_SPEED_MIN, Math.min(ROTATE_SPEED_MAX, grab));
  return globe + (FLAT_ROTATE_SPEED - globe) * m;
}

export interface Velocity {
  x: number;
  y: number;
}

/** True while a coasting velocity still moves the globe; a spent one is zeroed. */
export function inertiaActive(v: Velocity): boolean {
  if (Math.abs(v.x) < INERTIA_STOP_PX && Math.abs(v.y) < INERTIA_STOP_PX) {
    v.x = 0;
    v.y = 0;
    return false;
  }
  return true;
}

/** One frame of decay, applied after the frame's coasting step. */
export function decayInertia(v: Velocity): void {
  v.x *= ROT_DAMPING;
  v.y *= ROT_DAMPING;
}
