// The reference layers' cost per frame in the real page, in headless Chromium (software GL), through the whole
// frame loop: the bare globe before any layer file is loaded; then, with every layer loaded, the layers' groups
// taken out of the scene ("detached", as if never built), all hidden, and each of heat flow, water storage
// change and the slab sheets shown on its own. The loaded states take turns round after round, so a load spike
// on the shared machine falls on all of them alike. Each state: settled frames, then the globe–map morph there
// and back. Prints JSON with medians per state.
//
//   npx vite-node bench/layers/layersBench.ts [settled frames per turn, default 20] [rounds, default 3]
import { openBenchPage, summarise } from '../page/benchPage';

const frames = Number(process.argv[2] ?? 20);
const rounds = Number(process.argv[3] ?? 3);
const STATES = ['detached', 'hidden', 'heatFlow', 'grace', 'slab'] as const;
type State = (typeof STATES)[number] | 'bare';

const session = await openBenchPage();
try {
  const { page } = session;
  const runs = new Map<State, { settled: number[]; morph: number[]; morphPass: number[] }>();
  const record = async (state: State, layerState: (typeof STATES)[number]) => {
    const r = await page.evaluate(([s, f]) => window.orvalisBench!.layerStateFrames(s, f, 1), [layerState, frames] as const);
    const into = runs.get(state) ?? { settled: [], morph: [], morphPass: [] };
    into.settled.push(...r.settled.frame);
    into.morph.push(...r.morph.frame);
    into.morphPass.push(...r.morph.morphPass);
    runs.set(state, into);
    // Progress on stderr: a slow machine takes many minutes over the whole run.
    console.error(state, summarise(r.settled.frame).medianMs, summarise(r.morph.frame).medianMs);
  };
  // Nothing loaded yet: heat flow is built with the globe, hidden; slabs and water storage are not fetched.
  for (let i = 0; i < rounds; i++) await record('bare', 'hidden');
  await page.evaluate(() => window.orvalisBench!.prepareLayers());
  for (let i = 0; i < rounds; i++) for (const state of STATES) await record(state, state);
  const results = Object.fromEntries(
    [...runs].map(([state, r]) => [
      state,
      { settledFrame: summarise(r.settled), morphFrame: summarise(r.morph), morphPass: summarise(r.morphPass) },
    ]),
  );
  console.log(JSON.stringify({ bench: 'layers', frames, rounds, ...results }, null, 2));
} finally {
  await session.close();
}
