// Merge of a month-sized window, 20,000 USGS and 5,000 EMSC events: dedupeMergedQuakes (sorted by time,
// binary-searched) against comparing every pair. Prints JSON: median time of each and their ratio.
//
//   npx vite-node bench/merge/mergeBench.ts [runs, default 5]
import { performance } from 'node:perf_hooks';
import { DUP_DISTANCE_KM, DUP_TIME_WINDOW_MS, dedupeMergedQuakes, quakeDistanceKm } from '../../viewer/quakes/merge';
import type { QuakeFeature } from '../../viewer/quakes/quakeFeature';

const runs = Number(process.argv[2] ?? 5);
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

const usgs = catalogue('us', 20_000, 360, 140);
// EMSC's catalogue is densest around Europe and the Mediterranean; every tenth event repeats a USGS one.
const emsc = catalogue('emsc', 5_000, 40, 30).map((f, i) => (i % 10 === 0 ? { ...usgs[i], id: 'emsc-dup' + i } : f));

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

function medianMs(run: () => QuakeFeature[]): { medianMs: number; merged: number } {
  const times: number[] = [];
  let merged = 0;
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    merged = run().length;
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return { medianMs: Math.round(times[times.length >> 1] * 100) / 100, merged };
}

const sorted = medianMs(() => dedupeMergedQuakes(usgs, emsc));
const allPairs = medianMs(() => naiveMerge(usgs, emsc));
if (sorted.merged !== allPairs.merged) throw new Error(`the two merges disagree: ${sorted.merged} against ${allPairs.merged} events`);
console.log(
  JSON.stringify({ bench: 'merge', usgs: usgs.length, emsc: emsc.length, runs, sorted, allPairs, ratio: Math.round((allPairs.medianMs / sorted.medianMs) * 10) / 10 }, null, 2),
);
