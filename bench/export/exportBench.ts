// Export of a year: every text writer over a 160,000-event drawn set against a JSON.stringify of the same
// set, measured side by side in one run. The set is built from the recorded USGS answers as the feed reader
// keeps them, with every third event an EMSC one; each run times every case in turn, so a change of machine
// load falls on all of them alike. An export is timed whole: its records made as the writer reads them,
// and the writer. Each case is timed by the wall clock and by the process's CPU time: on a
// machine shared with other work the wall clock also counts the time spent waiting for a core, the CPU time
// does not. Prints JSON: medians of both, the ratio of each export to JSON.stringify by each, output sizes,
// and the machine's load before and after.
//
//   npx vite-node bench/export/exportBench.ts [runs, default 5]
import { readFileSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { toQuakeFeatures, type QuakeFeature } from '../../viewer/quakes/quakeFeature';
import { EXPORT_WRITERS, type TextExportFormat } from '../../viewer/export/exportFormats';
import { toExportRecords } from '../../viewer/export/exportRecord';

const runs = Number(process.argv[2] ?? 5);
const EVENTS = 160_000;
const YEAR_MS = 365 * 86_400_000;
const FIXTURES = [
  'usgs-feed_all_day_2019-01-30.geojson',
  'usgs-fdsn-query_2020-06-03_2020-06-10_m2.5.geojson',
  'usgs-fdsn-query_2020-01-01_2025-01-01_japan_m4.5.geojson',
];
const fixturesDir = resolve(process.env.ORVALIS_FIXTURES_DIR ?? '../shared/fixtures');
const templates = toQuakeFeatures(
  FIXTURES.flatMap((name) => (JSON.parse(readFileSync(join(fixturesDir, name), 'utf8')) as { features: unknown[] }).features),
);

function drawnYear(): QuakeFeature[] {
  const start = Date.UTC(2023, 0, 1);
  return Array.from({ length: EVENTS }, (_, i) => {
    const t = templates[i % templates.length];
    const time = start + Math.floor((i / EVENTS) * YEAR_MS);
    const coordinates = [...t.geometry.coordinates];
    if (i % 3 === 2) {
      const sourceId = String(1_200_000 + i);
      return {
        type: 'Feature',
        id: 'emsc:' + sourceId,
        properties: {
          mag: t.properties.mag,
          place: (t.properties.place ?? '').toUpperCase(),
          time,
          updated: time + 600_000,
          url: 'https://www.emsc-csem.org/Earthquake_information/earthquake.php?id=' + sourceId,
          source: 'EMSC',
        },
        geometry: { type: 'Point', coordinates },
      };
    }
    return { ...t, id: (t.id ?? 'us') + i, properties: { ...t.properties, time, updated: time + 900_000 }, geometry: { type: 'Point', coordinates } };
  });
}

const set = drawnYear();
const formats = Object.keys(EXPORT_WRITERS) as TextExportFormat[];

// An export as the page makes it: the records made one by one as the writer reads them. "records" alone
// shows what making them costs within that.
const cases: Record<string, () => string | number> = {
  'JSON.stringify': () => JSON.stringify(set),
  records: () => {
    let n = 0;
    for (const r of toExportRecords(set)) n += r.time === null ? 0 : 1;
    return n;
  },
  ...Object.fromEntries(formats.map((f) => [f, () => EXPORT_WRITERS[f](toExportRecords(set))])),
};

// Each case starts on a collected heap, so no case pays for collecting what the one before left behind.
setFlagsFromString('--expose-gc');
const collectGarbage = runInNewContext('gc') as () => void;

const wall: Record<string, number[]> = Object.fromEntries(Object.keys(cases).map((k) => [k, []]));
const cpu: Record<string, number[]> = Object.fromEntries(Object.keys(cases).map((k) => [k, []]));
const sizes: Record<string, number> = {};
const loadBefore = loadavg();
// The first round warms the code up and is not counted.
for (let run = -1; run < runs; run++) {
  for (const [name, write] of Object.entries(cases)) {
    collectGarbage();
    const cpu0 = process.cpuUsage();
    const t0 = performance.now();
    const out = write();
    const ms = performance.now() - t0;
    const used = process.cpuUsage(cpu0);
    if (run >= 0) {
      wall[name].push(ms);
      cpu[name].push((used.user + used.system) / 1000);
    }
    if (typeof out === 'string') sizes[name] = out.length;
  }
}
const loadAfter = loadavg();

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const round = (v: number, digits = 1): number => Math.round(v * 10 ** digits) / 10 ** digits;

function summary(times: Record<string, number[]>) {
  const floor = median(times['JSON.stringify']);
  return {
    jsonStringifyMs: round(floor),
    recordsMs: round(median(times.records)),
    ...Object.fromEntries(
      formats.map((f) => {
        const exportMs = median(times[f]);
        return [f, { exportMs: round(exportMs), ratio: round(exportMs / floor, 2) }];
      }),
    ),
  };
}

console.log(
  JSON.stringify(
    {
      bench: 'export',
      events: EVENTS,
      runs,
      cores: availableParallelism(),
      load: { before: loadBefore.map((v) => round(v, 2)), after: loadAfter.map((v) => round(v, 2)) },
      megabytes: Object.fromEntries(Object.entries(sizes).map(([k, v]) => [k, round(v / 1e6)])),
      wall: summary(wall),
      cpu: summary(cpu),
    },
    null,
    2,
  ),
);
