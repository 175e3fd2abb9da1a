import { defineConfig } from 'vitest/config';
// End-to-end tests drive the real app through WebKitWebDriver; each file
// starts its own app, so files run one after another.
export default defineConfig({
    test: {
        include: ['tests/e2e/**/*.e2e.ts'],
        environment: 'node',
        fileParallelism: false,
        // Bounds against hangs, not speed targets: a start of the app waits for
        // several conditions of up to 30 s each on a loaded machine.
        testTimeout: 180_000,
        hookTimeout: 180_000,
    },
});
