// The two-handle magnitude window: two stacked sliders on one 0–10 track with a filled bar between the
// handles. The handles never cross or meet, and whichever is likelier to be grabbed next lies on top.

export const MAG_WINDOW_MIN_GAP = 0.2;
const SCALE_MIN = 0;
const SCALE_MAX = 10;
const SCALE_MID = (SCALE_MIN + SCALE_MAX) / 2;

export interface MagnitudeWindow {
  min: number;
  max: number;
}

/** Rounds to the slider's 0.1 step so that clamped values print and compare cleanly (6.0 − 0.2 = 5.8). */
function toStep(v: number): number {
  return Math.round(v * 10) / 10;
}

function clampToScale(v: number): number {
  return Math.min(SCALE_MAX, Math.max(SCALE_MIN, v));
}

/** The window after the minimum handle moved to `v`: it stops 0.2 below the maximum. */
export function moveMinHandle(win: MagnitudeWindow, v: number): MagnitudeWindow {
  const limit = toStep(win.max - MAG_WINDOW_MIN_GAP);
  const min = toStep(clampToScale(Math.min(v, limit)));
  return { min, max: win.max };
}

/** The window after the maximum handle moved to `v`: it stops 0.2 above the minimum. */
export function moveMaxHandle(win: MagnitudeWindow, v: number): MagnitudeWindow {
  const limit = toStep(win.min + MAG_WINDOW_MIN_GAP);
  const max = toStep(clampToScale(Math.max(v, limit)));
  return { min: win.min, max };
}

/**
 * The maximum handle lies above the minimum one, except while the minimum is past the middle of the
 * scale: when the two meet high up, only the minimum handle can move (down) so it must be grabbable.
 */
export function isMinHandleOnTop(win: MagnitudeWindow): boolean {
  return win.min > SCALE_MID;
}

/** The filled bar between the handles, as percentages of the track. */
export function magnitudeFill(win: MagnitudeWindow): { leftPct: number; widthPct: number } {
  const span = SCALE_MAX - SCALE_MIN;
  const leftPct = ((win.min - SCALE_MIN) / span) * 100;
  const rightPct = ((win.max - SCALE_MIN) / span) * 100;
  return { leftPct, widthPct: rightPct - leftPct };
}

/** "5.8 – 6.0": one decimal each, joined by a spaced en dash. */
export function formatMagnitudeWindow(win: MagnitudeWindow): string {
  return `${win.min.toFixed(1)} \u2013 ${win.max.toFixed(1)}`;
}
