import { describe, expect, it } from 'vitest';
import type { TimelineMarks } from './viewState';
import { containsTime, marksOnStrip, monthWeekBlocks, relativeRangeWindow, windowMarks, yearWeekBlocks } from './weekBlocks';

const boxes = (year: number, month: number) => monthWeekBlocks(year, month).map((b) => `${b.startDay}-${b.endDay} ${b.startISO}/${b.endISO}`);

describe('monthWeekBlocks', () => {
  it.each([
    ['February 2023: four boxes', 2023, 1, ['1-7 2023-02-01/2023-02-08', '8-14 2023-02-08/2023-02-15', '15-21 2023-02-15/2023-02-22', '22-28 2023-02-22/2023-03-01']],
    ['February 2024: the 29th alone', 2024, 1, ['1-7 2024-02-01/2024-02-08', '8-14 2024-02-08/2024-02-15', '15-21 2024-02-15/2024-02-22', '22-28 2024-02-22/2024-02-29', '29-29 2024-02-29/2024-03-01']],
    ['a 30-day month', 2024, 3, ['1-7 2024-04-01/2024-04-08', '8-14 2024-04-08/2024-04-15', '15-21 2024-04-15/2024-04-22', '22-28 2024-04-22/2024-04-29', '29-30 2024-04-29/2024-05-01']],
    ['a 31-day month', 2024, 6, ['1-7 2024-07-01/2024-07-08', '8-14 2024-07-08/2024-07-15', '15-21 2024-07-15/2024-07-22', '22-28 2024-07-22/2024-07-29', '29-31 2024-07-29/2024-08-01']],
    ['December into January', 1999, 11, ['1-7 1999-12-01/1999-12-08', '8-14 1999-12-08/1999-12-15', '15-21 1999-12-15/1999-12-22', '22-28 1999-12-22/1999-12-29', '29-31 1999-12-29/2000-01-01']],
  ])('%s', (_name, year, month, expected) => {
    expect(boxes(year, month)).toEqual(expected);
  });

  it('spans local midnights, the end exclusive', () => {
    const last = monthWeekBlocks(2024, 11)[4];
    expect(last.start).toEqual(new Date(2024, 11, 29));
    expect(last.end).toEqual(new Date(2025, 0, 1));
    expect(containsTime(last, new Date(2024, 11, 31, 23, 59).getTime())).toBe(true);
    expect(containsTime(last, new Date(2025, 0, 1).getTime())).toBe(false);
  });
});

describe('mirroring a trailing window', () => {
  const activeBoxes = (year: number, now: Date, days: number) => {
    const months = yearWeekBlocks(year);
    const { fromMs, toMs } = relativeRangeWindow(now, days);
    const marks = windowMarks(months, fromMs, toMs);
    return {
      weeks: months.flatMap((blocks, m) => blocks.filter((_b, i) => marks.weeks[m][i]).map((b) => `${m + 1}/${b.startDay}`)),
      months: marks.months.flatMap((on, m) => (on ? [m + 1] : [])),
    };
  };

  it.each([
    ['the last 24 hours on the 8th: two boxes', new Date(2024, 4, 8, 10), 1, ['5/1', '5/8'], []],
    ['the last 7 days in mid-month', new Date(2024, 4, 18, 10), 7, ['5/8', '5/15'], []],
    ['the last 30 days in early January: only this year\u2019s boxes', new Date(2025, 0, 3, 10), 30, ['1/1'], []],
    ['a whole month covered marks the month', new Date(2024, 2, 2, 12), 30, ['2/1', '2/8', '2/15', '2/22', '2/29', '3/1'], [2]],
  ])('%s', (_name, now, days, weeks, months) => {
    expect(activeBoxes(now.getFullYear(), now, days)).toEqual({ weeks, months });
  });

  it('a window ending exactly at a box start does not mark that box', () => {
    const months = yearWeekBlocks(2024);
    const marks = windowMarks(months, new Date(2024, 4, 1).getTime(), new Date(2024, 4, 8).getTime());
    expect(marks.weeks[4]).toEqual([true, false, false, false, false]);
  });
});

describe('the marks a view puts on the strip of a year', () => {
  const onStrip = (marks: TimelineMarks, loading: boolean, stripYear: number) => {
    const months = yearWeekBlocks(stripYear);
    const on = marksOnStrip(marks, loading, stripYear, months);
    const boxes = months.flatMap((blocks, m) => blocks.filter((_b, i) => on.weeks[m][i]).map((b) => `${m + 1}/${b.startDay}`));
    return { count: boxes.length, first: boxes[0] ?? null, months: on.months.flatMap((o, m) => (o ? [m + 1] : [])), year: on.year, loading: on.loading };
  };
  const ms = (y: number, m: number, d: number, h = 0) => new Date(y, m, d, h).getTime();
  const nothing = { count: 0, first: null, months: [], year: false, loading: false };

  it.each([
    ['no view marks nothing', { kind: 'none' }, false, 2020, nothing],
    ['a picked week loading: its box alone', { kind: 'week', startMs: ms(2020, 5, 8) }, true, 2020, { count: 1, first: '6/8', months: [], year: false, loading: true }],
    ['that week on the strip of another year', { kind: 'week', startMs: ms(2020, 5, 8) }, true, 2021, nothing],
    ['a picked month loading: its label and its five boxes', { kind: 'month', year: 2020, month: 5 }, true, 2020, { count: 5, first: '6/1', months: [6], year: false, loading: true }],
    ['a month still loading, the strip turned to another year', { kind: 'month', year: 2020, month: 5 }, true, 2021, nothing],
    ['a picked year: every box, every label and the year button', { kind: 'year', year: 2021 }, false, 2021, { count: 59, first: '1/1', months: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], year: true, loading: false }],
    ['a year on the strip of another year', { kind: 'year', year: 2021 }, true, 2020, nothing],
    ['a trailing window never shows as loading', { kind: 'window', fromMs: ms(2024, 5, 13, 15), toMs: ms(2024, 5, 20, 15) }, true, 2024, { count: 2, first: '6/8', months: [], year: false, loading: false }],
    ['a playback day: the box holding it', { kind: 'day', ms: ms(2020, 5, 3) }, true, 2020, { count: 1, first: '6/1', months: [], year: false, loading: false }],
  ] as const)('%s', (_name, marks, loading, stripYear, expected) => {
    expect(onStrip(marks, loading, stripYear)).toEqual(expected);
  });
});
