import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dayWindow, fetchDayFeatures, isDayCached, prefetchUpcomingDays } from './dayFetch';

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

  it('prefetches the next two days in the direction of play, skipping days held or running, swallowing failures', async () => {
    const asked = stubUsgs(['2021-07-08']);
    await fetchDayFeatures(new Date(2021, 6, 9));
    prefetchUpcomingDays(new Date(2021, 6, 10, 12), -1);
    prefetchUpcomingDays(new Date(2021, 6, 10, 12), -1);
    await vi.waitFor(() => expect(asked).toHaveLength(2));
    expect(asked).toEqual(['2021-07-09/2021-07-10', '2021-07-08/2021-07-09']);
    // Playback reaching the day shares the running prefetch and sees its failure; nothing was kept.
    await expect(fetchDayFeatures(new Date(2021, 6, 8))).rejects.toThrow('HTTP 500');
    expect(isDayCached(new Date(2021, 6, 8))).toBe(false);
    await expect(fetchDayFeatures(new Date(2021, 6, 8, 20))).rejects.toThrow('HTTP 500');
    expect(asked).toHaveLength(3);
  });
});
