// Frame time with 1,000, 10,000 and 100,000 quake markers: the instanced batch (one draw call) against one
// mesh per marker, each frame being the facing pass plus the real page's render, in headless Chromium
// (software GL). Prints JSON with medians: ratio is one-mesh-per-marker frame time over instanced frame time;
// markerRatio the same for what the markers add to an empty page's frame (emptyFrame), which on a software
// renderer is most of the frame.
//
//   npx vite-node bench/markers/markersBench.ts [frames per case, default 5]
import { openBenchPage, summarise } from '../page/benchPage';

const frames = Number(process.argv[2] ?? 5);
const counts = [1_000, 10_000, 100_000];

const session = await openBenchPage();
try {
  const emptyFrame = summarise(await session.page.evaluate((f) => window.orvalisBench!.emptyFrames(f), frames));
  const round = (v: number): number => Math.round(v * 10) / 10;
  const results = [];
  for (const count of counts) {
    const instancedTimes = await session.page.evaluate(([n, f]) => window.orvalisBench!.instancedMarkerFrames(n, f), [count, frames]);
    const perMeshTimes = await session.page.evaluate(([n, f]) => window.orvalisBench!.perMeshMarkerFrames(n, f), [count, frames]);
    const instanced = summarise(instancedTimes);
    const perMesh = summarise(perMeshTimes);
    results.push({
      markers: count,
      instanced,
      perMesh,
      ratio: round(perMesh.medianMs / instanced.medianMs),
      // Null when the instanced markers cost less than the empty frame's noise: no meaningful ratio.
      markerRatio:
        instanced.medianMs > emptyFrame.medianMs
          ? round((perMesh.medianMs - emptyFrame.medianMs) / (instanced.medianMs - emptyFrame.medianMs))
          : null,
    });
  }
  console.log(JSON.stringify({ bench: 'markers', framesPerCase: frames, emptyFrame, results }, null, 2));
} finally {
  await session.close();
}
