// Prints every page-test file's time when the run ends, slowest first, so a slow file shows in every run.
import { relative } from 'node:path';
import type { Reporter, TestModule } from 'vitest/node';

export default class FileTimesReporter implements Reporter {
  onTestRunEnd(modules: ReadonlyArray<TestModule>): void {
    const rows = modules
      .map((m) => {
        const d = m.diagnostic();
        // Tests and hooks, plus the file's own import and set-up: the wall time the file held the run.
        const seconds = (d.duration + d.collectDuration + d.setupDuration + d.prepareDuration) / 1000;
        return { file: relative(process.cwd(), m.moduleId), seconds, state: m.state() };
      })
      .sort((a, b) => b.seconds - a.seconds);
    const total = rows.reduce((sum, r) => sum + r.seconds, 0);
    const lines = rows.map((r) => `  ${r.seconds.toFixed(1).padStart(7)} s  ${r.file}${r.state === 'passed' ? '' : `  (${r.state})`}`);
    process.stdout.write(`\nPage-test files by time:\n${lines.join('\n')}\n  ${total.toFixed(1).padStart(7)} s  in all\n`);
  }
}
