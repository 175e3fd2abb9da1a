// The page's side of the render worker.
import type { EncodeType } from '../framework/encode';
import type { WatermarkLayer } from './layers';
import type { RenderTimings } from './timedRender';
import type { WorkerReply, WorkerRequest } from './watermark.worker';

type Pending = { resolve: (v: unknown) => void; reject: (e: Error) => void };
type RequestBody = WorkerRequest extends infer R ? (R extends { id: number } ? Omit<R, 'id'> : never) : never;

export class WatermarkWorker {
  private readonly worker: Worker;
  private readonly pending = new Map<number, Pending>();
  private next = 0;

  constructor() {
    this.worker = new Worker(new URL('./watermark.worker.ts', import.meta.url), { type: 'module' });
    this.worker.onmessage = (e: MessageEvent<WorkerReply>) => {
      const p = this.pending.get(e.data.id);
      if (!p) return;
      this.pending.delete(e.data.id);
      if (e.data.ok) p.resolve(e.data.result);
      else p.reject(new Error(e.data.error));
    };
    this.worker.onerror = (e) => {
      const err = new Error(e.message || '水印渲染线程出错');
      for (const p of this.pending.values()) p.reject(err);
      this.pending.clear();
    };
  }

  private call<T>(body: RequestBody): Promise<T> {
    const id = ++this.next;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
      this.worker.postMessage({ ...body, id });
    });
  }

  /** The photo with the layers drawn, encoded as the given type. */
  render(photo: Blob, layers: readonly WatermarkLayer[], type: EncodeType, quality: number): Promise<{ bytes: Uint8Array; width: number; height: number }> {
    return this.call({ kind: 'render', photo, layers: [...layers], type, quality });
  }

  renderTimed(photo: Blob, layers: readonly WatermarkLayer[]): Promise<RenderTimings> {
    return this.call({ kind: 'timed', photo, layers: [...layers] });
  }

  terminate(): void {
    this.worker.terminate();
    for (const p of this.pending.values()) p.reject(new Error('水印渲染线程已关闭'));
    this.pending.clear();
  }
}
