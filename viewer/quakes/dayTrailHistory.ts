// The day trail's bookkeeping: the last N days of quakes kept together while the catalogue is played day by day
// or shown as a trailing day range. Drawing lives in dayTrail.ts.
import { getDayTrailLength } from '../runtime/settings';
import type { QuakeFeature } from './quakeFeature';

export interface TrailDay {
  date: Date;
  features: readonly QuakeFeature[];
}

const _dayHistory: TrailDay[] = [];

/** Empties the trail: every single-set display starts without one. */
export function resetDayTrail(): void {
  _dayHistory.length = 0;
}

/** Drops the oldest days until at most `days` remain. */
export function trimDayTrail(days: number): void {
  const excess = _dayHistory.length - Math.max(0, days);
  if (excess > 0) _dayHistory.splice(0, excess);
}

function sameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * Appends a day (its date copied, so the caller may go on moving its own) and keeps the newest `dayTrailLength`.
 * A day already held moves to the newest end instead of being held twice: playback shows its current day
 * again when it turns round, and its quakes must not be drawn or listed twice.
 */
export function pushDayToTrail(date: Date, features: readonly QuakeFeature[]): void {
  const held = _dayHistory.findIndex((d) => sameLocalDay(d.date, date));
  if (held >= 0) _dayHistory.splice(held, 1);
  _dayHistory.push({ date: new Date(date.getTime()), features });
  trimDayTrail(getDayTrailLength());
}

export function dayTrailDayCount(): number {
  return _dayHistory.length;
}

/** The dates held, oldest first. */
export function dayTrailDates(): Date[] {
  return _dayHistory.map((d) => new Date(d.date.getTime()));
}

/** The days held, oldest first: each entry stays the same object for as long as its day is held. */
export function dayTrailDays(): readonly TrailDay[] {
  return _dayHistory;
}
