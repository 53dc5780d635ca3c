// The EMSC catalogue as a supplement: it carries the small Euro-Mediterranean events that regional
// networks never pass on to USGS. It must never take a USGS load down with it, so every failure here
// ends as an empty list and a console warning, and a stalled service is given up after 10 s.
import { BUILD_CONFIG } from '../runtime/buildConfig';
import { featuresOf, getServiceJson, serviceUrl } from '../runtime/publicServices';
import { feedWindowDays, isoDayUTC } from './feedCatalog';
import type { QuakeFeature } from './quakeFeature';

export const EMSC_FETCH_TIMEOUT_MS = 10_000;

const DAY_MS = 86_400_000;

/** The FDSN event query for a window; bounds are bare dates or full UTC times, as the service takes both. */
export function emscQueryUrl(startISO: string, endISO: string): string {
  return serviceUrl(BUILD_CONFIG.emscHost, '/fdsnws/event/1/query', [
    ['format', 'json'],
    ['starttime', startISO],
    ['endtime', endISO],
  ]);
}

// A year's load makes tens of thousands of these addresses, so the fixed part is joined once.
const EMSC_EVENT_PAGE_BASE = serviceUrl(BUILD_CONFIG.emscEventPageHost, '/Earthquake_information/earthquake.php') + '?id=';

export function emscEventPageUrl(sourceId: string): string {
  return EMSC_EVENT_PAGE_BASE + encodeURIComponent(sourceId);
}

/**
 * Catalogue times are UTC; a stamp written without a zone must not be read as local time, whether its date
 * and time are joined by "T" or by a space.
 */
function parseUtcTime(value: unknown): number {
  if (typeof value !== 'string') return NaN;
  const text = value.trim().replace(/^(\d{4}-\d{2}-\d{2}) +(?=\d)/, '$1T');
  const hasZone = /(?:Z|[+-]\d{2}:?\d{2})$/i.test(text);
  return Date.parse(hasZone || !text.includes('T') ? text : text + 'Z');
}

/** JSON null reads as 0, an absent member or non-numeric text as not-a-number. */
function toNumber(value: unknown): number {
  if (typeof value === 'number') return value;
  if (value === null) return 0;
  return typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
}

/** One EMSC event in the shared quake shape, or null when it has no usable time or position. */
export function emscFeatureToUsgsShape(f: unknown): QuakeFeature | null {
  const raw = f !== null && typeof f === 'object' ? (f as { properties?: unknown }).properties : undefined;
  const p = (raw !== null && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  const time = parseUtcTime(p.time);
  const mag = toNumber(p.mag);
  const lat = toNumber(p.lat);
  const lon = toNumber(p.lon);
  if (![time, mag, lat, lon].every(Number.isFinite)) return null;
  const depth = toNumber(p.depth);
  const updated = parseUtcTime(p.lastupdate);
  const sourceId = typeof p.source_id === 'string' || typeof p.source_id === 'number' ? String(p.source_id) : '';
  return {
    type: 'Feature',
    id: 'emsc:' + sourceId,
    properties: {
      mag,
      place: typeof p.flynn_region === 'string' ? p.flynn_region : '',
      time,
      updated: Number.isFinite(updated) ? updated : null,
      url: sourceId === '' ? null : emscEventPageUrl(sourceId),
      source: 'EMSC',
    },
    geometry: { type: 'Point', coordinates: [lon, lat, Number.isFinite(depth) ? depth : 0] },
  };
}

/** The usable events of an EMSC answer, in the shared quake shape. */
export function emscFeaturesOf(body: unknown): QuakeFeature[] {
  const out: QuakeFeature[] = [];
  for (const raw of featuresOf(body)) {
    const f = emscFeatureToUsgsShape(raw);
    if (f !== null) out.push(f);
  }
  return out;
}

/** EMSC events of [startISO, endISO); never rejects: any failure is an empty supplement. */
export async function fetchEmscRange(startISO: string, endISO: string): Promise<QuakeFeature[]> {
  try {
    return emscFeaturesOf(await getServiceJson(emscQueryUrl(startISO, endISO), { timeoutMs: EMSC_FETCH_TIMEOUT_MS, fdsnEvents: true }));
  } catch (err) {
    console.warn('EMSC supplemental feed unavailable; continuing with USGS only.', err);
    return [];
  }
}

/**
 * Bounds of a live preset's supplement. The start is sent as a full UTC time exactly N days back, so
 * the supplement spans the same period as the USGS preset instead of reaching up to a day further
 * into the past. The end is the bare date of tomorrow (UTC): a bare date means 00:00 UTC, so today's
 * date would cut off everything since midnight, while tomorrow's takes in the whole current UTC day
 * even when the service's clock runs slightly ahead of ours.
 */
export function emscWindowBounds(feedKey: string, now: number): { startISO: string; endISO: string } | null {
  const days = feedWindowDays(feedKey);
  if (days === null) return null;
  return {
    startISO: new Date(now - days * DAY_MS).toISOString().slice(0, 19),
    endISO: isoDayUTC(now + DAY_MS),
  };
}

/** The supplement for a live preset, ending now; keys without a known period get none. */
export function fetchEmscWindow(feedKey: string, now: number = Date.now()): Promise<QuakeFeature[]> {
  const bounds = emscWindowBounds(feedKey, now);
  return bounds === null ? Promise.resolve([]) : fetchEmscRange(bounds.startISO, bounds.endISO);
}
