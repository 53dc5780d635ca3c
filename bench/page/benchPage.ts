// Builds the benchmarks' page (the real viewer plus benchMain's hooks) and opens it in the page tests'
// headless Chromium, offline, once the hooks are in place.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Session } from '../../tests/page/harness';

export async function openBenchPage(): Promise<Session> {
  const dist = mkdtempSync(join(tmpdir(), 'orvalis-bench-'));
  execFileSync(process.execPath, ['tools/build-viewer.mjs', '--out', dist, '--main', 'bench/page/benchMain.ts'], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  // The harness reads the folder to serve when it loads.
  process.env.ORVALIS_DIST_DIR = dist;
  const { openSession } = await import('../../tests/page/harness');
  const session = await openSession({ width: 1280, height: 800 });
  // A loaded machine takes long over the software-GL page: wait for the hooks, not for the load event.
  await session.page.goto(session.server.origin + '/', { waitUntil: 'commit', timeout: 120_000 });
  await session.page.waitForFunction(() => window.orvalisBench !== undefined, undefined, { timeout: 300_000 });
  return {
    ...session,
    async close() {
      await session.close();
      rmSync(dist, { recursive: true, force: true });
    },
  };
}

/** Median and mean of a list of frame times, rounded to hundredths of a millisecond. */
export function summarise(times: readonly number[]): { frames: number; medianMs: number; meanMs: number } {
  const sorted = [...times].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  const mean = times.reduce((s, t) => s + t, 0) / times.length;
  const round = (v: number): number => Math.round(v * 100) / 100;
  return { frames: times.length, medianMs: round(median), meanMs: round(mean) };
}
