import { defineConfig } from 'vitest/config';

// Benchmarks of the real app, run by hand: npx vitest run --config vitest.bench.config.ts
export default defineConfig({
  test: {
    include: ['bench/**/*.bench.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 300_000,
    hookTimeout: 60_000,
  },
});
