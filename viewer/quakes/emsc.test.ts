import { afterEach, describe, expect, it, vi } from 'vitest';
import { emscFeatureToUsgsShape, emscWindowBounds, fetchEmscRange, fetchEmscWindow } from './emsc';

// A zone west of Greenwich, so that reading a zone-less time as local time would show.
process.env.TZ = 'America/Denver';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const BASE = {
  time: '2024-03-05T10:20:30.4Z',
  mag: 2.3,
  lat: 38.1,
  lon: 22.6,
  depth: 9,
  flynn_region: 'SOUTHERN GREECE',
  lastupdate: '2024-03-05T10:40:00.0Z',
  source_id: '1627384',
};

function event(props: Record<string, unknown>): unknown {
  return { type: 'Feature', geometry: { type: 'Point', coordinates: [0, 0, 0] }, properties: props };
}

describe('emscFeatureToUsgsShape', () => {
  it('reshapes a complete event into the USGS form', () => {
    expect(emscFeatureToUsgsShape(event(BASE))).toEqual({
      type: 'Feature',
      id: 'emsc:1627384',
      properties: {
        mag: 2.3,
        place: 'SOUTHERN GREECE',
        time: Date.UTC(2024, 2, 5, 10, 20, 30, 400),
        updated: Date.UTC(2024, 2, 5, 10, 40),
        url: 'https://www.emsc-csem.org/Earthquake_information/earthquake.php?id=1627384',
        source: 'EMSC',
      },
      geometry: { type: 'Point', coordinates: [22.6, 38.1, 9] },
    });
  });

  it.each([
    ['mag null is M0', { mag: null }, (f: Shape) => f.properties.mag, 0],
    ['numeric text is a number', { mag: '3.1', lat: '-12.5' }, (f: Shape) => [f.properties.mag, f.geometry.coordinates[1]], [3.1, -12.5]],
    ['depth null, text or absent is 0', { depth: 'deep' }, (f: Shape) => f.geometry.coordinates[2], 0],
    ['negative depth is carried as given', { depth: -1.5 }, (f: Shape) => f.geometry.coordinates[2], -1.5],
    ['no region is empty text', { flynn_region: undefined }, (f: Shape) => f.properties.place, ''],
    ['no source id: no link', { source_id: undefined }, (f: Shape) => [f.id, f.properties.url], ['emsc:', null]],
    [
      'a source id cannot add to the link',
      { source_id: '1 2&id=3#x' },
      (f: Shape) => f.properties.url,
      'https://www.emsc-csem.org/Earthquake_information/earthquake.php?id=1%202%26id%3D3%23x',
    ],
    ['unreadable revision time is null', { lastupdate: 'soon' }, (f: Shape) => f.properties.updated, null],
    ['a time without a zone is UTC', { time: '2024-03-05T10:20:30' }, (f: Shape) => f.properties.time, Date.UTC(2024, 2, 5, 10, 20, 30)],
    ['a space-separated time without a zone is UTC', { time: '2024-03-05 10:20:30' }, (f: Shape) => f.properties.time, Date.UTC(2024, 2, 5, 10, 20, 30)],
    ['a space-separated time with a zone keeps it', { time: '2024-03-05 12:20:30+02:00' }, (f: Shape) => f.properties.time, Date.UTC(2024, 2, 5, 10, 20, 30)],
    ['an offset time is honoured', { time: '2024-03-05T12:20:30+02:00' }, (f: Shape) => f.properties.time, Date.UTC(2024, 2, 5, 10, 20, 30)],
  ])('%s', (_name, change, read, expected) => {
    const shaped = emscFeatureToUsgsShape(event({ ...BASE, ...change }));
    expect(shaped).not.toBeNull();
    expect(read(shaped as Shape)).toEqual(expected);
  });

  it.each([
    ['lat absent', { lat: undefined }],
    ['lon non-numeric', { lon: 'east' }],
    ['mag absent', { mag: undefined }],
    ['time absent', { time: undefined }],
    ['time unreadable', { time: 'yesterday' }],
    ['lat empty text', { lat: '' }],
  ])('drops an event with %s', (_name, change) => {
    expect(emscFeatureToUsgsShape(event({ ...BASE, ...change }))).toBeNull();
  });

  it.each([null, 'x', {}, { properties: null }])('drops %j', (raw) => {
    expect(emscFeatureToUsgsShape(raw)).toBeNull();
  });
});

type Shape = NonNullable<ReturnType<typeof emscFeatureToUsgsShape>>;

describe('fetchEmscRange', () => {
  it('asks with format, starttime, endtime in order and keeps only the usable events', async () => {
    const fetchMock = vi.fn(async (_url: string) =>
      Response.json({ type: 'FeatureCollection', features: [event(BASE), event({ ...BASE, lat: undefined }), event({ ...BASE, source_id: '2' })] }),
    );
    vi.stubGlobal('fetch', fetchMock);
    const list = await fetchEmscRange('2024-03-01', '2024-03-08');
    expect(fetchMock.mock.calls[0][0]).toBe(
      'https://www.seismicportal.eu/fdsnws/event/1/query?format=json&starttime=2024-03-01&endtime=2024-03-08',
    );
    expect(list.map((f) => f.id)).toEqual(['emsc:1627384', 'emsc:2']);
  });

  it.each([
    ['an answer without features', async () => Response.json({ type: 'FeatureCollection' })],
    ['204 without a body', async () => new Response(null, { status: 204 })],
    ['200 without a body', async () => new Response('', { status: 200 })],
  ])('reads %s as no events, without a warning', async (_name, impl) => {
    vi.stubGlobal('fetch', impl);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(fetchEmscRange('2024-03-01', '2024-03-02')).resolves.toEqual([]);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['status 503', async () => new Response('busy', { status: 503 }), 'HTTP 503'],
    ['invalid JSON', async () => new Response('<html>'), 'JSON'],
    ['network failure', async () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('resolves empty with a warning on %s', async (_name, impl, reason) => {
    vi.stubGlobal('fetch', impl);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(fetchEmscRange('2024-03-01', '2024-03-02')).resolves.toEqual([]);
    expect(warn).toHaveBeenCalledWith('EMSC supplemental feed unavailable; continuing with USGS only.', expect.any(Error));
    expect(String(warn.mock.calls[0][1])).toContain(reason);
  });

  it('gives up on a silent service after 10 s', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) =>
      new Promise((_ok, fail) => init.signal?.addEventListener('abort', () => fail(new DOMException('aborted', 'AbortError')))),
    );
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    let result: unknown;
    void fetchEmscRange('2024-03-01', '2024-03-02').then((r) => (result = r));
    await vi.advanceTimersByTimeAsync(9_900);
    expect(result).toBeUndefined();
    await vi.advanceTimersByTimeAsync(100);
    expect(result).toEqual([]);
    expect(warn).toHaveBeenCalledOnce();
  });
});

describe('fetchEmscWindow', () => {
  const NOW = Date.UTC(2024, 2, 5, 22, 15, 0);

  it.each([
    ['all_day', '2024-03-04T22:15:00', '2024-03-06'],
    ['4.5_week', '2024-02-27T22:15:00', '2024-03-06'],
    ['significant_month', '2024-02-04T22:15:00', '2024-03-06'],
  ])('%s covers its period up to the end of the current UTC day', (key, startISO, endISO) => {
    expect(emscWindowBounds(key, NOW)).toEqual({ startISO, endISO });
  });

  it('asks nothing for a key without a period', async () => {
    const fetchMock = vi.fn();
    vi.stubGlobal('fetch', fetchMock);
    await expect(fetchEmscWindow('all_year', NOW)).resolves.toEqual([]);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});
