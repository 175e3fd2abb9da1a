// The export roads' host in the app: the board is drawn by the export worker
// (on the page where workers cannot run), encoded and written through the
// annotation page's save functions and the one encoder.
import { canvasToBytes, defaultSaveHost, encodeToFolder, isDesktopRuntime, saveComposite, type SaveHost } from '../../annotation/model';
import { commands, decodeImageReduced, encodeImage, encodeImageToFile, imageDamage, isNativeShell, WorkerCallError, WorkerClient, type RgbaPixels } from '../../framework';
import { context2d, createCanvas } from '../../imaging/canvas';
import { roughMeasure } from '../model/ops';
import { createTextLayout } from '../render/textLayout';
import type { BoardPixels, BoardReply, BoardRequest } from './board.worker';
import { drawBoard, picturesInDrawOrder, toDrawable, type BoardJob } from './drawBoard';
import type { BoardExportDeps, RenderedBoard } from './exportFlow';
import type { DrawMeasure } from './measure';
import { feedPictures, planPictures, PlannedPictures, readBoardPicture, type FedPicture, type FeedItem, type PictureReadDeps } from './pictures';

let client: WorkerClient<BoardRequest, BoardReply> | null = null;
let workerFailures = 0;
let sessions = 0;

function pictureDeps(): PictureReadDeps {
  const native = isNativeShell();
  return {
    decodeReduced: native ? decodeImageReduced : null,
    damage: native ? imageDamage : null,
    fetchBlob: async (src) => {
      const res = await fetch(src);
      if (!res.ok) throw new Error(`读取图片失败：${res.status}`);
      return res.blob();
    },
  };
}

async function renderOnPage(job: BoardJob): Promise<RenderedBoard> {
  const canvas = createCanvas(job.width, job.height);
  const ctx = context2d(canvas);
  if (!ctx) throw new Error('无法创建画布');
  const deps = pictureDeps();
  const { steps, reads } = planPictures(picturesInDrawOrder(job));
  const pictures = new PlannedPictures(steps, async (index, width, height) => toDrawable(await readBoardPicture(reads[index]!.el, { width, height }, deps), width, height));
  try {
    const { failed } = await drawBoard(ctx, job, createTextLayout(roughMeasure), pictures.decode);
    const data = ctx.getImageData(0, 0, job.width, job.height).data;
    return { pixels: { width: job.width, height: job.height, data }, failed };
  } finally {
    pictures.close();
    canvas.width = 1;
    canvas.height = 1;
  }
}

function boardWorker(): WorkerClient<BoardRequest, BoardReply> {
  return (client ??= new WorkerClient<BoardRequest, BoardReply>({
    label: '画布导出线程',
    idleMs: 4000,
    spawn: () => new Worker(new URL('./board.worker.ts', import.meta.url), { type: 'module' }),
  }));
}

/**
 * Sends a drawing request for `job` to the export worker and feeds it the
 * pictures its plan reads, a few ahead; the reply, and the ms the reads took
 * (summed over the reads in flight) and how many there were.
 */
async function withFedPictures<R>(worker: WorkerClient<BoardRequest, BoardReply>, job: BoardJob, request: (session: number) => BoardRequest): Promise<{ reply: R; read: number; reads: number }> {
  const session = ++sessions;
  let drawn = false;
  const drawing = (worker.call(request(session)) as Promise<R>).finally(() => (drawn = true));
  const deps = pictureDeps();
  // Once the drawing ended (or its worker failed) the feed stops: a new worker knows nothing of the session.
  const put = async (index: number, picture: FedPicture | null) => {
    if (drawn) throw new Error('画布导出已结束');
    const send = (transfer: Transferable[]) => worker.call({ kind: 'picture', session, index, picture }, { transfer });
    if (picture?.kind !== 'pixels') return send([]);
    try {
      return await send([picture.data]);
    } catch (err) {
      // The byte channel's reply buffers cannot be transferred ("backing store has been
      // accessed by the JavaScriptCore C API"): nothing was sent, so the pixels go copied.
      if (err instanceof WorkerCallError) throw err;
      return send([]);
    }
  };
  let read = 0;
  let reads = 0;
  const timedRead = async (item: FeedItem) => {
    const t = performance.now();
    reads += 1;
    try {
      return await readBoardPicture(item.el, item.size, deps);
    } finally {
      read += performance.now() - t;
    }
  };
  void feedPictures(planPictures(picturesInDrawOrder(job)).reads, timedRead, put).catch(() => undefined);
  const reply = await drawing;
  return { reply, read, reads };
}

/** Draws off the page's thread; after three failed workers the page draws. */
export async function renderBoardOffThread(job: BoardJob): Promise<RenderedBoard> {
  if (workerFailures < 3) {
    try {
      const { reply, read, reads } = await withFedPictures<BoardPixels>(boardWorker(), job, (session) => ({ kind: 'draw', session, job }));
      workerFailures = 0;
      return {
        pixels: { width: reply.width, height: reply.height, data: new Uint8ClampedArray(reply.pixels) },
        failed: reply.failed,
        timing: { read, reads, waited: reply.waited, decoded: reply.decoded, total: reply.total },
      };
    } catch (err) {
      workerFailures += 1;
      console.error('[FreeCanvas] 导出线程失败，改在页面绘制:', err);
    }
  }
  return renderOnPage(job);
}

/** The benchmark's drawing beside its reference, in the export worker (automation builds). */
export async function measureBoardDraw(job: BoardJob, rounds: number): Promise<DrawMeasure> {
  return (await withFedPictures<DrawMeasure>(boardWorker(), job, (session) => ({ kind: 'measure', session, job, rounds }))).reply;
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
