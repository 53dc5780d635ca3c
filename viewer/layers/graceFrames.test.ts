import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  GRACE_FRAME_BYTES,
  GRACE_W,
  GRACE_YEARS,
  checkGraceFrames,
  graceAlpha,
  graceCmFromRoot,
  graceColor,
  graceRoot,
  newestGraceYearWithData,
  paintGraceFrame,
} from './graceFrames';

const DATA_DIR = process.env.ORVALIS_DATA_DIR ?? resolve('../shared/data');

describe('mass-change cell decoding and colours', () => {
  it.each([
    [0, -50.0, [127, 29, 29], 230],
    [64, -12.3, [244, 166, 81], 195],
    [100, -2.26, [238, 231, 198], 118],
    [127, 0, [229, 231, 235], 60],
    [150, 1.64, [201, 226, 240], 109],
    [200, 16.52, [59, 127, 239], 216],
    // The example cell's 2002 byte of the format description: 8.57 / 30 of the way from +20 to +50.
    [223, 28.57, [35, 87, 207], 230],
    [254, 50.0, [30, 58, 138], 230],
  ])('byte %i is %f cm, colour %j, alpha %i', (byte, cm, rgb, alpha) => {
    const u = graceRoot(byte);
    expect(u).not.toBeNull();
    expect(graceCmFromRoot(u!)).toBeCloseTo(cm, 2);
    expect(graceColor(graceCmFromRoot(u!))).toEqual(rgb);
    expect(graceAlpha(u!)).toBe(alpha);
  });

  it.each([
    [-80, [127, 29, 29]],
    [-20, [234, 88, 12]],
    [-6, [253, 230, 138]],
    [6, [125, 211, 252]],
    [20, [37, 99, 235]],
    [80, [30, 58, 138]],
  ])('%f cm is the stop colour %j', (cm, rgb) => {
    expect(graceColor(cm)).toEqual(rgb);
  });

  it('reads 255 as no data', () => {
    expect(graceRoot(255)).toBeNull();
  });

});

describe('painting a year', () => {
  const frames = new Uint8Array(GRACE_FRAME_BYTES * GRACE_YEARS.length).fill(255);
  // Year index 1: one neutral cell at the north-west corner, one full-loss cell at row 61, column 257.
  frames[GRACE_FRAME_BYTES] = 127;
  frames[GRACE_FRAME_BYTES + 61 * GRACE_W + 257] = 0;

  it('paints data cells and leaves cells without data transparent', () => {
    const rgba = new Uint8Array(GRACE_FRAME_BYTES * 4).fill(9);
    expect(paintGraceFrame(frames, 1, rgba)).toBe(2);
    expect([...rgba.subarray(0, 8)]).toEqual([229, 231, 235, 60, 0, 0, 0, 0]);
    const o = (61 * GRACE_W + 257) * 4;
    expect([...rgba.subarray(o, o + 4)]).toEqual([127, 29, 29, 230]);
    expect(paintGraceFrame(frames, 0, rgba)).toBe(0);
    expect(rgba.every((b) => b === 0)).toBe(true);
  });

  it('finds the newest year holding data', () => {
    expect(newestGraceYearWithData(frames)).toBe(1);
    expect(newestGraceYearWithData(new Uint8Array(frames.length).fill(255))).toBe(-1);
  });

  it('rejects a file that is not every frame', () => {
    expect(() => checkGraceFrames(frames)).not.toThrow();
    expect(() => checkGraceFrames(frames.subarray(0, frames.length - 1))).toThrow(/1490399 bytes/);
  });
});

describe('the delivered mass-change file', () => {
  const frames = new Uint8Array(readFileSync(resolve(DATA_DIR, 'grace/grace-annual.bin')));
  const cell = (year: number) => frames[GRACE_YEARS.indexOf(year) * GRACE_FRAME_BYTES + 61 * GRACE_W + 257];

  it('starts at 2019, the newest year with data', () => {
    checkGraceFrames(frames);
    expect(GRACE_YEARS[newestGraceYearWithData(frames)]).toBe(2019);
  });

  it('labels every frame with the year whose data it holds, skipping the gap between the missions', () => {
    // The example cell's yearly values in whole cm as the bundle's provenance record lists them, and no
    // data after 2019: a year missing, added or out of place pairs a frame with the wrong year.
    const recorded = [
      [2002, 13], [2003, 14], [2004, 8], [2005, 6], [2006, 0], [2007, -2], [2008, -3], [2009, -9], [2010, -12],
      [2011, -5], [2012, -10], [2013, -12], [2014, -14], [2015, -16], [2016, -29], [2019, -36],
      [2020, null], [2021, null], [2022, null], [2023, null], [2024, null], [2025, null], [2026, null],
    ];
    const read = GRACE_YEARS.map((year) => {
      const u = graceRoot(cell(year));
      // + 0 turns a negative zero into the zero of the record.
      return [year, u === null ? null : Math.round(graceCmFromRoot(u)) + 0];
    });
    expect(read).toEqual(recorded);
  });

  it('holds the example cell at 28.5° N 77.5° E', () => {
    expect([2002, 2016, 2019, 2026].map(cell)).toEqual([191, 30, 19, 255]);
    expect(graceCmFromRoot(graceRoot(cell(2002))!)).toBeCloseTo(12.7, 1);
  });
});
