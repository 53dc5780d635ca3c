// Past date windows from the USGS event query, every magnitude, merged with the EMSC events of the same
// window. The service answers at most 20,000 events per request and a worldwide month of every magnitude
// comes close, so wide windows are split into 25-day chunks fetched together; the magnitude floor is
// never raised to stay under the cap.
import { BUILD_CONFIG } from '../runtime/buildConfig';
import { featuresOf, getServiceJson, serviceUrl } from '../runtime/publicServices';
import { isoDateAddDays, isoDaysBetween } from '../time/calendar';
import { fetchEmscRange } from './emsc';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
import { dedupeMergedQuakes } from './merge';
import { toQuakeFeatures, type QuakeFeature } from './quakeFeature';

/** The widest window asked for in one request. */
export const RANGE_CHUNK_DAYS = 25;

/**
 * A chunk that has not answered by then is given up and fails its window: without a limit a stalled
 * request would hold the loading indicator and the picked box's loading mark for ever.
 */
export const RANGE_FETCH_TIMEOUT_MS = 60_000;

/** A half-open window of calendar dates, [startISO, endISO). */
export interface DateWindow {
  startISO: string;
  endISO: string;
}

/** The requests a window is split into, in date order: 25 days each, the last one shorter. */
export function rangeChunks(startISO: string, endISO: string): DateWindow[] {
  const totalDays = isoDaysBetween(startISO, endISO);
  if (totalDays <= RANGE_CHUNK_DAYS) return [{ startISO, endISO }];
  const chunks: DateWindow[] = [];
  for (let offset = 0; offset < totalDays; offset += RANGE_CHUNK_DAYS) {
    chunks.push({
      startISO: isoDateAddDays(startISO, offset),
      endISO: isoDateAddDays(startISO, Math.min(offset + RANGE_CHUNK_DAYS, totalDays)),
    });
  }
  return chunks;
}

/** The event query for one window; the service takes bare dates as 00:00 UTC and the end as exclusive. */
export function usgsRangeQueryUrl(startISO: string, endISO: string, minMag = 0): string {
  return serviceUrl(BUILD_CONFIG.usgsHost, '/fdsnws/event/1/query', [
    ['format', 'geojson'],
    ['starttime', startISO],
    ['endtime', endISO],
    ['minmagnitude', String(minMag)],
    ['orderby', 'time'],
  ]);
}

/** One window's answers merged: USGS stays the primary catalogue, EMSC adds only the events USGS lacks. */
export function mergeRangeAnswer(usgsBody: unknown, emsc: readonly QuakeFeature[]): QuakeFeature[] {
  return dedupeMergedQuakes(toQuakeFeatures(featuresOf(usgsBody)), emsc);
}

/** The chunks' lists as one, in chunk order. */
export function joinChunkLists(lists: readonly (readonly QuakeFeature[])[]): QuakeFeature[] {
  const out: QuakeFeature[] = [];
  for (const list of lists) for (const f of list) out.push(f);
  return out;
}

/** One request window, merged; rejects when the USGS request fails (EMSC failures only lose the supplement). */
export async function fetchRangeFeaturesSingle(startISO: string, endISO: string, minMag = 0): Promise<QuakeFeature[]> {
  beginLoad();
  try {
    const [usgsBody, emsc] = await Promise.all([
      getServiceJson(usgsRangeQueryUrl(startISO, endISO, minMag), { timeoutMs: RANGE_FETCH_TIMEOUT_MS, fdsnEvents: true }),
      fetchEmscRange(startISO, endISO),
    ]);
    return mergeRangeAnswer(usgsBody, emsc);
  } finally {
    endLoad();
  }
}

/**
 * Any window, chunked, the chunks requested at once and joined in date order. One failed chunk fails the
 * whole window: a partial picture must not pass for the complete one.
 */
export async function fetchRangeFeatures(startISO: string, endISO: string, minMag = 0): Promise<QuakeFeature[]> {
  const chunks = rangeChunks(startISO, endISO);
  if (chunks.length === 1) return fetchRangeFeaturesSingle(startISO, endISO, minMag);
  return joinChunkLists(await Promise.all(chunks.map((c) => fetchRangeFeaturesSingle(c.startISO, c.endISO, minMag))));
}
