import { defineConfig } from 'vitest/config';

// Page tests: one browser per file (tests/page/setup.ts closes it), files one after another so the two cores
// go to the software renderer of one page at a time.
export default defineConfig({
  test: {
    include: ['tests/page/**/*.e2e.ts'],
    setupFiles: ['tests/page/setup.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    // A poll waits for a state of the page; how soon it comes depends on the machine, so the limit only ends a
    // test that would otherwise hang (the default of one second fails whenever the machine is busy).
    expect: { poll: { timeout: 60_000, interval: 100 } },
    reporters: ['default', './tests/page/fileTimesReporter.ts'],
  },
});
