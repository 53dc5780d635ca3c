// The range benchmark's side of the page: synthesised service answers for a window, fed chunk by chunk
// through the range loader's own processing (parse, reshape, merge, join) and marker build, the frames
// drawn afterwards, and playback steps from the day cache.
import { fetchDayFeatures } from '../../viewer/quakes/dayFetch';
import { emscFeaturesOf } from '../../viewer/quakes/emsc';
import { buildQuakesInSlices, clearQuakes, updateQuakeFacing } from '../../viewer/quakes/markers';
import { setAllFeatures } from '../../viewer/quakes/allFeatures';
import type { QuakeFeature } from '../../viewer/quakes/quakeFeature';
import { joinChunkLists, mergeRangeAnswer, rangeChunks } from '../../viewer/quakes/rangeQuery';
import { pushDayToTrail, redrawDayTrailPaced, resetDayTrail } from '../../viewer/quakes/dayTrail';
import { storeDayTrailLength } from '../../viewer/runtime/settings';
import { nextTask, WorkPacer } from '../../viewer/runtime/workPacer';
import { renderer, renderScene } from '../../viewer/runtime/scene';
import { addLocalDays, DAY_MS, isoDateToUtcMs } from '../../viewer/time/calendar';
import { loadDayData } from '../../viewer/time/dayView';

interface UsgsFeature {
  type: 'Feature';
  id: string;
  properties: Record<string, unknown> & { mag: number | null; time: number; place: string | null };
  geometry: { type: 'Point'; coordinates: number[] };
}

/** Deterministic pseudo-random numbers, so both cases of a run and every run see the same events. */
function makeRandom(seed: number): () => number {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) % 2147483648;
    return s / 2147483648;
  };
}

/** Real events whose fields are drawn independently: shape and sizes from the catalogue, values mixed. */
interface Pools {
  templates: UsgsFeature[];
  /** Magnitudes of the every-magnitude feed: the real share of small events. */
  mags: (number | null)[];
}

let _pools: Pools | null = null;

function setFixtures(texts: string[]): number {
  const templates: UsgsFeature[] = [];
  const mags: (number | null)[] = [];
  texts.forEach((text, i) => {
    const features = (JSON.parse(text) as { features: UsgsFeature[] }).features;
    templates.push(...features);
    // The first text is the every-magnitude feed.
    if (i === 0) mags.push(...features.map((f) => f.properties.mag));
  });
  _pools = { templates, mags };
  return templates.length;
}

function usgsAnswer(startMs: number, endMs: number, count: number, rand: () => number, serial: { n: number }): { text: string; events: UsgsFeature[] } {
  if (!_pools) throw new Error('no fixtures');
  const { templates, mags } = _pools;
  const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)];
  const events: UsgsFeature[] = [];
  for (let i = 0; i < count; i++) {
    const shape = pick(templates);
    const where = pick(templates).geometry.coordinates;
    const mag = pick(mags);
    const place = pick(templates).properties.place;
    const net = String(shape.properties.net ?? 'us');
    const code = String(7_000_000 + serial.n++);
    const id = net + code;
    const time = Math.floor(startMs + rand() * (endMs - startMs));
    events.push({
      type: 'Feature',
      properties: {
        ...shape.properties,
        mag,
        place,
        time,
        updated: time + Math.floor(rand() * 3_600_000),
        url: `https://earthquake.usgs.gov/earthquakes/eventpage/${id}`,
        detail: `https://earthquake.usgs.gov/fdsnws/event/1/query?eventid=${id}&format=geojson`,
        code,
        ids: `,${id},`,
        title: `M ${mag === null ? '?' : mag.toFixed(1)} - ${place ?? ''}`,
      },
      geometry: {
        type: 'Point',
        coordinates: [
          Math.max(-180, Math.min(180, (where[0] ?? 0) + (rand() - 0.5) * 0.6)),
          Math.max(-90, Math.min(90, (where[1] ?? 0) + (rand() - 0.5) * 0.6)),
          pick(templates).geometry.coordinates[2] ?? 10,
        ],
      },
      id,
    });
  }
  // The service orders by time, newest first.
  events.sort((a, b) => b.properties.time - a.properties.time);
  return { text: JSON.stringify({ type: 'FeatureCollection', metadata: { status: 200, count }, features: events }), events };
}

/** EMSC's answer for the same window: a share are USGS events again, seconds and kilometres apart. */
function emscAnswer(usgs: readonly UsgsFeature[], startMs: number, endMs: number, count: number, rand: () => number, serial: { n: number }): string {
  const regions = ['GREECE', 'WESTERN TURKEY', 'CENTRAL ITALY', 'NORTHERN CHILE', 'SOUTHERN CALIFORNIA', 'CRETE, GREECE', 'PYRENEES'];
  const features = [];
  for (let i = 0; i < count; i++) {
    const dup = usgs.length > 0 && rand() < 0.3 ? usgs[Math.floor(rand() * usgs.length)] : null;
    const time = dup ? dup.properties.time + Math.floor((rand() - 0.5) * 40_000) : Math.floor(startMs + rand() * (endMs - startMs));
    const lat = dup ? (dup.geometry.coordinates[1] ?? 0) + (rand() - 0.5) * 0.2 : 30 + rand() * 20;
    const lon = dup ? (dup.geometry.coordinates[0] ?? 0) + (rand() - 0.5) * 0.2 : -10 + rand() * 45;
    const depth = Math.round(rand() * 300) / 10 + 2;
    const unid = `20230101_${String(serial.n++).padStart(7, '0')}`;
    features.push({
      geometry: { type: 'Point', coordinates: [lon, lat, -depth] },
      type: 'Feature',
      id: unid,
      properties: {
        source_id: String(1_000_000 + serial.n),
        source_catalog: 'EMSC-RTS',
        lastupdate: new Date(time + 600_000).toISOString(),
        time: new Date(time).toISOString(),
        flynn_region: regions[Math.floor(rand() * regions.length)],
        lat,
        lon,
        depth,
        evtype: 'ke',
        auth: 'EMSC',
        mag: Math.round((dup?.properties.mag ?? rand() * 4) * 10) / 10,
        magtype: 'ml',
        unid,
      },
    });
  }
  return JSON.stringify({ type: 'FeatureCollection', metadata: { count }, features });
}

interface Chunk {
  usgs: string;
  emsc: string;
}

let _chunks: Chunk[] = [];
let _lists: QuakeFeature[][] = [];
let _joined: QuakeFeature[] = [];

/** The answers of a window as the range loader would fetch them; returns their sizes. */
function synthesise(startISO: string, endISO: string, usgsPerDay: number, emscPerDay: number): { chunks: number; usgsEvents: number; emscEvents: number; megabytes: number } {
  const rand = makeRandom(11);
  const serial = { n: 0 };
  _chunks = rangeChunks(startISO, endISO).map((w) => {
    const startMs = isoDateToUtcMs(w.startISO);
    const endMs = isoDateToUtcMs(w.endISO);
    const days = (endMs - startMs) / DAY_MS;
    const usgs = usgsAnswer(startMs, endMs, Math.round(days * usgsPerDay), rand, serial);
    return { usgs: usgs.text, emsc: emscAnswer(usgs.events, startMs, endMs, Math.round(days * emscPerDay), rand, serial) };
  });
  const count = (text: string): number => (JSON.parse(text) as { features: unknown[] }).features.length;
  return {
    chunks: _chunks.length,
    usgsEvents: _chunks.reduce((n, c) => n + count(c.usgs), 0),
    emscEvents: _chunks.reduce((n, c) => n + count(c.emsc), 0),
    megabytes: Math.round(_chunks.reduce((n, c) => n + c.usgs.length + c.emsc.length, 0) / 1e5) / 10,
  };
}

/** The floor: nothing but parsing the same answers. */
function parseFloor(): number {
  const t0 = performance.now();
  for (const c of _chunks) {
    JSON.parse(c.usgs);
    JSON.parse(c.emsc);
  }
  return performance.now() - t0;
}

function startProcessing(): void {
  _lists = [];
  _joined = [];
  clearQuakes();
}

/** One chunk as its two answers arrive: parse both, reshape EMSC, merge; the parse timed on its own. */
function processChunk(i: number): { ms: number; parseMs: number } {
  const c = _chunks[i];
  const t0 = performance.now();
  const usgsBody: unknown = JSON.parse(c.usgs);
  const emscBody: unknown = JSON.parse(c.emsc);
  const t1 = performance.now();
  _lists.push(mergeRangeAnswer(usgsBody, emscFeaturesOf(emscBody)));
  return { ms: performance.now() - t0, parseMs: t1 - t0 };
}

/**
 * The end of the load: the chunks joined, the set stored and drawn in slices as the range loader draws it.
 * Each run of work is timed from its start to the pause that ends it, so the build's figure leaves out what
 * the page does in between (frames, mostly); the wall time includes it.
 */
async function finishProcessing(): Promise<{ joinMs: number; build: PacedRuns; merged: number; drawn: number }> {
  const t0 = performance.now();
  _joined = joinChunkLists(_lists);
  _lists = [];
  setAllFeatures(_joined);
  const t1 = performance.now();
  const runs = pacedRuns();
  const drawn = await buildQuakesInSlices(_joined, runs.pacer);
  const build = runs.done();
  return { joinMs: t1 - t0, build, merged: _joined.length, drawn: drawn?.length ?? 0 };
}

/** A paced piece of work: its runs of work between pauses, and the time from its start to its end. */
interface PacedRuns {
  workMs: number;
  runs: number;
  longestRunMs: number;
  wallMs: number;
}

/** A pacer that times each run of work from its start to the pause that ends it. */
function pacedRuns(): { pacer: WorkPacer; done: () => PacedRuns } {
  const start = performance.now();
  const runMs: number[] = [];
  let runStart = start;
  const pacer = new WorkPacer(async () => {
    runMs.push(performance.now() - runStart);
    await nextTask();
    runStart = performance.now();
  });
  return {
    pacer,
    done() {
      runMs.push(performance.now() - runStart);
      return { workMs: runMs.reduce((a, b) => a + b, 0), runs: runMs.length, longestRunMs: Math.max(...runMs), wallMs: performance.now() - start };
    },
  };
}

const _pixel = new Uint8Array(4);

/**
 * The first frame after the build (it uploads the new vertex data), then `count` frames, in milliseconds: facing
 * pass and render, GPU finished.
 */
function frames(count: number): { firstMs: number; times: number[] } {
  const frame = (): number => {
    const t0 = performance.now();
    updateQuakeFacing();
    renderScene();
    const gl = renderer?.getContext();
    gl?.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, _pixel);
    return performance.now() - t0;
  };
  const firstMs = frame();
  const times: number[] = [];
  for (let i = 0; i < count; i++) times.push(frame());
  return { firstMs, times };
}

function release(): void {
  _chunks = [];
  _lists = [];
  _joined = [];
  clearQuakes();
  setAllFeatures([]);
}

/**
 * Day-by-day playback over cached days: `trailDays` days already on the trail, then `steps` steps of
 * the real day view, each timed from its start until its day is drawn. The days are put in the cache
 * through the real fetch path, answered from memory.
 */
async function playbackSteps(
  trailDays: number,
  steps: number,
  usgsPerDay: number,
  emscPerDay: number,
): Promise<{ stepMs: number[]; trail: PacedRuns; trailEvents: number }> {
  const rand = makeRandom(23);
  const serial = { n: 0 };
  const first = new Date(2023, 0, 1);
  const days = trailDays + steps;
  const answers = new Map<string, string>();
  const realFetch = window.fetch;
  window.fetch = (input: RequestInfo | URL): Promise<Response> => {
    const url = new URL(String(input));
    const start = url.searchParams.get('starttime') ?? '';
    const end = url.searchParams.get('endtime') ?? '';
    const key = `${url.hostname}|${start}`;
    let text = answers.get(key);
    if (text === undefined) {
      const usgs = usgsAnswer(isoDateToUtcMs(start), isoDateToUtcMs(end), usgsPerDay, rand, serial);
      answers.set(`earthquake.usgs.gov|${start}`, usgs.text);
      answers.set(`www.seismicportal.eu|${start}`, emscAnswer(usgs.events, isoDateToUtcMs(start), isoDateToUtcMs(end), emscPerDay, rand, serial));
      text = answers.get(key) ?? '';
    }
    return Promise.resolve(new Response(text, { status: 200 }));
  };
  try {
    const lists: (readonly QuakeFeature[])[] = [];
    for (let i = 0; i < days; i++) lists.push(await fetchDayFeatures(addLocalDays(first, i)));
    answers.clear();
    storeDayTrailLength(Math.max(trailDays, 1));
    resetDayTrail();
    for (let i = 0; i < trailDays; i++) pushDayToTrail(addLocalDays(first, i), lists[i]);
    // As the day-range slider draws it.
    const trailRuns = pacedRuns();
    await redrawDayTrailPaced(trailRuns.pacer);
    const trail = trailRuns.done();
    const stepMs: number[] = [];
    for (let i = trailDays; i < days; i++) {
      const t0 = performance.now();
      await loadDayData(addLocalDays(first, i), 0);
      stepMs.push(performance.now() - t0);
    }
    return { stepMs, trail, trailEvents: lists.slice(days - trailDays).reduce((n, l) => n + l.length, 0) };
  } finally {
    window.fetch = realFetch;
    storeDayTrailLength(7);
    resetDayTrail();
    clearQuakes();
  }
}

const rangeBenchApi = { setFixtures, synthesise, parseFloor, startProcessing, processChunk, finishProcessing, frames, release, playbackSteps };
export type OrvalisRangeBench = typeof rangeBenchApi;

declare global {
  interface Window {
    orvalisRangeBench?: OrvalisRangeBench;
  }
}
window.orvalisRangeBench = rangeBenchApi;
