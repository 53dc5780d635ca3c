// Calendar dates as the time navigation uses them. Windows are sent to the catalogues as bare
// "YYYY-MM-DD" dates; a date string is moved with UTC arithmetic so that daylight saving never shifts
// it, while days on screen (day keys, playback steps, timeline boxes) follow the local calendar.

export const DAY_MS = 86_400_000;

/** The earliest year the timeline and playback reach. */
export const TIMELINE_MIN_YEAR = 1970;

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

export function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** "YYYY-MM-DD" for a year, a zero-based month and a day of the month. */
export function isoDate(year: number, month: number, day: number): string {
  return `${String(year).padStart(4, '0')}-${pad2(month + 1)}-${pad2(day)}`;
}

/** Days in a month (zero-based month). */
export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month + 1, 0)).getUTCDate();
}

/** UTC midnight of a "YYYY-MM-DD" date, in ms; throws on any other text. */
export function isoDateToUtcMs(iso: string): number {
  const match = ISO_DATE.exec(iso);
  if (!match) throw new Error(`not a calendar date: ${iso}`);
  return Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
}

function utcMsToIsoDate(ms: number): string {
  const d = new Date(ms);
  return isoDate(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate());
}

/** The date `days` calendar days after `iso` (negative goes back). */
export function isoDateAddDays(iso: string, days: number): string {
  return utcMsToIsoDate(isoDateToUtcMs(iso) + days * DAY_MS);
}

/** Whole calendar days from `startISO` to `endISO`. */
export function isoDaysBetween(startISO: string, endISO: string): number {
  return Math.round((isoDateToUtcMs(endISO) - isoDateToUtcMs(startISO)) / DAY_MS);
}

/** The local calendar date of a time point, "YYYY-MM-DD": the key of a day. */
export function dayCacheKey(date: Date | number): string {
  const d = new Date(date);
  return isoDate(d.getFullYear(), d.getMonth(), d.getDate());
}

/** The same local time of day, `days` calendar days later (a day across a clock change is 23 or 25 hours). */
export function addLocalDays(date: Date, days: number): Date {
  return new Date(
    date.getFullYear(),
    date.getMonth(),
    date.getDate() + days,
    date.getHours(),
    date.getMinutes(),
    date.getSeconds(),
    date.getMilliseconds(),
  );
}

/** Local midnight of the day a time point falls on. */
export function localMidnight(date: Date | number): Date {
  const d = new Date(date);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate());
}

/** Local midnight of a "YYYY-MM-DD" date. */
export function localDateOf(iso: string): Date {
  const d = new Date(isoDateToUtcMs(iso));
  return new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate());
}
