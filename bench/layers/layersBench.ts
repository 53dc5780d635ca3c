// The reference layers' cost per frame in the real page, in headless Chromium (software GL): the bare globe
// (no layer data loaded), every layer loaded but hidden, and each of heat flow, water storage change and the
// slab sheets shown on its own; each case settled and during the globe–map morph. Prints JSON.
//
//   npx vite-node bench/layers/layersBench.ts [settled frames per case, default 40] [morph rounds, default 1]
import { openBenchPage, summarise } from '../page/benchPage';

const frames = Number(process.argv[2] ?? 40);
const rounds = Number(process.argv[3] ?? 1);

const session = await openBenchPage();
try {
  const { page } = session;
  const measure = async () => {
    const settled = await page.evaluate((n) => window.orvalisBench!.settledFrames(n), frames);
    const morph = await page.evaluate((n) => window.orvalisBench!.morphFrames(n), rounds);
    return {
      settledFrame: summarise(settled.frame),
      morphPass: summarise(morph.morphPass),
      morphFrame: summarise(morph.frame),
    };
  };
  const results: Record<string, unknown> = { bareGlobe: await measure() };
  await page.evaluate(() => window.orvalisBench!.prepareLayers());
  results.allLoadedHidden = await measure();
  for (const layer of ['heatFlow', 'grace', 'slab'] as const) {
    await page.evaluate((l) => window.orvalisBench!.setLayerShown(l, true), layer);
    results[`${layer}Shown`] = await measure();
    await page.evaluate((l) => window.orvalisBench!.setLayerShown(l, false), layer);
  }
  results.allHiddenAgain = await measure();
  console.log(JSON.stringify({ bench: 'layers', frames, rounds, ...results }, null, 2));
} finally {
  await session.close();
}
