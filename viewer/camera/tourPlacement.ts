// Where the tour's card goes beside the element it explains: the preferred side or its opposite, never over
// the ring, inside the window; and where its caret points. Window pixels throughout.
export const TOUR_SPOT_PAD = 8;
export const TOUR_MARGIN = 16;
export const TOUR_EDGE = 12;
export const TOUR_CARET_INSET = 14;
/** Half the caret's 12 px square, so its tip rather than its corner lines up with the target. */
const CARET_HALF = 6;
/** The caret's far clamp: its inset plus its full size. */
const CARET_FAR = TOUR_CARET_INSET + 12;
export const TOUR_NARROW_MAX_WIDTH = 768;

export type TourSide = 'top' | 'bottom' | 'left' | 'right';
export type TourPlacement = TourSide | 'center';

export interface TourBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface TourWindow {
  width: number;
  height: number;
}

export interface TourCaret {
  /** The card edge that carries the caret, facing the target. */
  edge: TourSide;
  /** Left offset on a top or bottom edge, top offset on a left or right edge. */
  offset: number;
}

export interface TourCardPlace {
  left: number;
  top: number;
  /** The side of the target the card was put on; null for a centred card. */
  side: TourSide | null;
  caret: TourCaret | null;
}

const OPPOSITE: Record<TourSide, TourSide> = { top: 'bottom', bottom: 'top', left: 'right', right: 'left' };

const clamp = (v: number, lo: number, hi: number): number => Math.max(lo, Math.min(hi, v));

export function isNarrowWindow(win: TourWindow): boolean {
  return win.width <= TOUR_NARROW_MAX_WIDTH;
}

/** The target's box grown by the ring's pad on every side. */
export function tourSpotRect(target: TourBox): TourBox {
  return {
    left: target.left - TOUR_SPOT_PAD,
    top: target.top - TOUR_SPOT_PAD,
    width: target.width + 2 * TOUR_SPOT_PAD,
    height: target.height + 2 * TOUR_SPOT_PAD,
  };
}

/**
 * The card of size tw × th on one side of the target. Only the cross axis is clamped into the window; the main
 * axis is left as it falls so the fit test can tell whether that side has room.
 */
export function tourTooltipRectFor(side: TourSide, target: TourBox, tw: number, th: number, win: TourWindow): TourBox {
  const cx = target.left + target.width / 2;
  const cy = target.top + target.height / 2;
  const crossTop = (top: number) => clamp(top, TOUR_EDGE, win.height - th - TOUR_EDGE);
  const crossLeft = (left: number) => clamp(left, TOUR_EDGE, win.width - tw - TOUR_EDGE);
  switch (side) {
    case 'right':
      return { left: target.left + target.width + TOUR_MARGIN, top: crossTop(cy - th / 2), width: tw, height: th };
    case 'left':
      return { left: target.left - TOUR_MARGIN - tw, top: crossTop(cy - th / 2), width: tw, height: th };
    case 'bottom':
      return { left: crossLeft(cx - tw / 2), top: target.top + target.height + TOUR_MARGIN, width: tw, height: th };
    default:
      return { left: crossLeft(cx - tw / 2), top: target.top - TOUR_MARGIN - th, width: tw, height: th };
  }
}

export function tourFitsOnMainAxis(side: TourSide, card: TourBox, win: TourWindow): boolean {
  switch (side) {
    case 'left':
      return card.left >= TOUR_EDGE;
    case 'right':
      return card.left + card.width <= win.width - TOUR_EDGE;
    case 'top':
      return card.top >= TOUR_EDGE;
    default:
      return card.top + card.height <= win.height - TOUR_EDGE;
  }
}

/** Room left between the card and the window edge on its side; negative where it runs off. */
export function tourSideSlack(side: TourSide, card: TourBox, win: TourWindow): number {
  switch (side) {
    case 'left':
      return card.left;
    case 'right':
      return win.width - (card.left + card.width);
    case 'top':
      return card.top;
    default:
      return win.height - (card.top + card.height);
  }
}

/** Boxes overlap unless one lies wholly to one side of the other; touching edges do not overlap. */
export function tourRectsOverlap(a: TourBox, b: TourBox): boolean {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

/**
 * The sides to try, in order. A narrow window's card is nearly as wide as the window, so only above or below,
 * roomier side first. Otherwise a horizontal preference falls back only to the other horizontal side (panels
 * explained from the side run the full height, so a card above or below them would seem to point elsewhere),
 * and a vertical one only to the other vertical side.
 */
export function tourPlacementCandidates(preferred: TourPlacement | undefined, target: TourBox, win: TourWindow): TourSide[] {
  if (isNarrowWindow(win)) {
    const above = target.top;
    const below = win.height - (target.top + target.height);
    return above >= below ? ['top', 'bottom'] : ['bottom', 'top'];
  }
  const side: TourSide = preferred === 'left' || preferred === 'right' || preferred === 'bottom' ? preferred : 'top';
  return [side, OPPOSITE[side]];
}

function caretFor(side: TourSide, target: TourBox, card: TourBox): TourCaret {
  const edge = OPPOSITE[side];
  if (edge === 'top' || edge === 'bottom') {
    const along = target.left + target.width / 2 - card.left - CARET_HALF;
    return { edge, offset: clamp(along, TOUR_CARET_INSET, card.width - CARET_FAR) };
  }
  const along = target.top + target.height / 2 - card.top - CARET_HALF;
  return { edge, offset: clamp(along, TOUR_CARET_INSET, card.height - CARET_FAR) };
}

/**
 * Places a card of size tw × th for a target (null: none on screen). The first candidate that fits and keeps
 * clear of the ring wins; failing that, the one with the most room. The result is clamped into the window, and
 * gets a caret only when the clamped card still keeps clear of the ring: a card over its own target has no
 * honest direction to point.
 */
export function placeTourTooltip(
  target: TourBox | null,
  placement: TourPlacement | undefined,
  tw: number,
  th: number,
  win: TourWindow,
): TourCardPlace {
  if (!target || placement === 'center') {
    return { left: (win.width - tw) / 2, top: (win.height - th) / 2, side: null, caret: null };
  }
  const spot = tourSpotRect(target);
  let chosen: { side: TourSide; rect: TourBox } | null = null;
  let roomiest: { side: TourSide; rect: TourBox; slack: number } | null = null;
  for (const side of tourPlacementCandidates(placement, target, win)) {
    const rect = tourTooltipRectFor(side, target, tw, th, win);
    if (tourFitsOnMainAxis(side, rect, win) && !tourRectsOverlap(rect, spot)) {
      chosen = { side, rect };
      break;
    }
    const slack = tourSideSlack(side, rect, win);
    if (!roomiest || slack > roomiest.slack) roomiest = { side, rect, slack };
  }
  const pick = chosen ?? (roomiest as { side: TourSide; rect: TourBox });
  const card: TourBox = {
    left: clamp(pick.rect.left, TOUR_EDGE, win.width - tw - TOUR_EDGE),
    top: clamp(pick.rect.top, TOUR_EDGE, win.height - th - TOUR_EDGE),
    width: tw,
    height: th,
  };
  const caret = tourRectsOverlap(card, spot) ? null : caretFor(pick.side, target, card);
  return { left: card.left, top: card.top, side: pick.side, caret };
}
