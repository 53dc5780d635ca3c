import { describe, expect, it } from 'vitest';
import { computeFreeArea, isWellInside, placeBubble, placeTooltipWithin, type Point, type ScreenRect } from './placement';
import { isClick, isTap } from './tap';

const pt = (): Point => ({ x: NaN, y: NaN });
const rect = (): ScreenRect => ({ left: NaN, right: NaN, top: NaN, bottom: NaN });

describe('tap and click recognition', () => {
  it.each([
    [12, 500, true],
    [13, 100, false],
    [0, 501, false],
    [0, 0, true],
  ])('moved %i px, held %i ms → tap %s', (moved, held, tap) => {
    expect(isTap(moved, held)).toBe(tap);
  });

  it('counts a camera-tool press as a click below 5 px only', () => {
    expect(isClick(4.99)).toBe(true);
    expect(isClick(5)).toBe(false);
  });
});

describe('touch tooltip placement', () => {
  it.each([
    ['room on both sides', 100, 100, 1024, 768, 116, 116],
    ['flips left near the right edge', 950, 100, 1024, 768, 950 - 200 - 16, 116],
    ['flips up near the bottom edge', 100, 700, 1024, 768, 116, 700 - 80 - 16],
    ['floors at the margin when neither side fits', 150, 60, 1024, 100, 166, 10],
  ])('%s', (_label, cx, cy, winW, winH, x, y) => {
    const p = placeTooltipWithin(cx, cy, 200, 80, winW, winH, pt());
    expect([p.x, p.y]).toEqual([x, y]);
  });
});

describe('callout placement', () => {
  it('puts the box centred above the dot with its tail ending 2 px above it', () => {
    const p = placeBubble(500, 400, 200, 100, 1280, 800, pt());
    expect([p.x, p.y]).toEqual([400, 400 - 100 - 46 - 2]);
  });

  it.each([
    ['left edge', 10, 400, 16, 252],
    ['right edge', 1275, 400, 1280 - 200 - 16, 252],
    ['top edge', 500, 20, 400, 16],
    ['bottom limit', 500, 2000, 400, 800 - 100 - 46 - 16],
  ])('keeps 16 px from the %s', (_label, sx, sy, x, y) => {
    const p = placeBubble(sx, sy, 200, 100, 1280, 800, pt());
    expect([p.x, p.y]).toEqual([x, y]);
  });
});

describe('free view area', () => {
  const sidebar = { left: 16, right: 276, top: 16, bottom: 700 };
  const column = { left: 974, right: 1264, top: 16, bottom: 600 };

  it('narrows by the panels on each side and the timeline', () => {
    const a = computeFreeArea(1280, 800, [sidebar, null], [column, null], 740, rect());
    expect(a).toEqual({ left: 276, right: 974, top: 0, bottom: 740 });
  });

  it('ignores panels that do not reach past the window middle from their side', () => {
    const strayLeft = { left: 700, right: 900, top: 0, bottom: 10 };
    const strayRight = { left: 100, right: 500, top: 0, bottom: 10 };
    const a = computeFreeArea(1280, 800, [strayLeft], [strayRight], null, rect());
    expect(a).toEqual({ left: 0, right: 1280, top: 0, bottom: 800 });
  });

  it('falls back to the whole width when less than 120 px remain', () => {
    const a = computeFreeArea(500, 800, [{ left: 0, right: 200, top: 0, bottom: 1 }], [{ left: 300, right: 500, top: 0, bottom: 1 }], 700, rect());
    expect(a).toEqual({ left: 0, right: 500, top: 0, bottom: 700 });
  });

  it('treats a point within 40 px of an edge as not revealed', () => {
    const a = { left: 276, right: 974, top: 0, bottom: 740 };
    expect(isWellInside(600, 400, a)).toBe(true);
    expect(isWellInside(316, 400, a)).toBe(false);
    expect(isWellInside(317, 400, a)).toBe(true);
    expect(isWellInside(600, 700, a)).toBe(false);
    expect(isWellInside(600, 30, a)).toBe(false);
  });
});
