import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pendingLoadCount } from '../runtime/loadingIndicator';
import {
  fetchRangeFeatures,
  rangeChunks,
  RANGE_FETCH_TIMEOUT_MS,
  usgsRangeQueryUrl,
} from './rangeQuery';

const EMSC_FIXTURE = readFileSync(new URL('../../tests/fixtures/emsc-query_2019-01-30_small.json', import.meta.url), 'utf8');

beforeEach(() => {
  vi.stubGlobal('document', { getElementById: () => null });
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('rangeChunks', () => {
  it.each([
    ['one day', '2024-06-10', '2024-06-11', [['2024-06-10', '2024-06-11']]],
    ['25 days in one request', '2024-01-01', '2024-01-26', [['2024-01-01', '2024-01-26']]],
    ['26 days as 25 + 1', '2024-01-01', '2024-01-27', [['2024-01-01', '2024-01-26'], ['2024-01-26', '2024-01-27']]],
  ])('%s', (_name, start, end, expected) => {
    expect(rangeChunks(start, end).map((c) => [c.startISO, c.endISO])).toEqual(expected);
  });

  it.each([
    ['360 days', '2024-01-05', '2024-12-30', 15, 10],
    ['a 365-day year', '2023-01-01', '2024-01-01', 15, 15],
    ['a leap year', '2024-01-01', '2025-01-01', 15, 16],
  ])('%s: %i chunks, the last of %i days, contiguous and complete', (_name, start, end, count, lastDays) => {
    const chunks = rangeChunks(start, end);
    expect(chunks).toHaveLength(count);
    expect(chunks[0].startISO).toBe(start);
    expect(chunks[count - 1].endISO).toBe(end);
    for (let i = 1; i < count; i++) expect(chunks[i].startISO).toBe(chunks[i - 1].endISO);
    const last = chunks[count - 1];
    expect((Date.parse(last.endISO) - Date.parse(last.startISO)) / 86_400_000).toBe(lastDays);
  });
});

type Answer = { status: number; body: string } | 'hang';

/** Routes every request by service; records the addresses asked for. */
function stubServices(usgs: (url: URL) => Answer, emsc: (url: URL) => Answer = () => ({ status: 200, body: '{"features":[]}' })) {
  const asked: string[] = [];
  vi.stubGlobal('fetch', (input: string, init: RequestInit) => {
    asked.push(input);
    const url = new URL(input);
    const answer = url.hostname.includes('usgs') ? usgs(url) : emsc(url);
    if (answer === 'hang') {
      return new Promise((_ok, fail) => init.signal?.addEventListener('abort', () => fail(new DOMException('aborted', 'AbortError'))));
    }
    return Promise.resolve(new Response(answer.status === 204 ? null : answer.body, { status: answer.status }));
  });
  return asked;
}

function usgsEvent(id: string, time: number, lon: number, lat: number) {
  return { type: 'Feature', id, properties: { mag: 2, place: id, time, url: null }, geometry: { type: 'Point', coordinates: [lon, lat, 10] } };
}

describe('fetchRangeFeatures', () => {
  it.each([
    ['a week', '2024-06-03', '2024-06-10', ['2024-06-03/2024-06-10']],
    ['a month', '2024-02-01', '2024-03-01', ['2024-02-01/2024-02-26', '2024-02-26/2024-03-01']],
  ])('asks for %s with every magnitude, each chunk also from EMSC', async (_name, start, end, windows) => {
    const asked = stubServices(() => ({ status: 200, body: '{"features":[]}' }));
    await fetchRangeFeatures(start, end);
    const expected = windows.flatMap((w) => {
      const [s, e] = w.split('/');
      return [
        `https://earthquake.usgs.gov/fdsnws/event/1/query?format=geojson&starttime=${s}&endtime=${e}&minmagnitude=0&orderby=time`,
        `https://www.seismicportal.eu/fdsnws/event/1/query?format=json&starttime=${s}&endtime=${e}`,
      ];
    });
    expect(asked.sort()).toEqual(expected.sort());
  });

  it('asks for a year in 15 USGS and 15 EMSC requests at once, joined in date order', async () => {
    const asked = stubServices((url) => {
      const start = url.searchParams.get('starttime') ?? '';
      return { status: 200, body: JSON.stringify({ features: [usgsEvent(start, Date.parse(start) + 3600_000, 10, 10)] }) };
    });
    const features = await fetchRangeFeatures('2023-01-01', '2024-01-01');
    expect(asked.filter((u) => u.includes('usgs'))).toHaveLength(15);
    expect(asked.filter((u) => u.includes('seismicportal'))).toHaveLength(15);
    expect(usgsRangeQueryUrl('2023-12-17', '2024-01-01')).toBe(
      'https://earthquake.usgs.gov/fdsnws/event/1/query?format=geojson&starttime=2023-12-17&endtime=2024-01-01&minmagnitude=0&orderby=time',
    );
    expect(asked).toContain(usgsRangeQueryUrl('2023-12-17', '2024-01-01'));
    expect(features.map((f) => f.id)).toEqual(rangeChunks('2023-01-01', '2024-01-01').map((c) => c.startISO));
  });

  it('merges each chunk with the EMSC events of its window, dropping the ones USGS has', async () => {
    // The Chilean event of the EMSC answer is also in the USGS answer, 20 s and a few km apart.
    stubServices(
      () => ({ status: 200, body: JSON.stringify({ features: [usgsEvent('us1', Date.UTC(2019, 0, 30, 7, 45, 10), -70.75, -25.95)] }) }),
      () => ({ status: 200, body: EMSC_FIXTURE }),
    );
    const features = await fetchRangeFeatures('2019-01-30', '2019-01-31');
    expect(features[0].id).toBe('us1');
    // The Chilean duplicate is dropped; so is the Turkish event, which has no latitude.
    expect(features.slice(1).map((f) => f.properties.place)).toEqual(['GREECE', 'NORTHERN ITALY']);
  });

  it('reads an answer of 0 events as an empty window, and keeps going without EMSC', async () => {
    stubServices(() => ({ status: 200, body: '{"type":"FeatureCollection","features":[]}' }), () => ({ status: 503, body: '' }));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(fetchRangeFeatures('2024-01-01', '2024-03-01')).resolves.toEqual([]);
    expect(pendingLoadCount()).toBe(0);
  });

  const USGS_ONE = { status: 200, body: JSON.stringify({ features: [usgsEvent('us1', Date.UTC(2019, 0, 30, 3), 150, 40)] }) };
  it.each([
    ['both 204', { status: 204, body: '' }, { status: 204, body: '' }, []],
    ['both 200 without a body', { status: 200, body: '' }, { status: 200, body: '' }, []],
    ['USGS events, EMSC 204', USGS_ONE, { status: 204, body: '' }, ['us1']],
    ['USGS 204, EMSC events', { status: 204, body: '' }, { status: 200, body: EMSC_FIXTURE }, ['NEAR COAST OF NORTHERN CHILE', 'GREECE', 'NORTHERN ITALY']],
  ])('reads a service answering no events with no body as an empty catalogue: %s', async (_name, usgs, emsc, places) => {
    stubServices(() => usgs, () => emsc);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const features = await fetchRangeFeatures('2019-01-30', '2019-01-31');
    expect(features.map((f) => f.properties.place)).toEqual(places);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['a chunk answering 500', { status: 500, body: 'oops' }, 'HTTP 500'],
    ['too many events', { status: 400, body: 'Error 400: too many events' }, 'HTTP 400'],
    ['a request too large', { status: 413, body: '' }, 'HTTP 413'],
    ['a body that is not JSON', { status: 200, body: 'eqfeed_callback({"features":[]});' }, 'JSON'],
  ])('fails the whole window on %s', async (_name, bad, message) => {
    stubServices((url) => (url.searchParams.get('starttime') === '2023-05-31' ? bad : { status: 200, body: '{"features":[]}' }));
    await expect(fetchRangeFeatures('2023-01-01', '2024-01-01')).rejects.toThrow(message);
    await vi.waitFor(() => expect(pendingLoadCount()).toBe(0));
  });

  it('gives up a chunk that never answers and fails the window', async () => {
    vi.useFakeTimers();
    stubServices((url) => (url.searchParams.get('starttime') === '2023-01-26' ? 'hang' : { status: 200, body: '{"features":[]}' }));
    const result = fetchRangeFeatures('2023-01-01', '2023-03-01');
    const settled = expect(result).rejects.toThrow(`no answer within ${RANGE_FETCH_TIMEOUT_MS} ms`);
    await vi.advanceTimersByTimeAsync(RANGE_FETCH_TIMEOUT_MS - 1);
    expect(pendingLoadCount()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    await settled;
    expect(pendingLoadCount()).toBe(0);
  });
});
