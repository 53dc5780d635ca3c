// Single days for playback, through the day cache, with the days ahead of the playhead fetched in the
// background so that a step rarely waits on the network.
import { addLocalDays, dayCacheKey } from '../time/calendar';
import { dayCacheCapacity, makeDayCache } from './dayCache';
import type { QuakeFeature } from './quakeFeature';
import { fetchRangeFeatures, type DateWindow } from './rangeQuery';

export const PLAYBACK_PREFETCH_DAYS = 2;

/** Installed memory in GB as the engine reports it, when it does. */
function deviceMemoryGb(): number | undefined {
  if (typeof navigator === 'undefined') return undefined;
  return (navigator as Navigator & { deviceMemory?: number }).deviceMemory;
}

/** Fixed at start-up from the device's memory. */
export const DAY_CACHE_CAPACITY = dayCacheCapacity(deviceMemoryGb());

const dayDataCache = makeDayCache<readonly QuakeFeature[]>(DAY_CACHE_CAPACITY);

/** The window of one local day: its date up to the next local date. */
export function dayWindow(date: Date): DateWindow {
  return { startISO: dayCacheKey(date), endISO: dayCacheKey(addLocalDays(date, 1)) };
}

export function isDayCached(date: Date): boolean {
  return dayDataCache.has(dayCacheKey(date));
}

/** One local day's events: from memory, from the request already running for it, or fetched and kept. */
export function fetchDayFeatures(date: Date): Promise<readonly QuakeFeature[]> {
  const { startISO, endISO } = dayWindow(date);
  return dayDataCache.fetch(startISO, () => fetchRangeFeatures(startISO, endISO));
}

/** Fire and forget: the next days in the direction of play. A failure shows when playback reaches the day. */
export function prefetchUpcomingDays(fromDate: Date, direction: 1 | -1): void {
  for (let i = 1; i <= PLAYBACK_PREFETCH_DAYS; i++) {
    const day = addLocalDays(fromDate, direction * i);
    const key = dayCacheKey(day);
    if (dayDataCache.has(key) || dayDataCache.inFlight(key)) continue;
    fetchDayFeatures(day).catch(() => undefined);
  }
}
