import { describe, expect, it } from 'vitest';
import { sequenceOf } from './aftershockSequence';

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
