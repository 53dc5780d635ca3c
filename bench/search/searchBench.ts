// The cost of the place search: loading the gazetteer with its aliases, and one keystroke. Every prefix of a
// set of real queries, as typed, is searched over the whole gazetteer. Prints JSON: the file's parse time and
// the index build (the first build, as the page does it once, and the median of the builds after it), and
// per-keystroke median, 95th percentile and worst, each over all keystrokes of the warm rounds, and the worst
// of a first, cold round.
//
//   npx vite-node bench/search/searchBench.ts [places.json, default $ORVALIS_DATA_DIR or ../shared/data] [rounds, default 20]
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { readAliases } from '../../viewer/search/placeAliases';
import aliasFile from '../../viewer/search/placeAliases.json';
import { buildPlaceIndex, type PlaceIndex } from '../../viewer/search/placeIndex';
import { searchPlaces } from '../../viewer/search/searchPlaces';

const file = process.argv[2] ?? resolve(process.env.ORVALIS_DATA_DIR ?? '../shared/data', 'places/places.json');
const rounds = Number(process.argv[3] ?? 20);
const BUILDS = 7;

// Latin, Turkish, accented, Cyrillic, Chinese (both scripts) and Devanagari names, short and long, hits and
// misses, an alias, and typing slips that only the one-edit pass finds.
const QUERIES = [
  'istanbul',
  'İSTANBUL',
  'san francisco',
  'são paulo',
  'tokyo',
  'new york',
  'los angeles',
  'mexico city',
  'kahramanmaraş',
  'christchurch',
  'москва',
  '東京',
  'इस्तांबुल',
  'a',
  'zzzzqx',
  'port-au-prince',
  'usa',
  'nwe york',
  'berln',
];

const ms = (v: number) => Math.round(v * 1000) / 1000;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];

const text = readFileSync(file, 'utf8');
let t0 = performance.now();
const raw: unknown = JSON.parse(text);
const parseMs = performance.now() - t0;

const buildTimes: number[] = [];
let index: PlaceIndex | null = null;
for (let b = 0; b < BUILDS; b++) {
  t0 = performance.now();
  index = buildPlaceIndex(raw, readAliases(aliasFile));
  buildTimes.push(performance.now() - t0);
}
const built = index as PlaceIndex;

const keystrokes = QUERIES.flatMap((q) => Array.from({ length: Array.from(q).length }, (_, i) => Array.from(q).slice(0, i + 1).join('')));
// The first round runs cold, as the first search after opening does; it is reported apart.
let coldWorst = 0;
for (const typed of keystrokes) {
  const s = performance.now();
  searchPlaces(built, typed);
  coldWorst = Math.max(coldWorst, performance.now() - s);
}
const times: number[] = [];
let hits = 0;
for (let r = 0; r < rounds; r++) {
  for (const typed of keystrokes) {
    const s = performance.now();
    hits += searchPlaces(built, typed).length;
    times.push(performance.now() - s);
  }
}
times.sort((a, b) => a - b);
console.log(
  JSON.stringify(
    {
      bench: 'search',
      entries: built.all.length,
      parseMs: ms(parseMs),
      firstBuildMs: ms(buildTimes[0]),
      medianRebuildMs: ms(median(buildTimes.slice(1))),
      keystrokes: keystrokes.length,
      coldRoundWorstMs: ms(coldWorst),
      rounds,
      medianMs: ms(times[times.length >> 1]),
      p95Ms: ms(times[Math.floor(times.length * 0.95)]),
      worstMs: ms(times[times.length - 1]),
      frameMs: ms(1000 / 60),
      hitsPerRound: hits / rounds,
    },
    null,
    2,
  ),
);
