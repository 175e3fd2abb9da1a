// Loads board pictures for the stage at a reduced size. A photo on disk is
// first asked of the host's reduced decode (a JPEG decoded straight at that
// size on the host's threads: no 24 MP decode in the web process, and
// damaged data fails it, so the stage shows the placeholder as the export
// does). Anything else (another format, a profile, pasted bytes) is decoded
// by a small pool of workers; where workers cannot run, `createImageBitmap`
// on the page (the web view decodes it off the script thread too).
import { decodeImageReduced, isNativeShell, WorkerPool, usableCoresNow, workerBudget } from '../../framework';
import { diskPathOf } from '../pictureAddresses';
/**
 * Pixels the page makes into a bitmap itself: past this a picture (a photo
 * zoomed into) is left to the workers, whose decode does not hold the page's
 * frames while its pixels are copied.
 */
export const HOST_PICTURE_PIXELS = 4 << 20;
/** `load`, with photos on disk read through the host's reduced decode first; a damaged photo fails there. */
export function hostFirst(load, deps) {
    return async (src, width, height) => {
        const path = width * height <= HOST_PICTURE_PIXELS ? diskPathOf(src) : null;
        if (path) {
            try {
                return await deps.drawable(await deps.reduced(path, Math.min(width, height)));
            }
            catch (err) {
                if (err instanceof Error && err.name === 'DecodeDamaged')
                    throw err;
                // Refused (not a JPEG the host decodes as the web view would): the web view's road.
            }
        }
        return load(src, width, height);
    };
}
async function bitmapOfPixels(px) {
    const bitmap = await createImageBitmap(new ImageData(new Uint8ClampedArray(px.data.buffer, px.data.byteOffset, px.data.byteLength), px.width, px.height));
    return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}
async function decodeOnPage(src, width, height) {
    const res = await fetch(src);
    if (!res.ok)
        throw new Error(`读取图片失败：${res.status}`);
    const bitmap = await createImageBitmap(await res.blob(), { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
    return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}
export function createPictureLoader() {
    let pool = null;
    // Workers that fail where the page succeeds (a fetch the worker may not make) are given up.
    let workerMisses = 0;
    const load = async (src, width, height) => {
        if (workerMisses < 3) {
            try {
                pool ??= new WorkerPool({
                    size: workerBudget(usableCoresNow(), 4),
                    label: '画布图片解码线程',
                    idleMs: 5000,
                    spawn: () => new Worker(new URL('./pictures.worker.ts', import.meta.url), { type: 'module' }),
                });
                const { bitmap } = await pool.call({ src, width, height });
                return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
            }
            catch {
                const picture = await decodeOnPage(src, width, height);
                workerMisses += 1;
                return picture;
            }
        }
        return decodeOnPage(src, width, height);
    };
    return { load: isNativeShell() ? hostFirst(load, { reduced: decodeImageReduced, drawable: bitmapOfPixels }) : load, dispose: () => pool?.terminate() };
}
