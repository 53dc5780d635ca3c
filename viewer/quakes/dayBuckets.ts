// The trailing day range as a trail of local days: the window that ends with today, and its events sorted
// into one bucket per local calendar day.
import { addLocalDays, dayCacheKey, localMidnight } from '../time/calendar';
import type { QuakeFeature } from './quakeFeature';
import type { DateWindow } from './rangeQuery';

export interface TrailingWindow extends DateWindow {
  /** Local midnight of the first day. */
  first: Date;
  /** Local midnight of today, the last day. */
  last: Date;
}

/** `days` local days up to and including today: [today − (days − 1), tomorrow). */
export function trailingDaysWindow(now: Date | number, days: number): TrailingWindow {
  const last = localMidnight(now);
  const first = addLocalDays(last, -(days - 1));
  return { first, last, startISO: dayCacheKey(first), endISO: dayCacheKey(addLocalDays(last, 1)) };
}

/**
 * One bucket per local day from `first` on, each feature in the bucket of its local date; features
 * without a time or outside the days are left out. Day edges are found once, not per feature, since a
 * year's range holds well over 100,000 events.
 */
export function bucketByLocalDay(features: readonly QuakeFeature[], first: Date, days: number): QuakeFeature[][] {
  const edges = new Float64Array(days + 1);
  for (let i = 0; i <= days; i++) edges[i] = addLocalDays(first, i).getTime();
  const buckets: QuakeFeature[][] = [];
  for (let i = 0; i < days; i++) buckets.push([]);
  for (const f of features) {
    const time = f.properties.time;
    if (typeof time !== 'number' || !Number.isFinite(time)) continue;
    if (time < edges[0] || time >= edges[days]) continue;
    let lo = 0;
    let hi = days;
    // Largest i with edges[i] <= time.
    while (hi - lo > 1) {
      const mid = (lo + hi) >>> 1;
      if (edges[mid] <= time) lo = mid;
      else hi = mid;
    }
    buckets[lo].push(f);
  }
  return buckets;
}
