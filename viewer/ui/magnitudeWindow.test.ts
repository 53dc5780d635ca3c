import { describe, expect, it } from 'vitest';
import {
  formatMagnitudeWindow,
  isMinHandleOnTop,
  magnitudeFill,
  moveMaxHandle,
  moveMinHandle,
  type MagnitudeWindow,
} from './magnitudeWindow';

describe('magnitude window handles', () => {
  const cases: Array<{ name: string; start: MagnitudeWindow; handle: 'min' | 'max'; to: number; want: MagnitudeWindow }> = [
    { name: 'min dragged onto max at 6.0 stops at 5.8', start: { min: 2, max: 6 }, handle: 'min', to: 6, want: { min: 5.8, max: 6 } },
    { name: 'min dragged past max stops at 5.8', start: { min: 2, max: 6 }, handle: 'min', to: 9.3, want: { min: 5.8, max: 6 } },
    { name: 'max at 0.5 caps min at 0.3', start: { min: 0, max: 0.5 }, handle: 'min', to: 0.4, want: { min: 0.3, max: 0.5 } },
    { name: 'min moves freely below the limit', start: { min: 0, max: 10 }, handle: 'min', to: 4.5, want: { min: 4.5, max: 10 } },
    { name: 'max dragged onto min stops 0.2 above', start: { min: 3.1, max: 8 }, handle: 'max', to: 3.1, want: { min: 3.1, max: 3.3 } },
    { name: 'max dragged to 0 with min 0 stops at 0.2', start: { min: 0, max: 10 }, handle: 'max', to: 0, want: { min: 0, max: 0.2 } },
    { name: 'min with max at 10 reaches 9.8 at most', start: { min: 0, max: 10 }, handle: 'min', to: 10, want: { min: 9.8, max: 10 } },
    { name: 'out-of-scale values are clamped to the track', start: { min: 1, max: 5 }, handle: 'max', to: 12, want: { min: 1, max: 10 } },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const got = c.handle === 'min' ? moveMinHandle(c.start, c.to) : moveMaxHandle(c.start, c.to);
      expect(got).toEqual(c.want);
      expect(got.max - got.min).toBeGreaterThanOrEqual(0.2 - 1e-9);
    });
  }

  it('never lets the handles meet over a sweep of every position', () => {
    let win: MagnitudeWindow = { min: 0, max: 10 };
    for (let i = 0; i <= 100; i++) {
      win = moveMinHandle(win, i / 10);
      win = moveMaxHandle(win, (100 - i) / 10);
      expect(win.max - win.min).toBeGreaterThanOrEqual(0.2 - 1e-9);
      expect(win.min * 10).toBeCloseTo(Math.round(win.min * 10), 9);
    }
  });
});

describe('magnitude window display', () => {
  it.each([
    [{ min: 0, max: 10 }, false, '0.0 \u2013 10.0', 0, 100],
    [{ min: 5.8, max: 6 }, true, '5.8 \u2013 6.0', 58, 2],
    [{ min: 5, max: 5.2 }, false, '5.0 \u2013 5.2', 50, 2],
    [{ min: 5.1, max: 9 }, true, '5.1 \u2013 9.0', 51, 39],
  ])('%o: min on top %s, text %s, fill from %d%% over %d%%', (win, onTop, text, left, width) => {
    expect(isMinHandleOnTop(win)).toBe(onTop);
    expect(formatMagnitudeWindow(win)).toBe(text);
    const fill = magnitudeFill(win);
    expect(fill.leftPct).toBeCloseTo(left, 9);
    expect(fill.widthPct).toBeCloseTo(width, 9);
  });
});
