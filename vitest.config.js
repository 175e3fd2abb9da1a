import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
export default defineConfig({
    plugins: [react()],
    test: {
        include: ['web/**/*.test.{ts,tsx}'],
        environment: 'jsdom',
        setupFiles: ['tests/unit/setup.ts'],
        // A bound against hangs, not a speed target: the machine is shared.
        testTimeout: 60_000,
    },
});
