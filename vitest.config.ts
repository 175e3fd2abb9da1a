import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['tests/unit/setup.ts'],
    // Bounds against hangs, not speed targets: the machine is shared, and a
    // set-up that opens model sessions can take seconds under load.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
