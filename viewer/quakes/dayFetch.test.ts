import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { addLocalDays } from '../time/calendar';
import { dayWindow, fetchDayFeatures, isDayCached, PREFETCH_HOLD_MS, prefetchUpcomingDays } from './dayFetch';

const savedTz = process.env.TZ;

beforeEach(() => {
  process.env.TZ = 'America/New_York';
  vi.stubGlobal('document', { getElementById: () => null });
});

afterEach(() => {
  process.env.TZ = savedTz;
  vi.unstubAllGlobals();
});

/** Counts USGS requests per start date; a date in `failing` answers 500. */
function stubUsgs(failing: string[] = []) {
  const asked: string[] = [];
  vi.stubGlobal('fetch', async (input: string) => {
    const url = new URL(input);
    if (!url.hostname.includes('usgs')) return new Response('{"features":[]}');
    const start = url.searchParams.get('starttime') ?? '';
    asked.push(`${start}/${url.searchParams.get('endtime')}`);
    if (failing.includes(start)) return new Response('', { status: 500 });
    const event = { type: 'Feature', id: start, properties: { time: Date.parse(start) }, geometry: { type: 'Point', coordinates: [1, 2, 3] } };
    return new Response(JSON.stringify({ features: [event] }));
  });
  return asked;
}

describe('single days for playback', () => {
  it('asks for one local day as its date up to the next date, also across a clock change', () => {
    expect(dayWindow(new Date(2024, 2, 10, 18, 0))).toEqual({ startISO: '2024-03-10', endISO: '2024-03-11' });
    expect(dayWindow(new Date(2024, 11, 31, 23, 59))).toEqual({ startISO: '2024-12-31', endISO: '2025-01-01' });
  });

  it('shares one request for a day asked twice, then answers from memory', async () => {
    const asked = stubUsgs();
    const day = new Date(2021, 4, 5, 13);
    const [a, b] = await Promise.all([fetchDayFeatures(day), fetchDayFeatures(new Date(2021, 4, 5, 8))]);
    expect(a).toBe(b);
    expect(asked).toEqual(['2021-05-05/2021-05-06']);
    expect(isDayCached(day)).toBe(true);
    await fetchDayFeatures(day);
    expect(asked).toHaveLength(1);
  });

  // 2024-06-20 at noon in New York: that day is not over, 06-19 is (its window ends 06-20 00:00 UTC).
  const NOW = Date.parse('2024-06-20T16:00:00Z');

  it.each([
    ['settled days (2021)', new Date(2021, 6, 10, 12), ['2021-07-09/2021-07-10', '2021-07-08/2021-07-09', '2021-07-07/2021-07-08']],
    ['days the catalogue still revises', new Date(2024, 5, 10, 12), ['2024-06-09/2024-06-10', '2024-06-08/2024-06-09', '2024-06-07/2024-06-08']],
  ])('prefetches the next two days in the direction of play, skipping days held or running, swallowing failures: %s', async (_name, from, asks) => {
    const back = (days: number) => addLocalDays(from, -days);
    const asked = stubUsgs([asks[2].slice(0, 10)]);
    prefetchUpcomingDays(from, -1, NOW);
    prefetchUpcomingDays(from, -1, NOW);
    expect(asked).toEqual(asks.slice(0, 2));
    await vi.waitFor(() => expect([isDayCached(back(1), NOW), isDayCached(back(2), NOW)]).toEqual([true, true]));
    prefetchUpcomingDays(back(1), -1, NOW);
    expect(asked).toEqual(asks);
    // Playback reaching the day shares the running prefetch and sees its failure; nothing was kept.
    await expect(fetchDayFeatures(back(3), NOW)).rejects.toThrow('HTTP 500');
    expect(isDayCached(back(3), NOW)).toBe(false);
    await expect(fetchDayFeatures(back(3), NOW)).rejects.toThrow('HTTP 500');
    expect(asked).toHaveLength(4);
  });

  it.each([
    ['today, not over', new Date(2024, 5, 20, 12), NOW, 2],
    ['a day a millisecond before its window ends', new Date(2024, 3, 10, 9), Date.parse('2024-04-11T00:00:00Z') - 1, 2],
    ['a day just over', new Date(2024, 3, 11, 9), Date.parse('2024-04-12T00:00:00Z'), 2],
    ['a day over for a millisecond less than 30 days', new Date(2024, 3, 12, 9), Date.parse('2024-05-13T00:00:00Z') - 1, 2],
    ['a day over for 30 days', new Date(2024, 3, 13, 9), Date.parse('2024-05-14T00:00:00Z'), 1],
  ])('asks again at every showing of a day the catalogue may still change: %s', async (_name, day, now, requests) => {
    const asked = stubUsgs();
    const first = await fetchDayFeatures(day, now);
    expect(isDayCached(day, now)).toBe(requests === 1);
    const second = await fetchDayFeatures(day, now);
    expect(asked).toHaveLength(requests);
    expect(second).toEqual(first);
  });

  it("lets a recent day's prefetch serve the one showing it was made for, while it is fresh", async () => {
    const asked = stubUsgs();
    const from = new Date(2024, 5, 12, 12);
    prefetchUpcomingDays(from, 1, NOW);
    expect(asked).toEqual(['2024-06-13/2024-06-14', '2024-06-14/2024-06-15']);
    await vi.waitFor(() => expect(isDayCached(new Date(2024, 5, 13), NOW + 1000)).toBe(true));
    const shown = await fetchDayFeatures(new Date(2024, 5, 13), NOW + 1000);
    expect(shown.map((f) => f.id)).toEqual(['2024-06-13']);
    expect(asked).toHaveLength(2);
    expect(isDayCached(new Date(2024, 5, 13), NOW + 1000)).toBe(false);
    await fetchDayFeatures(new Date(2024, 5, 13), NOW + 2000);
    expect(asked).toHaveLength(3);
    // Playback stopped for longer than the hold: the waiting prefetch is asked again.
    expect(isDayCached(new Date(2024, 5, 14), NOW + PREFETCH_HOLD_MS + 1)).toBe(false);
    await fetchDayFeatures(new Date(2024, 5, 14), NOW + PREFETCH_HOLD_MS + 1);
    expect(asked.slice(3)).toEqual(['2024-06-14/2024-06-15']);
  });

  it.each([
    ['from today forward', new Date(2024, 1, 5, 12), 1, Date.parse('2024-02-05T16:00:00Z'), []],
    ['from yesterday forward: today is not over', new Date(2024, 1, 8, 12), 1, Date.parse('2024-02-09T16:00:00Z'), []],
    ['from two days back forward', new Date(2024, 1, 12, 12), 1, Date.parse('2024-02-14T16:00:00Z'), ['2024-02-13/2024-02-14']],
    ['back from 1970-01-02', new Date(1970, 0, 2, 12), -1, NOW, ['1970-01-01/1970-01-02']],
    ['back from 1970-01-01', new Date(1970, 0, 1, 12), -1, NOW, []],
  ] as const)('prefetches no day that is not over or before 1970: %s', (_name, from, direction, now, expected) => {
    const asked = stubUsgs();
    prefetchUpcomingDays(from, direction, now);
    expect(asked).toEqual(expected);
  });
});
