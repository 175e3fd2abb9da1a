// The export roads' host in the app: the board is drawn by the export worker
// (on the page where workers cannot run), encoded and written through the
// annotation page's save functions and the one encoder.
import { canvasToBytes, defaultSaveHost, encodeToFolder, isDesktopRuntime, saveComposite } from '../../annotation/model';
import { commands, decodeImageReduced, encodeImage, encodeImageToFile, imageDamage, isNativeShell, WorkerCallError, WorkerClient } from '../../framework';
import { context2d, createCanvas } from '../../imaging/canvas';
import { roughMeasure } from '../model/ops';
import { createTextLayout } from '../render/textLayout';
import { drawBoard, picturesInDrawOrder, toDrawable } from './drawBoard';
import { feedPictures, readBoardPicture } from './pictures';
let client = null;
let workerFailures = 0;
let sessions = 0;
function pictureDeps() {
    const native = isNativeShell();
    return {
        decodeReduced: native ? decodeImageReduced : null,
        damage: native ? imageDamage : null,
        fetchBlob: async (src) => {
            const res = await fetch(src);
            if (!res.ok)
                throw new Error(`读取图片失败：${res.status}`);
            return res.blob();
        },
    };
}
async function renderOnPage(job) {
    const canvas = createCanvas(job.width, job.height);
    const ctx = context2d(canvas);
    if (!ctx)
        throw new Error('无法创建画布');
    const deps = pictureDeps();
    const { failed } = await drawBoard(ctx, job, createTextLayout(roughMeasure), async (el, width, height) => toDrawable(await readBoardPicture(el, { width, height }, deps), width, height));
    const data = ctx.getImageData(0, 0, job.width, job.height).data;
    canvas.width = 1;
    canvas.height = 1;
    return { pixels: { width: job.width, height: job.height, data }, failed };
}
/** Draws off the page's thread; after three failed workers the page draws. */
export async function renderBoardOffThread(job) {
    if (workerFailures < 3) {
        try {
            const worker = (client ??= new WorkerClient({
                label: '画布导出线程',
                idleMs: 4000,
                spawn: () => new Worker(new URL('./board.worker.ts', import.meta.url), { type: 'module' }),
            }));
            const session = ++sessions;
            let drawn = false;
            const drawing = worker.call({ kind: 'draw', session, job }).finally(() => (drawn = true));
            const deps = pictureDeps();
            // Once the drawing ended (or its worker failed) the feed stops: a new worker knows nothing of the session.
            const put = async (index, picture) => {
                if (drawn)
                    throw new Error('画布导出已结束');
                const send = (transfer) => worker.call({ kind: 'picture', session, index, picture }, { transfer });
                if (picture?.kind !== 'pixels')
                    return send([]);
                try {
                    return await send([picture.data]);
                }
                catch (err) {
                    // The byte channel's reply buffers cannot be transferred ("backing store has been
                    // accessed by the JavaScriptCore C API"): nothing was sent, so the pixels go copied.
                    if (err instanceof WorkerCallError)
                        throw err;
                    return send([]);
                }
            };
            let read = 0;
            const timedRead = async (item) => {
                const t = performance.now();
                try {
                    return await readBoardPicture(item.el, item.size, deps);
                }
                finally {
                    read += performance.now() - t;
                }
            };
            void feedPictures(picturesInDrawOrder(job), timedRead, put).catch(() => undefined);
            const reply = await drawing;
            workerFailures = 0;
            return {
                pixels: { width: reply.width, height: reply.height, data: new Uint8ClampedArray(reply.pixels) },
                failed: reply.failed,
                timing: { read, waited: reply.waited, decoded: reply.decoded, total: reply.total },
            };
        }
        catch (err) {
            workerFailures += 1;
            console.error('[FreeCanvas] 导出线程失败，改在页面绘制:', err);
        }
    }
    return renderOnPage(job);
}
async function exists(path) {
    try {
        await commands.getFileStats(path);
        return true;
    }
    catch {
        return false;
    }
}
/**
 * The save host with the drawn pixels lent to the encoder: they came from the
 * worker and nothing touches them until the call settles, so the bridge may
 * copy them to the host off the page's thread (a 10000 × 5000 board is 200 MB).
 */
function lendingSaveHost() {
    return {
        ...defaultSaveHost(),
        encode: (source, type, quality) => encodeImage(source, type, quality, { lendPixels: true }),
        encodeToFile: (source, type, quality, filePath) => encodeImageToFile(source, type, quality, filePath, { lendPixels: true }),
    };
}
export function defaultBoardExportDeps() {
    return {
        render: renderBoardOffThread,
        native: isDesktopRuntime(),
        exists,
        encodeToFolder: (pixels, mime, quality, folder, fileName) => encodeToFolder(pixels, mime, quality, folder, fileName, lendingSaveHost()),
        saveComposite: (pixels, mime, quality, fileName) => saveComposite(pixels, mime, quality, fileName, null, lendingSaveHost()),
        encodePng: (pixels) => canvasToBytes(pixels, 'image/png', 1, lendingSaveHost()),
    };
}
