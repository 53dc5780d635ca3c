import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { historicalListFeatures, parseHistoricalQuakes } from './historicalCatalogue';
import { placedDepthKm, quakeMag } from './quakeFeature';

const DATA_DIR = process.env.ORVALIS_DATA_DIR ?? resolve('../shared/data');

describe('the delivered historical catalogue', () => {
  const features = parseHistoricalQuakes(readFileSync(resolve(DATA_DIR, 'historical/historical_quakes.json'), 'utf8'));

  it('lists 200 quakes strongest first, the 1960 Chile quake at the top', () => {
    const listed = historicalListFeatures(features);
    expect(listed).toHaveLength(200);
    const mags = listed.map(quakeMag);
    expect(mags).toEqual([...mags].sort((a, b) => b - a));
    expect(listed[0].properties).toEqual({
      mag: 9.5,
      place: '1960 Great Chilean Earthquake (Valdivia Earthquake)',
      time: -303281320000,
    });
    expect(listed[0].geometry.coordinates).toEqual([-73.407, -38.143, 25]);
    expect(new Date(listed[0].properties.time!).getUTCFullYear()).toBe(1960);
    expect(Math.max(...listed.map((f) => new Date(f.properties.time!).getUTCFullYear()))).toBe(2025);
  });

  it('places the row without a depth at the surface', () => {
    const noDepth = features.filter((f) => f.geometry.coordinates.length === 2);
    expect(noDepth).toHaveLength(1);
    expect(placedDepthKm(noDepth[0])).toBe(0);
  });
});

describe('historical catalogue parsing', () => {
  it('keeps catalogue order and skips rows without a position', () => {
    const text = JSON.stringify({
      v: [
        [0, 1, 2, 10, 8.1, 'First'],
        [5, 'x', 2, 10, 9.9, 'No latitude'],
        [-1000, -3, 4, null, 8.4, null],
      ],
    });
    expect(parseHistoricalQuakes(text).map((f) => [f.properties.mag, f.properties.place, f.geometry.coordinates])).toEqual([
      [8.1, 'First', [2, 1, 10]],
      [8.4, null, [4, -3]],
    ]);
  });

  it('keeps only the first 200 rows for the list', () => {
    const rows = Array.from({ length: 250 }, (_, i) => [i, 0, 0, 10, 9 - i / 1000, `row ${i}`]);
    const listed = historicalListFeatures(parseHistoricalQuakes(JSON.stringify({ v: rows })));
    expect(listed.map((f) => f.properties.place)).toEqual(rows.slice(0, 200).map((r) => r[5]));
  });

  it('gives an empty list for a block without rows and throws on text that is not JSON', () => {
    expect(parseHistoricalQuakes('{}')).toEqual([]);
    expect(() => parseHistoricalQuakes('{"v": [')).toThrow();
  });
});
