// Single days for playback, with the days ahead of the playhead fetched in the background so that a step
// rarely waits on the network. Only days the catalogues have stopped revising are kept in the day cache: a
// day not yet over would be kept incomplete, and a recent day still gains late events and reviewed solutions.
import { addLocalDays, DAY_MS, dayCacheKey, isoDate, isoDateToUtcMs, TIMELINE_MIN_YEAR } from '../time/calendar';
import { dayCacheCapacity, makeDayCache } from './dayCache';
import type { QuakeFeature } from './quakeFeature';
import { fetchRangeFeatures, type DateWindow } from './rangeQuery';

export const PLAYBACK_PREFETCH_DAYS = 2;

/** How long after a day ends the catalogues still revise it. */
export const CATALOGUE_REVISION_DAYS = 30;

/**
 * How long a prefetched recent day waits for the step that shows it. A playback step takes a second at
 * most; an answer older than this belongs to a playback stopped since, and the showing asks again.
 */
export const PREFETCH_HOLD_MS = 60_000;

const FIRST_DAY_KEY = isoDate(TIMELINE_MIN_YEAR, 0, 1);

/** Installed memory in GB as the engine reports it, when it does. */
function deviceMemoryGb(): number | undefined {
  if (typeof navigator === 'undefined') return undefined;
  return (navigator as Navigator & { deviceMemory?: number }).deviceMemory;
}

/** Fixed at start-up from the device's memory. */
export const DAY_CACHE_CAPACITY = dayCacheCapacity(deviceMemoryGb());

/** Days past the revision window: their answers never change, so they are kept. */
const dayDataCache = makeDayCache<readonly QuakeFeature[]>(DAY_CACHE_CAPACITY);

/** The window of one local day: its date up to the next local date. */
export function dayWindow(date: Date): DateWindow {
  return { startISO: dayCacheKey(date), endISO: dayCacheKey(addLocalDays(date, 1)) };
}

/** open: not over yet; revised: over, within the revision window; settled: older. */
type DayState = 'open' | 'revised' | 'settled';

function dayState(window: DateWindow, now: number): DayState {
  // The service reads the bare end date as 00:00 UTC, so that is when the answered window is over.
  const endMs = isoDateToUtcMs(window.endISO);
  if (endMs > now) return 'open';
  return now - endMs < CATALOGUE_REVISION_DAYS * DAY_MS ? 'revised' : 'settled';
}

/** A request for a day the catalogue may still change. */
interface FreshRequest {
  request: Promise<readonly QuakeFeature[]>;
  askedAt: number;
  answered: boolean;
  /** Made ahead of the playhead: waits, answered, for the one showing it was made for. */
  prefetched: boolean;
}

/**
 * Requests for open and revised days by date. A showing's own request leaves when it settles, a prefetch
 * when the showing takes it, so every showing of such a day rests on an answer asked for that showing.
 */
const freshRequests = new Map<string, FreshRequest>();

function dropFresh(key: string, entry: FreshRequest): void {
  if (freshRequests.get(key) === entry) freshRequests.delete(key);
}

function requestFresh({ startISO, endISO }: DateWindow, prefetched: boolean, now: number): FreshRequest {
  const entry: FreshRequest = { request: fetchRangeFeatures(startISO, endISO), askedAt: now, answered: false, prefetched };
  entry.request = entry.request.then(
    (features) => {
      entry.answered = true;
      if (!prefetched) dropFresh(startISO, entry);
      return features;
    },
    (err: unknown) => {
      dropFresh(startISO, entry);
      throw err;
    },
  );
  freshRequests.set(startISO, entry);
  return entry;
}

/** The request under way or the prefetch still worth showing for a day, after dropping one gone stale. */
function freshEntry(key: string, now: number): FreshRequest | undefined {
  const entry = freshRequests.get(key);
  if (entry?.prefetched && entry.answered && now - entry.askedAt > PREFETCH_HOLD_MS) {
    freshRequests.delete(key);
    return undefined;
  }
  return entry;
}

/** Whether showing the day now would be answered from memory. */
export function isDayCached(date: Date, now: number = Date.now()): boolean {
  const window = dayWindow(date);
  if (dayState(window, now) === 'settled') return dayDataCache.has(window.startISO);
  return freshEntry(window.startISO, now)?.answered === true;
}

/** A settled day from memory, from the request already running for it, or fetched and kept. */
function fetchSettled({ startISO, endISO }: DateWindow): Promise<readonly QuakeFeature[]> {
  return dayDataCache.fetch(startISO, () => fetchRangeFeatures(startISO, endISO));
}

/**
 * One local day's events for showing. A settled day goes through the day cache; any other day comes from
 * its prefetch or the request running for it, else is asked again, and is never kept past the showing.
 */
export function fetchDayFeatures(date: Date, now: number = Date.now()): Promise<readonly QuakeFeature[]> {
  const window = dayWindow(date);
  if (dayState(window, now) === 'settled') return fetchSettled(window);
  const entry = freshEntry(window.startISO, now);
  if (entry === undefined) return requestFresh(window, false, now).request;
  if (entry.prefetched) dropFresh(window.startISO, entry);
  return entry.request;
}

/**
 * Fire and forget: the next days in the direction of play that have ended and are not before the first
 * day of the timeline. A failure shows when playback reaches the day.
 */
export function prefetchUpcomingDays(fromDate: Date, direction: 1 | -1, now: number = Date.now()): void {
  for (let i = 1; i <= PLAYBACK_PREFETCH_DAYS; i++) {
    const window = dayWindow(addLocalDays(fromDate, direction * i));
    if (window.startISO < FIRST_DAY_KEY) continue;
    const state = dayState(window, now);
    // A day not over yet is asked again when shown, so fetching it ahead would gain nothing.
    if (state === 'open') continue;
    // The day cache itself answers a held settled day and shares a running request.
    if (state === 'settled') fetchSettled(window).catch(() => undefined);
    // A recent day's prefetch still waiting for its showing, or its request under way, is not asked twice.
    else if (freshEntry(window.startISO, now) === undefined) requestFresh(window, true, now).request.catch(() => undefined);
  }
}
