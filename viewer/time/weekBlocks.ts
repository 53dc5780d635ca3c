// The timeline's "weeks": fixed blocks of a calendar month (days 1–7, 8–14, 15–21, 22–28 and 29 to the
// month's end), not calendar weeks, so every month has the same boxes whatever weekday it starts on. Also
// the rules by which the strip mirrors a period put on screen elsewhere.
import { addLocalDays, daysInMonth, isoDate, isoDateAddDays } from './calendar';
import type { TimelineMarks } from './viewState';

export const WEEK_BLOCK_DAYS = 7;

export interface WeekBlock {
  year: number;
  /** Zero-based month. */
  month: number;
  startDay: number;
  /** Last day included. */
  endDay: number;
  /** Local midnight of the first day. */
  start: Date;
  /** Local midnight of the day after the last day (exclusive). */
  end: Date;
  startISO: string;
  endISO: string;
}

/** The blocks of one month, in date order; the last block's end rolls into the next month (or year). */
export function monthWeekBlocks(year: number, month: number): WeekBlock[] {
  const length = daysInMonth(year, month);
  const blocks: WeekBlock[] = [];
  for (let startDay = 1; startDay <= length; startDay += WEEK_BLOCK_DAYS) {
    const endDay = Math.min(startDay + WEEK_BLOCK_DAYS - 1, length);
    const start = new Date(year, month, startDay);
    const startISO = isoDate(year, month, startDay);
    blocks.push({
      year,
      month,
      startDay,
      endDay,
      start,
      end: addLocalDays(start, endDay - startDay + 1),
      startISO,
      endISO: isoDateAddDays(startISO, endDay - startDay + 1),
    });
  }
  return blocks;
}

/** The twelve months' blocks of a year, January first. */
export function yearWeekBlocks(year: number): WeekBlock[][] {
  const months: WeekBlock[][] = [];
  for (let m = 0; m < 12; m++) months.push(monthWeekBlocks(year, m));
  return months;
}

/** Anything spanning [start, end) in ms. */
export interface TimeSpan {
  start: Date;
  end: Date;
}

/** Whether a box overlaps a window [fromMs, toMs): any overlap counts. */
export function overlapsWindow(span: TimeSpan, fromMs: number, toMs: number): boolean {
  return span.end.getTime() > fromMs && span.start.getTime() < toMs;
}

/** Whether a box holds a time point. */
export function containsTime(span: TimeSpan, ms: number): boolean {
  return span.start.getTime() <= ms && ms < span.end.getTime();
}

/**
 * The trailing window a preset or the trailing-days view stands for: from `days` calendar days before
 * now, at the same time of day, up to now.
 */
export function relativeRangeWindow(now: Date, days: number): { fromMs: number; toMs: number } {
  return { fromMs: addLocalDays(now, -days).getTime(), toMs: now.getTime() };
}

export interface StripMarks {
  /** Per month, per box: active. */
  weeks: boolean[][];
  /** Per month: every one of its boxes is active. */
  months: boolean[];
}

/** The marks of a strip mirroring a window [fromMs, toMs): every box it overlaps, and the months they fill. */
export function windowMarks(months: readonly (readonly TimeSpan[])[], fromMs: number, toMs: number): StripMarks {
  const weeks = months.map((blocks) => blocks.map((b) => overlapsWindow(b, fromMs, toMs)));
  return { weeks, months: weeks.map((w) => w.length > 0 && w.every(Boolean)) };
}

/** The strip of one year as a view marks it: its boxes, its month labels and its year button. */
export interface StripState extends StripMarks {
  year: boolean;
  /** Whether the marked boxes show as loading: a picked week, month or year whose load is in flight. */
  loading: boolean;
}

/**
 * The marks a view puts on the strip of `stripYear` (its months' boxes in `months`). A pick of another year
 * marks nothing there; a trailing window or a day marks whichever of the strip's boxes it touches.
 */
export function marksOnStrip(
  marks: TimelineMarks,
  loading: boolean,
  stripYear: number,
  months: readonly (readonly TimeSpan[])[],
): StripState {
  const boxes = (on: (m: number, span: TimeSpan) => boolean): boolean[][] => months.map((blocks, m) => blocks.map((b) => on(m, b)));
  const none = (): StripState => ({ weeks: boxes(() => false), months: months.map(() => false), year: false, loading: false });
  switch (marks.kind) {
    case 'none':
      return none();
    case 'window':
      return { ...windowMarks(months, marks.fromMs, marks.toMs), year: false, loading: false };
    case 'day':
      return { weeks: boxes((_m, b) => containsTime(b, marks.ms)), months: months.map(() => false), year: false, loading: false };
    case 'week': {
      const weeks = boxes((_m, b) => b.start.getTime() === marks.startMs);
      return weeks.some((row) => row.includes(true)) ? { weeks, months: months.map(() => false), year: false, loading } : none();
    }
    case 'month':
      if (marks.year !== stripYear) return none();
      return { weeks: boxes((m) => m === marks.month), months: months.map((_b, m) => m === marks.month), year: false, loading };
    case 'year':
      if (marks.year !== stripYear) return none();
      return { weeks: boxes(() => true), months: months.map(() => true), year: true, loading };
  }
}

/** The year a view's marks belong to, which the strip turns to when the view comes on screen; null for none. */
export function marksYear(marks: TimelineMarks): number | null {
  switch (marks.kind) {
    case 'none':
      return null;
    case 'window':
      return new Date(marks.toMs).getFullYear();
    case 'day':
      return new Date(marks.ms).getFullYear();
    case 'week':
      return new Date(marks.startMs).getFullYear();
    case 'month':
    case 'year':
      return marks.year;
  }
}
