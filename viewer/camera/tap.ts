// Telling a finger tap from a drag: a short touch that stays put selects, anything else belongs to the orbit.
export const TAP_MOVE_TOLERANCE_PX = 12;
export const TAP_MAX_DURATION_MS = 500;
export const TAP_RADIUS_PX = 30;
/** A press-and-release that moved less than this in the Camera tool is a click on the surface. */
export const CLICK_MOVE_LIMIT_PX = 5;

export function isTap(movedPx: number, heldMs: number): boolean {
  return movedPx <= TAP_MOVE_TOLERANCE_PX && heldMs <= TAP_MAX_DURATION_MS;
}

export function isClick(movedPx: number): boolean {
  return movedPx < CLICK_MOVE_LIMIT_PX;
}
