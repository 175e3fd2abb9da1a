// The export flows' host in the app: decoding (the host decoder where it
// takes the file, else the web view's), drawing in a worker, encoding and
// writing through the one encoder, the page's export settings and counters.
import type { BatchStats } from '../common/pageTypes';
import { commands, decodeImageInto, DecodeRefused, encodeImage, encodeImageToFile, isNativeShell } from '../framework';
import { loadExportSettings, loadImageBlob, saveExportSettings, type SharedImage } from '../library/model';
import type { DrawJob, Drawn, FlowHost } from './exportFlow';
import type { DrawReply, DrawRequest } from './render.worker';
import { defaultSaveHost, type SaveHost } from './save';

let worker: Worker | null = null;

/** Seconds of each step of the last drawing and save, read by the benches through the page's automation probe. */
export const stepSeconds = { decode: 0, draw: 0, encodeWrite: 0 };
const since = (t0: number) => (performance.now() - t0) / 1000;
let nextId = 0;

function drawWorker(): Worker {
  worker ??= new Worker(new URL('./render.worker.ts', import.meta.url), { type: 'module', name: 'velmora-annotation' });
  return worker;
}

/** One drawing at a time: a batch holds one decoded photo and one output. */
let queue: Promise<unknown> = Promise.resolve();

async function photoOf(image: SharedImage): Promise<DrawRequest['photo']> {
  if (image.path && isNativeShell()) {
    try {
      // Pulled in slices into a buffer of the page's own: a reply buffer of the byte channel cannot be transferred to the worker.
      return { pixels: await decodeImageInto(image.path, (n) => new Uint8Array(n), () => new Promise((r) => setTimeout(r, 0))) };
    } catch (err) {
      if (!(err instanceof DecodeRefused)) throw err;
    }
  }
  try {
    return { file: await loadImageBlob(image) };
  } catch {
    throw new Error('图片加载失败');
  }
}

async function drawOnce(image: SharedImage, job: DrawJob): Promise<Drawn> {
  let t0 = performance.now();
  const photo = await photoOf(image);
  stepSeconds.decode = since(t0);
  t0 = performance.now();
  const id = ++nextId;
  const w = drawWorker();
  const reply = await new Promise<DrawReply>((resolve) => {
    const onMessage = (e: MessageEvent<DrawReply>) => {
      if (e.data.id !== id) return;
      w.removeEventListener('message', onMessage);
      w.removeEventListener('error', onError);
      resolve(e.data);
    };
    const onError = (e: ErrorEvent) => {
      w.removeEventListener('message', onMessage);
      w.removeEventListener('error', onError);
      // A broken worker is replaced on the next call.
      worker?.terminate();
      worker = null;
      resolve({ id, ok: false, error: e.message || '批注绘制线程出错' });
    };
    w.addEventListener('message', onMessage);
    w.addEventListener('error', onError);
    const request: DrawRequest = {
      id,
      photo,
      input: { marks: job.marks, config: job.config, display: { position: job.position, bgColor: job.bgColor }, fixedWidth: job.fixedWidth },
      type: job.type,
    };
    w.postMessage(request, 'pixels' in photo ? [photo.pixels.data.buffer as ArrayBuffer] : []);
  });
  stepSeconds.draw = since(t0);
  if (!reply.ok) throw new Error(reply.error);
  let pixels: { width: number; height: number; data: Uint8ClampedArray } | null = { width: reply.width, height: reply.height, data: reply.data };
  return {
    get source() {
      if (!pixels) throw new Error('图片数据已释放');
      return pixels;
    },
    width: reply.width,
    height: reply.height,
    release: () => void (pixels = null),
  };
}

export function drawAnnotatedImage(image: SharedImage, job: DrawJob): Promise<Drawn> {
  const result = queue.then(() => drawOnce(image, job));
  queue = result.catch(() => undefined);
  return result;
}

/** The save host for drawn pixels: nothing else holds them while an encode runs, so they are lent. */
export function pixelSaveHost(): SaveHost {
  return {
    ...defaultSaveHost(),
    encode: (source, type, quality) => encodeImage(source, type, quality, { lendPixels: true }),
    encodeToFile: async (source, type, quality, path) => {
      const t0 = performance.now();
      try {
        return await encodeImageToFile(source, type, quality, path, { lendPixels: true });
      } finally {
        stepSeconds.encodeWrite = since(t0);
      }
    },
  };
}

export function appFlowHost(report: (stats: BatchStats) => void): FlowHost {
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
