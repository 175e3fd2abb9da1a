import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

// End-to-end tests drive the real app through WebKitWebDriver. Each file
// starts its own app with its own display, driver port and home, so files
// can run side by side; an app under test keeps two to three cores busy, so
// two at a time only where there are cores for both (the count honours the
// process's CPU affinity: under `taskset -c 0,1` the files run in turn).
const files = availableParallelism() >= 6 ? 2 : 1;

export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: files > 1,
    maxWorkers: files,
    // Bounds against hangs, not speed targets: a start of the app waits for
    // several conditions of up to 30 s each on a loaded machine.
    testTimeout: 180_000,
    hookTimeout: 180_000,
  },
});
