// Merge of a month-sized window (a USGS month and a busy EMSC month): the sorted, binary-searched merge
// against comparing every pair. Run: npx vitest bench --run bench/merge/merge.bench.ts
import { bench, describe } from 'vitest';
import { DUP_DISTANCE_KM, DUP_TIME_WINDOW_MS, dedupeMergedQuakes, quakeDistanceKm } from '../../viewer/quakes/merge';
import type { QuakeFeature } from '../../viewer/quakes/quakeFeature';

const MONTH_MS = 30 * 86_400_000;

let seed = 1;
function rand(): number {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}

function catalogue(prefix: string, n: number, lonSpan: number, latSpan: number): QuakeFeature[] {
  return Array.from({ length: n }, (_, i) => ({
    type: 'Feature' as const,
    id: prefix + i,
    properties: { time: Math.floor(rand() * MONTH_MS), mag: rand() * 6 },
    geometry: { type: 'Point' as const, coordinates: [rand() * lonSpan - lonSpan / 2, rand() * latSpan - latSpan / 2, 10] },
  }));
}

const usgs = catalogue('us', 10_000, 360, 140);
const emsc = catalogue('emsc', 4_000, 40, 30);

function naiveMerge(primary: readonly QuakeFeature[], secondary: readonly QuakeFeature[]): QuakeFeature[] {
  const kept = secondary.filter(
    (s) =>
      !primary.some(
        (p) =>
          Math.abs((p.properties.time ?? 0) - (s.properties.time ?? 0)) <= DUP_TIME_WINDOW_MS &&
          quakeDistanceKm(s.geometry.coordinates[0], s.geometry.coordinates[1], p.geometry.coordinates[0], p.geometry.coordinates[1]) <=
            DUP_DISTANCE_KM,
      ),
  );
  return [...primary, ...kept];
}

describe('merge 10,000 USGS with 4,000 EMSC events', () => {
  bench('sorted with binary search', () => {
    dedupeMergedQuakes(usgs, emsc);
  });
  bench('every pair', () => {
    naiveMerge(usgs, emsc);
  });
});
