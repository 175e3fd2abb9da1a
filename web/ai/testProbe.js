// Under WebDriver only: benchmarks and end-to-end tests drive downloads and
// model runs from the page, timing them beside the page's frame gaps.
import { commands, exposeForAutomation, fs, listen, underAutomation, withFrameGaps } from '../framework';
import { downloadModel, modelFilePath, sha256Hex } from './modelFiles';
import { hostBackend, runtimeMemory } from './hostBackend';
import { modelRegistry } from './registry';
const entryOf = (id) => {
    const e = modelRegistry.find((m) => m.id === id);
    if (!e)
        throw new Error(`no model ${id}`);
    return e;
};
export const aiProbe = {
    download: (id) => withFrameGaps(() => downloadModel(entryOf(id))),
    /** The check a download makes of its file: read it back, then hash it; each step beside its frame gaps. */
    async verifyInPage(id) {
        const path = await modelFilePath(entryOf(id));
        const t0 = performance.now();
        const read = await withFrameGaps(async () => new Uint8Array(await commands.readFileBinary(path)));
        const readMs = performance.now() - t0;
        const hash = await withFrameGaps(() => sha256Hex(read.value));
        return {
            ms: performance.now() - t0,
            readMs,
            digest: hash.value,
            readFrameGapMs: read.longestFrameGapMs,
            hashFrameGapMs: hash.longestFrameGapMs,
        };
    },
    /** The host's transfer alone, as a download makes it, into `<model file>.raw` (removed afterwards), counting its progress events. */
    async transferOnly(id) {
        const entry = entryOf(id);
        const dest = `${await modelFilePath(entry)}.raw`;
        let progressEvents = 0;
        const unlisten = await listen('download-progress', ({ payload }) => {
            if (payload?.id === dest)
                progressEvents++;
        });
        try {
            const t0 = performance.now();
            const r = await withFrameGaps(() => commands.downloadFile(entry.url, dest));
            const ms = performance.now() - t0;
            await fs.remove(dest);
            return { ms, longestFrameGapMs: r.longestFrameGapMs, progressEvents };
        }
        finally {
            unlisten();
        }
    },
    /** Opens a fresh session with `threads`, runs it `runs` times on zeros of `dims`, releases it. */
    async openAndRun(id, threads, dims, runs = 1) {
        return withFrameGaps(async () => {
            const t0 = performance.now();
            const session = await hostBackend.open(entryOf(id), threads);
            const openMs = performance.now() - t0;
            const data = new Float32Array(dims.reduce((n, d) => n * d, 1));
            const runMs = [];
            let outDims = [];
            for (let i = 0; i < runs; i++) {
                const t = performance.now();
                const out = await session.run({ [session.inputs[0].name]: { data, dims } });
                runMs.push(performance.now() - t);
                outDims = out[session.outputs[0].name].dims;
            }
            await session.release();
            return { openMs, runMs, outDims };
        });
    },
    memory: runtimeMemory,
};
exposeForAutomation('ai', aiProbe);
// The pixel engines' probes (pictures, references) are in the test build's bundle only.
if (import.meta.env.MODE === 'automation' && underAutomation()) {
    void import('./upscale/testProbe');
    void import('./engine/testProbe');
}
