// The eight live presets of the USGS real-time summary feeds and the windows they stand for.
import { BUILD_CONFIG } from '../runtime/buildConfig';
import { serviceUrl } from '../runtime/publicServices';

/** The presets in the order the "Time range" list offers them; `all_week` is the default. */
export const FEED_KEYS = [
  'all_day',
  '2.5_day',
  'all_week',
  '2.5_week',
  '4.5_week',
  'all_month',
  '2.5_month',
  'significant_month',
] as const;

export type FeedKey = (typeof FEED_KEYS)[number];

export const DEFAULT_FEED_KEY: FeedKey = 'all_week';

/** Trailing days each preset covers; the timeline and the day-range slider follow it. */
export const FEED_RANGE_DAYS: Readonly<Record<FeedKey, number>> = {
  all_day: 1,
  '2.5_day': 1,
  all_week: 7,
  '2.5_week': 7,
  '4.5_week': 7,
  all_month: 30,
  '2.5_month': 30,
  significant_month: 30,
};

/** Days of a preset's range; a key outside the catalogue counts as a week. */
export function feedRangeDays(key: string): number {
  return (FEED_RANGE_DAYS as Readonly<Record<string, number>>)[key] ?? 7;
}

/**
 * Supplemental window length by the key's period suffix alone: the magnitude class of a preset never
 * narrows the supplement (the magnitude sliders still apply when drawing).
 */
export const FEED_WINDOW_DAYS = { day: 1, week: 7, month: 30 } as const;

/** The supplemental window in days for a feed key, or null when its suffix names no period. */
export function feedWindowDays(key: string): number | null {
  const match = /_(day|week|month)$/.exec(key);
  return match ? FEED_WINDOW_DAYS[match[1] as keyof typeof FEED_WINDOW_DAYS] : null;
}

export function isFeedKey(key: string): key is FeedKey {
  return (FEED_KEYS as readonly string[]).includes(key);
}

export function feedUrl(key: string): string {
  return serviceUrl(BUILD_CONFIG.usgsHost, '/earthquakes/feed/v1.0/summary/' + key + '.geojson');
}

/** The UTC calendar date of a time point, "YYYY-MM-DD". */
export function isoDayUTC(d: Date | number): string {
  return new Date(d).toISOString().slice(0, 10);
}
