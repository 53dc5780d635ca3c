// Where the floating tooltip and the callout box go on screen, and which part of the window the panels leave
// free for the map. Window pixels throughout.
export const TOOLTIP_OFFSET_PX = 16;
export const TOOLTIP_SCREEN_MARGIN_PX = 10;
export const CALLOUT_MARGIN_PX = 16;
export const TAIL_H = 46;
export const CALLOUT_FALLBACK_W = 220;
export const CALLOUT_FALLBACK_H = 100;
export const REVEAL_MARGIN_PX = 40;
export const FREE_AREA_MIN_PX = 120;

export interface Point {
  x: number;
  y: number;
}

export interface ScreenRect {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** A tooltip of size w × h next to a touch point, flipped to the other side where it would leave the window. */
export function placeTooltipWithin(
  clientX: number,
  clientY: number,
  w: number,
  h: number,
  winW: number,
  winH: number,
  out: Point,
): Point {
  let x = clientX + TOOLTIP_OFFSET_PX;
  let y = clientY + TOOLTIP_OFFSET_PX;
  if (x + w + TOOLTIP_SCREEN_MARGIN_PX > winW) x = Math.max(TOOLTIP_SCREEN_MARGIN_PX, clientX - w - TOOLTIP_OFFSET_PX);
  if (y + h + TOOLTIP_SCREEN_MARGIN_PX > winH) y = Math.max(TOOLTIP_SCREEN_MARGIN_PX, clientY - h - TOOLTIP_OFFSET_PX);
  out.x = x;
  out.y = y;
  return out;
}

/** The callout box's top-left corner: above the dot with its tail ending 2 px over it, kept inside the window. */
export function placeBubble(sx: number, sy: number, bw: number, bh: number, winW: number, winH: number, out: Point): Point {
  const bx = sx - bw / 2;
  const by = sy - bh - TAIL_H - 2;
  out.x = Math.max(CALLOUT_MARGIN_PX, Math.min(winW - bw - CALLOUT_MARGIN_PX, bx));
  out.y = Math.max(CALLOUT_MARGIN_PX, Math.min(winH - bh - TAIL_H - CALLOUT_MARGIN_PX, by));
  return out;
}

/**
 * The window area the panels leave free. `leftPanels` are the left-hand stacks, `rightPanels` the right column and
 * statistics card (null where absent or not displayed), `bottomTop` the timeline's top edge.
 */
export function computeFreeArea(
  winW: number,
  winH: number,
  leftPanels: ReadonlyArray<ScreenRect | null>,
  rightPanels: ReadonlyArray<ScreenRect | null>,
  bottomTop: number | null,
  out: ScreenRect,
): ScreenRect {
  const mid = winW / 2;
  let left = 0;
  let right = winW;
  let bottom = winH;
  for (const r of leftPanels) if (r && r.left < mid) left = Math.max(left, r.right);
  for (const r of rightPanels) if (r && r.right > mid) right = Math.min(right, r.left);
  if (bottomTop !== null) bottom = Math.min(bottom, bottomTop);
  if (right - left < FREE_AREA_MIN_PX) {
    left = 0;
    right = winW;
  }
  out.left = left;
  out.right = right;
  out.top = 0;
  out.bottom = bottom;
  return out;
}

/** True when a screen point lies comfortably inside the free area. */
export function isWellInside(sx: number, sy: number, area: ScreenRect): boolean {
  const m = REVEAL_MARGIN_PX;
  return area.left + m < sx && sx < area.right - m && area.top + m < sy && sy < area.bottom - m;
}
