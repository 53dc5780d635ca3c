// A picked year against a picked week: synthesised USGS and EMSC answers of realistic size (fields drawn
// from the recorded USGS answers), fed chunk by chunk through the range loader's processing (parse,
// reshape, merge, join) and the marker build, in headless Chromium against the real page. Prints JSON per
// case: the bare JSON.parse floor of the same answers, processing (and the parse inside it) and build
// times, time per 10,000 events, peak JS heap, the longest single task (a chunk's processing or a run of
// the build between pauses), the first frame after the build (it uploads the markers) and the frame time
// afterwards; then, with a 7-day and a 360-day trail, the trail drawn as the day-range slider draws it and
// playback steps from the day cache against the 250 ms budget of 4x.
//
//   npx vite-node bench/range/rangeBench.ts [frames per case, default 10]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { openBenchPage, summarise } from '../page/benchPage';

const frames = Number(process.argv[2] ?? 10);
// A recent year of every magnitude: about 330 USGS events a day (120,000 a year) and 160 EMSC events.
const USGS_PER_DAY = 330;
const EMSC_PER_DAY = 160;
const FIXTURES = [
  'usgs-feed_all_day_2019-01-30.geojson',
  'usgs-fdsn-query_2020-06-03_2020-06-10_m2.5.geojson',
  'usgs-fdsn-query_2020-01-01_2025-01-01_japan_m4.5.geojson',
];

// Read here, not through the page harness, which fixes the folder it serves when it loads.
const fixture = (name: string): string => readFileSync(join(resolve(process.env.ORVALIS_FIXTURES_DIR ?? '../shared/fixtures'), name), 'utf8');
const round = (v: number, digits = 1): number => Math.round(v * 10 ** digits) / 10 ** digits;

const session = await openBenchPage();
try {
  const { page } = session;
  const cdp = await session.context.newCDPSession(page);
  const heapMb = async (): Promise<number> => {
    const { usedSize } = (await cdp.send('Runtime.getHeapUsage')) as { usedSize: number };
    return usedSize / 1e6;
  };
  const collect = () => cdp.send('HeapProfiler.collectGarbage');
  await page.evaluate((texts) => window.orvalisRangeBench!.setFixtures(texts), FIXTURES.map(fixture));

  async function runCase(name: string, startISO: string, endISO: string) {
    const answers = await page.evaluate(
      ([s, e, u, m]) => window.orvalisRangeBench!.synthesise(s, e, u, m),
      [startISO, endISO, USGS_PER_DAY, EMSC_PER_DAY] as const,
    );
    const floorMs = Math.min(...(await Promise.all([0, 1, 2].map(() => page.evaluate(() => window.orvalisRangeBench!.parseFloor())))));
    await collect();
    const heapBefore = await heapMb();
    let peak = heapBefore;
    await page.evaluate(() => window.orvalisRangeBench!.startProcessing());
    const chunkMs: number[] = [];
    let parseMs = 0;
    for (let i = 0; i < answers.chunks; i++) {
      const chunk = await page.evaluate((k) => window.orvalisRangeBench!.processChunk(k), i);
      chunkMs.push(chunk.ms);
      parseMs += chunk.parseMs;
      peak = Math.max(peak, await heapMb());
    }
    const done = await page.evaluate(() => window.orvalisRangeBench!.finishProcessing());
    peak = Math.max(peak, await heapMb());
    const processMs = chunkMs.reduce((a, b) => a + b, 0) + done.joinMs;
    const totalMs = processMs + done.build.workMs;
    const drawnFrames = await page.evaluate((f) => window.orvalisRangeBench!.frames(f), frames);
    const frame = summarise(drawnFrames.times);
    await page.evaluate(() => window.orvalisRangeBench!.release());
    return {
      case: name,
      window: `${startISO}/${endISO}`,
      ...answers,
      merged: done.merged,
      drawn: done.drawn,
      parseFloorMs: round(floorMs),
      processMs: round(processMs),
      parseInProcessingMs: round(parseMs),
      buildMs: round(done.build.workMs),
      buildRuns: done.build.runs,
      longestBuildRunMs: round(done.build.longestRunMs),
      buildWallMs: round(done.build.wallMs),
      totalMs: round(totalMs),
      msPer10kEvents: round((totalMs / done.merged) * 10_000),
      totalOverFloor: round(totalMs / floorMs, 2),
      longestTaskMs: round(Math.max(...chunkMs, done.build.longestRunMs)),
      firstFrameMs: round(drawnFrames.firstMs),
      peakHeapMb: round(peak),
      heapBeforeMb: round(heapBefore),
      frame,
    };
  }

  const week = await runCase('week', '2023-06-05', '2023-06-12');
  const year = await runCase('year', '2023-01-01', '2024-01-01');
  const playback = [];
  for (const trail of [7, 360]) {
    const { stepMs, trail: drawnTrail, trailEvents } = await page.evaluate(
      ([t, u, m]) => window.orvalisRangeBench!.playbackSteps(t, 5, u, m),
      [trail, USGS_PER_DAY, EMSC_PER_DAY] as const,
    );
    playback.push({
      trailDays: trail,
      trailEvents,
      trailDrawn: { workMs: round(drawnTrail.workMs), runs: drawnTrail.runs, longestRunMs: round(drawnTrail.longestRunMs), wallMs: round(drawnTrail.wallMs) },
      budgetMs: 250,
      steps: summarise(stepMs),
      worstMs: round(Math.max(...stepMs)),
    });
  }
  console.log(
    JSON.stringify(
      {
        bench: 'range',
        usgsPerDay: USGS_PER_DAY,
        emscPerDay: EMSC_PER_DAY,
        cases: [week, year],
        yearFrameOverWeekFrame: round(year.frame.medianMs / week.frame.medianMs, 2),
        playback,
      },
      null,
      2,
    ),
  );
} finally {
  await session.close();
}
