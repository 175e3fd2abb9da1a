import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { thirdPartyLicenses } from './scripts/thirdPartyLicenses';
const webRoot = fileURLToPath(new URL('./web', import.meta.url));
// The host embeds everything under build/ into its asset table, keyed by the
// path below the folder, so the output names are part of the served layout.
export default defineConfig({
    root: webRoot,
    base: './',
    publicDir: 'static',
    plugins: [react(), thirdPartyLicenses(fileURLToPath(new URL('.', import.meta.url)))],
    build: {
        outDir: fileURLToPath(new URL('./build', import.meta.url)),
        emptyOutDir: true,
        assetsDir: 'static/media',
        assetsInlineLimit: 0,
        sourcemap: false,
        rollupOptions: {
            input: { main: fileURLToPath(new URL('./web/index.html', import.meta.url)) },
            output: {
                entryFileNames: 'static/js/[name].[hash].js',
                chunkFileNames: 'static/js/[name].[hash].chunk.js',
                assetFileNames: (info) => (info.names?.[0] ?? '').endsWith('.css')
                    ? 'static/css/[name].[hash][extname]'
                    : 'static/media/[name].[hash][extname]',
            },
        },
    },
});
