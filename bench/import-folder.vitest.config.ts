import { defineConfig } from 'vitest/config';

// The end-to-end settings, for the folder-import benchmark (run by hand).
export default defineConfig({
  test: {
    include: ['bench/import-folder.bench.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 1_800_000,
    hookTimeout: 1_800_000,
  },
});
