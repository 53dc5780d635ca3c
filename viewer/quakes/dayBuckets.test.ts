import { afterAll, describe, expect, it } from 'vitest';
import { bucketByLocalDay, trailingDaysWindow } from './dayBuckets';
import type { QuakeFeature } from './quakeFeature';

const savedTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = savedTz;
});

function at(id: string, time: number | null): QuakeFeature {
  return { type: 'Feature', id, properties: { mag: 1, time }, geometry: { type: 'Point', coordinates: [0, 0, 0] } };
}

describe('trailingDaysWindow', () => {
  it.each([
    [1, '2024-06-10', '2024-06-11'],
    [7, '2024-06-04', '2024-06-11'],
    [360, '2023-06-17', '2024-06-11'],
  ])('%i days ending today is [%s, %s)', (days, start, end) => {
    process.env.TZ = 'Europe/Berlin';
    const w = trailingDaysWindow(new Date(2024, 5, 10, 16, 45), days);
    expect([w.startISO, w.endISO]).toEqual([start, end]);
    expect(w.last.getHours()).toBe(0);
  });
});

// The window of local dates 10–12 June is fetched from UTC midnight of 10 June up to UTC midnight of 13 June.
describe.each([
  // West of Greenwich the first fetched hours are still 9 June locally and fall out of the trail.
  ['America/Los_Angeles', { early: -1, lateOn10: 0, lastFetched: 2 }],
  // East of Greenwich the last fetched hours are already 13 June locally, past the trail's end.
  ['Asia/Tokyo', { early: 0, lateOn10: 1, lastFetched: -1 }],
])('local-day buckets in %s', (tz, expected) => {
  it('puts each event on its local date, dropping those with no day or no time', () => {
    process.env.TZ = tz;
    const w = trailingDaysWindow(new Date(2024, 5, 12, 9), 3);
    expect([w.startISO, w.endISO]).toEqual(['2024-06-10', '2024-06-13']);
    const features = [
      at('early', Date.UTC(2024, 5, 10, 2)),
      at('lateOn10', Date.UTC(2024, 5, 10, 22)),
      at('lastFetched', Date.UTC(2024, 5, 12, 23, 59)),
      at('noTime', null),
    ];
    const buckets = bucketByLocalDay(features, w.first, 3);
    expect(buckets).toHaveLength(3);
    const dayOf = (id: string) => buckets.findIndex((b) => b.some((f) => f.id === id));
    expect(dayOf('early')).toBe(expected.early);
    expect(dayOf('lateOn10')).toBe(expected.lateOn10);
    expect(dayOf('lastFetched')).toBe(expected.lastFetched);
    expect(dayOf('noTime')).toBe(-1);
  });

  it('finds day edges across a clock change', () => {
    process.env.TZ = tz;
    const first = new Date(2024, 2, 9);
    const buckets = bucketByLocalDay(
      [at('a', new Date(2024, 2, 10, 23, 59).getTime()), at('b', new Date(2024, 2, 11, 0, 0).getTime())],
      first,
      3,
    );
    expect(buckets.map((b) => b.map((f) => f.id))).toEqual([[], ['a'], ['b']]);
  });
});
