import { afterEach, describe, expect, it, vi } from 'vitest';
import { aftershockWindow } from './aftershockMath';
import { fetchAftershockSequence, sequenceOf } from './aftershockSequence';

afterEach(() => {
  vi.unstubAllGlobals();
});

const MAIN = { lat: 37.4874, lon: 137.271, mag: 7.5, depth: 10, time: 1_704_093_009_476, place: 'Noto Peninsula, Japan' };

function event(id: string, dt: number, lat = MAIN.lat, lon = MAIN.lon) {
  return { type: 'Feature', id, properties: { mag: 3, time: MAIN.time + dt }, geometry: { type: 'Point', coordinates: [lon, lat, 10] } };
}

describe('sequenceOf', () => {
  it('sorts the answer into time order and keeps the mainshock once', () => {
    const seq = sequenceOf({ features: [event('late', 5 * 86_400_000), event('main', 0), event('early', 3_600_000)] }, MAIN);
    expect(seq.map((f) => f.id)).toEqual(['main', 'early', 'late']);
  });

  it.each([
    ['an empty answer', { features: [] }, [undefined]],
    ['an answer without a features member', {}, [undefined]],
    // 5 minutes off, or 300 km away: another event, not the mainshock.
    ['an answer lacking the mainshock', { features: [event('later', 300_000), event('far', 30_000, 40.2, 137.3)] }, [undefined, 'far', 'later']],
  ])('adds the mainshock to %s', (_name, answer, ids) => {
    const seq = sequenceOf(answer, MAIN);
    expect(seq.map((f) => f.id)).toEqual(ids);
    expect(seq[0].properties).toMatchObject({ mag: 7.5, time: MAIN.time, place: 'Noto Peninsula, Japan' });
  });

  it('refuses an answer that is not a catalogue', () => {
    expect(() => sequenceOf([1, 2], MAIN)).toThrow('answer is not a JSON object');
  });
});

describe('fetchAftershockSequence', () => {
  const window = aftershockWindow(MAIN.time, MAIN.time + 40 * 86_400_000);

  it.each([
    ['204 without a body', 204, null, [undefined]],
    ['200 without a body', 200, '', [undefined]],
    ['events', 200, JSON.stringify({ features: [event('early', 3_600_000), event('main', 0)] }), ['main', 'early']],
  ])('reads an answer of %s', async (_name, status, body, ids) => {
    vi.stubGlobal('fetch', async () => new Response(body, { status }));
    const seq = await fetchAftershockSequence(MAIN, 200, window);
    expect(seq.map((f) => f.id)).toEqual(ids);
  });

  it.each([
    ['a failed request', 503, 'busy', 'HTTP 503'],
    ['an answer that is not a catalogue', 200, '[1,2]', 'answer is not a JSON object'],
  ])('fails on %s', async (_name, status, body, message) => {
    vi.stubGlobal('fetch', async () => new Response(body, { status }));
    await expect(fetchAftershockSequence(MAIN, 200, window)).rejects.toThrow(message);
  });
});
