// What quake markers cost a frame of the real viewer, in headless Chromium (software GL), as ratios taken in
// one run so that the machine's load cancels out:
// - the frame with 1,000, 10,000 and 100,000 markers drawn over the same frame with the same set hidden by
//   the Earthquakes layer switch, frame for frame in alternation (depth connectors off; a last case at 100,000
//   with them on);
// - the per-frame JavaScript of the steps that walk the markers (hover pass, facing pass), with the pointer
//   resting on the canvas and nothing changing, over one plain loop summing 100,000 floats (both run back to
//   back many times, the page clock being coarse; the loop's median round is the yardstick);
// - bytes uploaded to the GPU per still frame.
// The machine's load average is printed before and after, since other work on the machine moves every figure.
//
//   npx vite-node bench/markers/markersBench.ts [frames per case, default 5]
import { loadavg } from 'node:os';
import { openBenchPage, summarise } from '../page/benchPage';

const frames = Number(process.argv[2] ?? 5);
const cases = [
  { markers: 1_000, depthLines: false },
  { markers: 10_000, depthLines: false },
  { markers: 100_000, depthLines: false },
  { markers: 100_000, depthLines: true },
];

const round = (v: number, places = 1): number => Math.round(v * 10 ** places) / 10 ** places;
const load = (): number[] => loadavg().map((v) => round(v, 2));
const median = (values: readonly number[]): number => summarise(values).medianMs;

const loadBefore = load();
const session = await openBenchPage();
try {
  const { page } = session;
  const repeats = await page.evaluate(() => window.orvalisBench!.repeatedPositions(100_000));
  const plainLoopTimes = await page.evaluate(() => window.orvalisBench!.plainLoopMs(20));
  const plainLoopMs = [...plainLoopTimes].sort((a, b) => a - b)[plainLoopTimes.length >> 1];
  // Warm-up, untimed: the page's own start-up work (coastline levels, textures) is over before the first case.
  await page.evaluate(() => window.orvalisBench!.markerFrames(1_000, 3, true));
  const results = [];
  for (const c of cases) {
    const { shown, hidden, markerJsRepeatedMs } = await page.evaluate(([n, f, lines]) => window.orvalisBench!.markerFrames(n, f, lines), [
      c.markers,
      frames,
      c.depthLines,
    ] as const);
    const frame = summarise(shown.frameMs);
    const hiddenFrame = summarise(hidden.frameMs);
    const markerJs = summarise(shown.markerJsMs);
    results.push({
      ...c,
      frame,
      hiddenFrame,
      frameOverHidden: round(frame.medianMs / hiddenFrame.medianMs, 2),
      jsMs: median(shown.jsMs),
      markerJs,
      markerJsRepeatedMs: round(markerJsRepeatedMs, 4),
      markerJsOverPlainLoop: round(markerJsRepeatedMs / plainLoopMs),
      uploadBytesPerFrame: median(shown.uploadBytes),
      uploadBytesPerFrameHidden: median(hidden.uploadBytes),
    });
  }
  console.log(
    JSON.stringify(
      { bench: 'markers', framesPerCase: frames, loadAverage: { before: loadBefore, after: load() }, repeatedPositions: repeats, plainLoopMs: round(plainLoopMs, 4), results },
      null,
      2,
    ),
  );
} finally {
  await session.close();
}
