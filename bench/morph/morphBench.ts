// The sphere–flat morph in the real page, in headless Chromium (software GL): frame time while the morph
// animates with the finest coastline level shown (camera close) and hidden (camera far, its vertices dormant),
// and of a settled frame. Each case times the morph driver alone (morphPass) and the driver plus the render
// (frame). Prints JSON with medians and means.
//
//   npx vite-node bench/morph/morphBench.ts [globe-map-globe rounds per case, default 1]
import { openBenchPage, summarise } from '../page/benchPage';

const rounds = Number(process.argv[2] ?? 1);
// Globe radii above the surface: below the finest level's show altitude, and above every finer level's hide one.
const CLOSE_ALTITUDE = 0.3;
const FAR_ALTITUDE = 2;

const session = await openBenchPage();
try {
  const { page } = session;
  // The finest level loads on its own once the camera is close; the page's frame loop finishes it.
  await page.evaluate((alt) => window.orvalisBench!.placeCamera(alt), CLOSE_ALTITUDE);
  await page.waitForFunction(
    (alt) => {
      const bench = window.orvalisBench!;
      const { finestState, shown } = bench.placeCamera(alt);
      if (finestState === 'failed') throw new Error('the finest coastline level failed to load');
      return shown === bench.finestCoastLevel;
    },
    CLOSE_ALTITUDE,
    { timeout: 120_000, polling: 500 },
  );
  const shownRuns = await page.evaluate((n) => window.orvalisBench!.morphFrames(n), rounds);
  const far = await page.evaluate((alt) => window.orvalisBench!.placeCamera(alt), FAR_ALTITUDE);
  if (far.shown !== 0) throw new Error(`the far camera still shows coastline level ${far.shown}`);
  const hiddenRuns = await page.evaluate((n) => window.orvalisBench!.morphFrames(n), rounds);
  const settledRuns = await page.evaluate((n) => window.orvalisBench!.settledFrames(n), 20);
  const report = (runs: { morphPass: number[]; frame: number[] }) => ({
    morphPass: summarise(runs.morphPass),
    frame: summarise(runs.frame),
  });
  console.log(
    JSON.stringify(
      { bench: 'morph', rounds, finestShown: report(shownRuns), finestHidden: report(hiddenRuns), settled: report(settledRuns) },
      null,
      2,
    ),
  );
} finally {
  await session.close();
}
