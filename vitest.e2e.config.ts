import { defineConfig } from 'vitest/config';

// Page tests: a real browser per file, run one file at a time so two cores are not oversubscribed.
export default defineConfig({
  test: {
    include: ['tests/page/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
