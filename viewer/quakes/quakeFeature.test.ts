import { describe, expect, it } from 'vitest';
import {
  formatFeatureCoverage,
  getFeatureMagStats,
  placedDepthKm,
  quakeDepthKm,
  quakeMag,
  quakePlace,
  quakeTime,
  toQuakeFeatures,
  type QuakeFeature,
  type QuakeProperties,
} from './quakeFeature';

function feature(properties: QuakeProperties, coordinates: number[] = [10, 20, 30]): QuakeFeature {
  return { type: 'Feature', properties, geometry: { type: 'Point', coordinates } };
}

describe('reading rules', () => {
  it.each([
    ['absent', undefined, 0],
    ['null', null, 0],
    ['negative', -0.8, -0.8],
    ['present', 6.1, 6.1],
  ])('magnitude %s reads as %d', (_name, mag, expected) => {
    expect(quakeMag(feature(mag === undefined ? {} : { mag }))).toBe(expected);
  });

  it.each([
    ['absent', [1, 2], 0, 0],
    ['negative', [1, 2, -2], 0, 0],
    ['shallow', [1, 2, 10.5], 10.5, 10.5],
    ['exactly 700', [1, 2, 700], 700, 700],
    ['deeper than 700', [1, 2, 735.2], 735.2, 700],
  ])('depth %s: reported %d km, placed at %d km', (_name, coordinates, reported, placed) => {
    const f = feature({}, coordinates);
    expect(quakeDepthKm(f)).toBe(reported);
    expect(placedDepthKm(f)).toBe(placed);
  });

  it('reads a missing time as 0 and a blank place as none', () => {
    expect(quakeTime(feature({ time: null }))).toBe(0);
    expect(quakePlace(feature({ place: '  ' }))).toBeNull();
    expect(quakePlace(feature({}))).toBeNull();
    expect(quakePlace(feature({ place: '<b>14 km SSE</b>' }))).toBe('<b>14 km SSE</b>');
  });

  it('keeps answer elements that have a position, with the members that are read, and skips the rest', () => {
    const read = { mag: 1, place: 'Offshore', time: 5, updated: 6, url: 'https://example.org/q' };
    const good = { ...feature({ ...read, title: 'M 1.0', ids: ',us1,', sig: 12 } as QuakeProperties), id: 'us1' };
    const list = toQuakeFeatures([good, null, { properties: {} }, feature({}, [Number.NaN, 2]), { geometry: { coordinates: [1, 2] } }]);
    expect(list).toStrictEqual([{ ...feature(read), id: 'us1' }]);
  });
});

describe('coverage', () => {
  const features = [feature({ mag: 4.46 }), feature({ mag: null }), feature({}), feature({ mag: -0.5 }), feature({ mag: 6.1 })];

  it('counts only real magnitudes', () => {
    expect(getFeatureMagStats(features)).toEqual({ count: 3, min: -0.5, max: 6.1 });
    expect(getFeatureMagStats([feature({})])).toEqual({ count: 0, min: null, max: null });
  });

  it('writes one line of name=value pairs', () => {
    expect(formatFeatureCoverage('loadFeed:all_week', features, 3, [2.5, 10])).toBe(
      'loadFeed:all_week: fetched=5, displayed=3, magRange=-0.5-6.1, magnitudeFilter=2.5-10.0',
    );
    expect(formatFeatureCoverage('loadDayData:2024-03-05', [], 0, [0, 10])).toBe(
      'loadDayData:2024-03-05: fetched=0, displayed=0, magRange=n/a-n/a, magnitudeFilter=0.0-10.0',
    );
  });
});
