import { describe, expect, it } from 'vitest';
import { FEED_KEYS, feedRangeDays, feedUrl, feedWindowDays, isoDayUTC } from './feedCatalog';

process.env.TZ = 'Pacific/Auckland';

describe('feed catalogue', () => {
  it('builds the summary-feed address from the key', () => {
    expect(feedUrl('all_week')).toBe('https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson');
    expect(feedUrl('2.5_day')).toBe('https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/2.5_day.geojson');
  });

  it('gives each preset its trailing days and supplemental window', () => {
    expect(FEED_KEYS.map((k) => [k, feedRangeDays(k), feedWindowDays(k)])).toEqual([
      ['all_day', 1, 1],
      ['2.5_day', 1, 1],
      ['all_week', 7, 7],
      ['2.5_week', 7, 7],
      ['4.5_week', 7, 7],
      ['all_month', 30, 30],
      ['2.5_month', 30, 30],
      ['significant_month', 30, 30],
    ]);
  });

  it('counts an unknown key as a week and gives it no supplement', () => {
    expect(feedRangeDays('all_year')).toBe(7);
    expect(feedWindowDays('all_year')).toBeNull();
    expect(feedWindowDays('day')).toBeNull();
  });
});

describe('isoDayUTC', () => {
  it.each([
    [Date.UTC(2024, 0, 31, 23, 59, 59, 999), '2024-01-31'],
    [Date.UTC(2024, 1, 1, 0, 0, 0), '2024-02-01'],
    [Date.UTC(2024, 1, 29, 12), '2024-02-29'],
    [0, '1970-01-01'],
  ])('%i is %s whatever the local zone', (ms, day) => {
    expect(isoDayUTC(ms)).toBe(day);
    expect(isoDayUTC(new Date(ms))).toBe(day);
  });
});
