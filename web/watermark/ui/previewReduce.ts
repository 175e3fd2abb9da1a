// The preview's reduced copy of a photo, made off the page's thread. Drawing
// a 24 MP picture into a small canvas on the page blocks it for over half a
// second; the worker decodes the photo's bytes straight to the small size and
// hands the bitmap back without a copy.
import { reducedSize } from './previewMath';

export interface ReduceRequest {
  id: number;
  blob: Blob;
  /** The longest side the copy may have (never larger than the photo). */
  longSide: number;
  /** The photo's size when already known: spares the worker a full decode. */
  size: { width: number; height: number } | null;
}

export type ReduceReply = { id: number; ok: true; bitmap: ImageBitmap; width: number; height: number } | { id: number; ok: false; error: string };

export interface ReducedPicture {
  bitmap: ImageBitmap;
  /** The photo's own size. */
  width: number;
  height: number;
}

export type BitmapMaker = (source: ImageBitmapSource, options?: ImageBitmapOptions) => Promise<ImageBitmap>;

const ORIENTED: ImageBitmapOptions = { imageOrientation: 'from-image' };

/** The worker's work, apart from the messages. */
export async function reducePicture(blob: Blob, longSide: number, size: ReduceRequest['size'], make: BitmapMaker): Promise<ReducedPicture> {
  if (size) {
    const r = reducedSize(size.width, size.height, longSide);
    const bitmap = await make(blob, { ...ORIENTED, resizeWidth: r.width, resizeHeight: r.height, resizeQuality: 'high' });
    return { bitmap, width: size.width, height: size.height };
  }
  const full = await make(blob, ORIENTED);
  try {
    const r = reducedSize(full.width, full.height, longSide);
    const bitmap = r.scale === 1 ? await make(full) : await make(full, { resizeWidth: r.width, resizeHeight: r.height, resizeQuality: 'high' });
    return { bitmap, width: full.width, height: full.height };
  } finally {
    full.close();
  }
}

/** Idle time after which the worker is ended: its heap keeps the memory of the decodes. */
export const REDUCER_IDLE_MS = 4000;

/** The page's side: one worker for every preview, started on first use and ended when idle. */
export class PreviewReducer {
  private worker: Worker | null = null;
  private idle: ReturnType<typeof setTimeout> | null = null;
  private readonly pending = new Map<number, { resolve: (r: ReducedPicture) => void; reject: (e: Error) => void }>();
  private next = 0;

  reduce(blob: Blob, longSide: number, size: ReduceRequest['size']): Promise<ReducedPicture> {
    const worker = this.start();
    if (this.idle !== null) clearTimeout(this.idle);
    this.idle = null;
    const id = ++this.next;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      worker.postMessage({ id, blob, longSide, size } satisfies ReduceRequest);
    });
  }

  private start(): Worker {
    if (this.worker) return this.worker;
    const worker = new Worker(new URL('./previewReduce.worker.ts', import.meta.url), { type: 'module', name: 'velmora-preview' });
    worker.onmessage = (e: MessageEvent<ReduceReply>) => {
      const p = this.pending.get(e.data.id);
      if (!p) {
        if (e.data.ok) e.data.bitmap.close();
        return;
      }
      this.pending.delete(e.data.id);
      if (this.pending.size === 0) {
        if (this.idle !== null) clearTimeout(this.idle);
        this.idle = setTimeout(() => this.stop(worker), REDUCER_IDLE_MS);
      }
      if (e.data.ok) p.resolve({ bitmap: e.data.bitmap, width: e.data.width, height: e.data.height });
      else p.reject(new Error(e.data.error));
    };
    worker.onerror = (e) => {
      const err = new Error(e.message || '预览线程出错');
      for (const p of this.pending.values()) p.reject(err);
      this.pending.clear();
      // A worker that failed is started afresh next time.
      this.stop(worker);
    };
    this.worker = worker;
    return worker;
  }

  private stop(worker: Worker): void {
    if (this.worker !== worker || this.pending.size > 0) return;
    worker.terminate();
    this.worker = null;
    if (this.idle !== null) clearTimeout(this.idle);
    this.idle = null;
  }
}

let shared: PreviewReducer | null = null;

export function previewReducer(): PreviewReducer {
  shared ??= new PreviewReducer();
  return shared;
}
