import { commands, decodeImageInto, DecodeRefused, encodeImage, encodeImageToFile, isNativeShell } from '../framework';
import { loadExportSettings, loadImageBlob, saveExportSettings } from '../library/model';
import { WorkerCallError, WorkerClient } from '../framework/workers';
import { defaultSaveHost } from './save';
// One drawing at a time (see `queue`); a worker that broke is replaced on the next call.
const drawer = new WorkerClient({
    spawn: () => new Worker(new URL('./render.worker.ts', import.meta.url), { type: 'module', name: 'velmora-annotation' }),
    label: '批注绘制线程',
});
/** Seconds of each step of the last drawing and save, read by the benches through the page's automation probe. */
export const stepSeconds = { decode: 0, draw: 0, encodeWrite: 0 };
const since = (t0) => (performance.now() - t0) / 1000;
/** One drawing at a time: a batch holds one decoded photo and one output. */
let queue = Promise.resolve();
async function photoOf(image) {
    if (image.path && isNativeShell()) {
        try {
            // Pulled in slices into a buffer of the page's own: a reply buffer of the byte channel cannot be transferred to the worker.
            return { pixels: await decodeImageInto(image.path, (n) => new Uint8Array(n), () => new Promise((r) => setTimeout(r, 0))) };
        }
        catch (err) {
            if (!(err instanceof DecodeRefused))
                throw err;
        }
    }
    try {
        return { file: await loadImageBlob(image) };
    }
    catch {
        throw new Error('图片加载失败');
    }
}
async function drawOnce(image, job) {
    let t0 = performance.now();
    const photo = await photoOf(image);
    stepSeconds.decode = since(t0);
    t0 = performance.now();
    const request = {
        photo,
        input: { marks: job.marks, config: job.config, display: { position: job.position, bgColor: job.bgColor }, fixedWidth: job.fixedWidth },
        type: job.type,
    };
    let reply;
    try {
        reply = await drawer.call(request, { transfer: 'pixels' in photo ? [photo.pixels.data.buffer] : [] });
    }
    catch (err) {
        // The flow shows the worker's own text, as it always did.
        throw err instanceof WorkerCallError ? new Error(err.message) : err;
    }
    stepSeconds.draw = since(t0);
    let pixels = { width: reply.width, height: reply.height, data: reply.data };
    return {
        get source() {
            if (!pixels)
                throw new Error('图片数据已释放');
            return pixels;
        },
        width: reply.width,
        height: reply.height,
        release: () => void (pixels = null),
    };
}
export function drawAnnotatedImage(image, job) {
    const result = queue.then(() => drawOnce(image, job));
    queue = result.catch(() => undefined);
    return result;
}
/** The save host for drawn pixels: nothing else holds them while an encode runs, so they are lent. */
export function pixelSaveHost() {
    return {
        ...defaultSaveHost(),
        encode: (source, type, quality) => encodeImage(source, type, quality, { lendPixels: true }),
        encodeToFile: async (source, type, quality, path) => {
            const t0 = performance.now();
            try {
                return await encodeImageToFile(source, type, quality, path, { lendPixels: true });
            }
            finally {
                stepSeconds.encodeWrite = since(t0);
            }
        },
    };
}
export function appFlowHost(report) {
    return {
        native: isNativeShell(),
        save: pixelSaveHost(),
        draw: drawAnnotatedImage,
        loadSettings: () => loadExportSettings('annotation'),
        saveSettings: (s) => saveExportSettings('annotation', s),
        selectFolder: () => commands.selectOutputFolder(),
        report,
        now: () => Date.now(),
    };
}
