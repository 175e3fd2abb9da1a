import { defineConfig } from 'vitest/config';

// End-to-end tests drive the real app through WebKitWebDriver; each file
// starts its own app, so files run one after another.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
