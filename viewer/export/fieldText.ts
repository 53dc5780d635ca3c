// How a value becomes text in every export format, so a time or a number reads the same in all of them.

// The Date range: beyond it there is no calendar date to write.
const MAX_DATE_MS = 8.64e15;
const DAY_MS = 86_400_000;

const pad = (digits: number) => (_: unknown, i: number) => String(i).padStart(digits, '0');
const TWO_DIGITS = Array.from({ length: 60 }, pad(2));
const THREE_DIGITS = Array.from({ length: 1000 }, pad(3));

// A year's export writes hundreds of thousands of times, most sharing their day with the one before; the
// day's text is made once and the time of day from tables, which is several times faster than a Date each.
let cachedDay = NaN;
let cachedDayText = '';

/** ISO 8601 in UTC with milliseconds ("2020-06-03T00:42:05.120Z"), as toISOString writes it; '' for an unknown time. */
export function isoUtc(ms: number | null): string {
  if (ms === null || !(Math.abs(ms) <= MAX_DATE_MS)) return '';
  // A Date keeps whole milliseconds, cut toward zero.
  const t = Math.trunc(ms);
  const day = Math.floor(t / DAY_MS);
  if (day !== cachedDay) {
    cachedDay = day;
    cachedDayText = new Date(day * DAY_MS).toISOString().slice(0, -13);
  }
  let rest = t - day * DAY_MS;
  const milli = rest % 1000;
  rest = (rest - milli) / 1000;
  const second = rest % 60;
  rest = (rest - second) / 60;
  const minute = rest % 60;
  const hour = (rest - minute) / 60;
  return cachedDayText + TWO_DIGITS[hour] + ':' + TWO_DIGITS[minute] + ':' + TWO_DIGITS[second] + '.' + THREE_DIGITS[milli] + 'Z';
}

/** The shortest text that reads back as the same number; '' for an unknown value. */
export function numText(value: number | null): string {
  return value === null || !Number.isFinite(value) ? '' : String(value);
}
