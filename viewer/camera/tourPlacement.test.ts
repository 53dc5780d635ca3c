import { describe, expect, it } from 'vitest';
import {
  placeTourTooltip,
  tourPlacementCandidates,
  tourRectsOverlap,
  type TourBox,
  type TourPlacement,
  type TourWindow,
} from './tourPlacement';

const box = (left: number, top: number, width: number, height: number): TourBox => ({ left, top, width, height });
const WIDE: TourWindow = { width: 1280, height: 800 };
const CARD_W = 300;
const CARD_H = 160;

describe('tour card placement in a wide window', () => {
  it.each<[string, TourBox, TourPlacement | undefined, TourWindow, [number, number, string | null], [string, number] | null]>([
    // Legend on the left: right of it, centred on it, caret on the card's left edge at the target's middle.
    ['right of a left-hand panel', box(16, 300, 220, 200), 'right', WIDE, [252, 320, 'right'], ['left', 74]],
    ['flips to the left at the right edge', box(1100, 300, 160, 200), 'right', WIDE, [784, 320, 'left'], ['right', 74]],
    ['left of a right-hand panel', box(980, 16, 284, 600), 'left', WIDE, [664, 236, 'left'], ['right', 74]],
    ['above the footer hint', box(500, 740, 280, 30), 'top', WIDE, [490, 564, 'top'], ['bottom', 144]],
    ['below when the top has no room', box(500, 20, 280, 30), 'top', WIDE, [490, 66, 'bottom'], ['top', 144]],
    ['no preference counts as top', box(500, 740, 280, 30), undefined, WIDE, [490, 564, 'top'], ['bottom', 144]],
    // Neither side fits: the roomier one (left), clamped to the edge, lying over the ring, so no caret.
    ['neither side fits: more slack, clamped', box(200, 300, 1000, 200), 'right', WIDE, [12, 320, 'left'], null],
    // Neither fits, bottom has more slack; clamped up until it just touches the ring, which still allows a caret.
    ['neither fits vertically, clamp touching the ring', box(500, 120, 280, 100), 'top', { width: 1280, height: 400 }, [490, 228, 'bottom'], ['top', 144]],
    ['equal slack keeps the first candidate', box(100, 300, 1080, 200), 'right', WIDE, [968, 320, 'right'], null],
    ['centre placement ignores the target', box(16, 300, 220, 200), 'center', WIDE, [490, 320, null], null],
    ['no target gives a centred card', null as unknown as TourBox, 'right', WIDE, [490, 320, null], null],
  ])('%s', (_label, target, placement, win, [left, top, side], caret) => {
    const p = placeTourTooltip(target, placement, CARD_W, CARD_H, win);
    expect([p.left, p.top, p.side]).toEqual([left, top, side]);
    expect(p.caret && [p.caret.edge, p.caret.offset]).toEqual(caret);
  });

  it.each([
    ['near the card top', box(16, 0, 220, 10), 14],
    ['near the card bottom', box(16, 780, 220, 20), CARD_H - 26],
  ])('keeps the caret 14 px from the corners: target %s', (_label, target, offset) => {
    const p = placeTourTooltip(target, 'right', CARD_W, CARD_H, WIDE);
    expect(p.caret).toEqual({ edge: 'left', offset });
  });

  it('never places the chosen card over the ring when a side has room', () => {
    for (let x = 0; x <= 1200; x += 40) {
      const target = box(x, 300, 80, 40);
      const p = placeTourTooltip(target, 'right', CARD_W, CARD_H, WIDE);
      const spot = box(x - 8, 292, 96, 56);
      expect(tourRectsOverlap(box(p.left, p.top, CARD_W, CARD_H), spot)).toBe(false);
      expect(p.caret).not.toBeNull();
    }
  });
});

describe('tour card placement in a narrow window', () => {
  const NARROW: TourWindow = { width: 390, height: 800 };
  const narrowW = NARROW.width - 32;

  it.each<[string, TourBox, TourPlacement, string[]]>([
    ['a target low on screen: above first', box(0, 600, 390, 44), 'right', ['top', 'bottom']],
    ['a target high on screen: below first', box(300, 20, 40, 40), 'left', ['bottom', 'top']],
    ['equal room: above first', box(0, 380, 390, 40), 'top', ['top', 'bottom']],
  ])('%s', (_label, target, placement, order) => {
    expect(tourPlacementCandidates(placement, target, NARROW)).toEqual(order);
  });

  it('puts a side-preferring step above or below, caret toward the target', () => {
    const p = placeTourTooltip(box(340, 20, 36, 36), 'left', narrowW, CARD_H, NARROW);
    expect([p.left, p.top, p.side]).toEqual([20, 72, 'bottom']);
    expect(p.caret).toEqual({ edge: 'top', offset: 340 + 18 - 20 - 6 });
  });

  it('is exactly 768 px wide at most', () => {
    const target = box(0, 600, 100, 44);
    expect(tourPlacementCandidates('right', target, { width: 768, height: 800 })).toEqual(['top', 'bottom']);
    expect(tourPlacementCandidates('right', target, { width: 769, height: 800 })).toEqual(['right', 'left']);
  });
});

describe('tourRectsOverlap', () => {
  it.each([
    ['apart', box(0, 0, 10, 10), box(20, 0, 10, 10), false],
    ['touching edges', box(0, 0, 10, 10), box(10, 0, 10, 10), false],
    ['one pixel in', box(0, 0, 10, 10), box(9, 9, 10, 10), true],
    ['one inside the other', box(0, 0, 100, 100), box(40, 40, 10, 10), true],
  ])('%s', (_label, a, b, overlap) => {
    expect(tourRectsOverlap(a, b)).toBe(overlap);
    expect(tourRectsOverlap(b, a)).toBe(overlap);
  });
});
