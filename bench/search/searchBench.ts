// The cost of one keystroke in the place search: every prefix of a set of real queries, as typed, searched
// over the whole gazetteer. Prints JSON: index build time, and per-keystroke median, 95th percentile and
// worst, each over all keystrokes of the warm rounds, and the worst of a first, cold round.
//
//   npx vite-node bench/search/searchBench.ts [places.json, default ../shared/data/places/places.json] [rounds, default 20]
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { buildPlaceIndex } from '../../viewer/search/placeIndex';
import { searchPlaces } from '../../viewer/search/searchPlaces';

const file = process.argv[2] ?? '../shared/data/places/places.json';
const rounds = Number(process.argv[3] ?? 20);

// Latin, Turkish, accented, Cyrillic, Chinese and Devanagari names, short and long, hits and misses.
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
];

const raw: unknown = JSON.parse(readFileSync(file, 'utf8'));
const t0 = performance.now();
const index = buildPlaceIndex(raw);
const buildMs = performance.now() - t0;

const keystrokes = QUERIES.flatMap((q) => Array.from({ length: Array.from(q).length }, (_, i) => Array.from(q).slice(0, i + 1).join('')));
// The first round runs cold, as the first search after opening does; it is reported apart.
let coldWorst = 0;
for (const text of keystrokes) {
  const s = performance.now();
  searchPlaces(index, text);
  coldWorst = Math.max(coldWorst, performance.now() - s);
}
const times: number[] = [];
let hits = 0;
for (let r = 0; r < rounds; r++) {
  for (const text of keystrokes) {
    const s = performance.now();
    hits += searchPlaces(index, text).length;
    times.push(performance.now() - s);
  }
}
times.sort((a, b) => a - b);
const ms = (v: number) => Math.round(v * 1000) / 1000;
console.log(
  JSON.stringify(
    {
      bench: 'search',
      entries: index.all.length,
      buildMs: ms(buildMs),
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
