// The export roads' host in the app: the board is drawn by the export worker
// (on the page where workers cannot run), encoded and written through the
// annotation page's save functions and the one encoder.
import { canvasToBytes, defaultSaveHost, encodeToFolder, isDesktopRuntime, saveComposite, type SaveHost } from '../../annotation/model';
import { commands, encodeImage, encodeImageToFile, WorkerClient, type RgbaPixels } from '../../framework';
import { context2d, createCanvas } from '../../imaging/canvas';
import { roughMeasure } from '../model/ops';
import { createTextLayout } from '../render/textLayout';
import type { BoardReply } from './board.worker';
import { decodeElementPicture, drawBoard, type BoardJob } from './drawBoard';
import type { BoardExportDeps, RenderedBoard } from './exportFlow';

let client: WorkerClient<BoardJob, BoardReply> | null = null;
let workerFailures = 0;

async function renderOnPage(job: BoardJob): Promise<RenderedBoard> {
  const canvas = createCanvas(job.width, job.height);
  const ctx = context2d(canvas);
  if (!ctx) throw new Error('无法创建画布');
  const { failed } = await drawBoard(ctx, job, createTextLayout(roughMeasure), decodeElementPicture);
  const data = ctx.getImageData(0, 0, job.width, job.height).data;
  canvas.width = 1;
  canvas.height = 1;
  return { pixels: { width: job.width, height: job.height, data }, failed };
}

/** Draws off the page's thread; after three failed workers the page draws. */
export async function renderBoardOffThread(job: BoardJob): Promise<RenderedBoard> {
  if (workerFailures < 3) {
    try {
      client ??= new WorkerClient<BoardJob, BoardReply>({
        label: '画布导出线程',
        idleMs: 4000,
        spawn: () => new Worker(new URL('./board.worker.ts', import.meta.url), { type: 'module' }),
      });
      const reply = await client.call(job);
      workerFailures = 0;
      return { pixels: { width: reply.width, height: reply.height, data: new Uint8ClampedArray(reply.pixels) }, failed: reply.failed };
    } catch (err) {
      workerFailures += 1;
      console.error('[FreeCanvas] 导出线程失败，改在页面绘制:', err);
    }
  }
  return renderOnPage(job);
}

async function exists(path: string): Promise<boolean> {
  try {
    await commands.getFileStats(path);
    return true;
  } catch {
    return false;
  }
}

/**
 * The save host with the drawn pixels lent to the encoder: they came from the
 * worker and nothing touches them until the call settles, so the bridge may
 * copy them to the host off the page's thread (a 10000 × 5000 board is 200 MB).
 */
function lendingSaveHost(): SaveHost {
  return {
    ...defaultSaveHost(),
    encode: (source, type, quality) => encodeImage(source, type, quality, { lendPixels: true }),
    encodeToFile: (source, type, quality, filePath) => encodeImageToFile(source, type, quality, filePath, { lendPixels: true }),
  };
}

export function defaultBoardExportDeps(): BoardExportDeps {
  return {
    render: renderBoardOffThread,
    native: isDesktopRuntime(),
    exists,
    encodeToFolder: (pixels: RgbaPixels, mime, quality, folder, fileName) => encodeToFolder(pixels, mime, quality, folder, fileName, lendingSaveHost()),
    saveComposite: (pixels: RgbaPixels, mime, quality, fileName) => saveComposite(pixels, mime, quality, fileName, null, lendingSaveHost()),
    encodePng: (pixels: RgbaPixels) => canvasToBytes(pixels, 'image/png', 1, lendingSaveHost()),
  };
}
