// The page's side of the render worker.
import type { EncodeType } from '../framework/encode';
import { WorkerClient } from '../framework/workers';
import type { WatermarkLayer } from './layers';
import type { RenderTimings } from './timedRender';
import type { WorkerRequest } from './watermark.worker';

export class WatermarkWorker {
  private readonly client = new WorkerClient<WorkerRequest, unknown>({
    spawn: () => new Worker(new URL('./watermark.worker.ts', import.meta.url), { type: 'module' }),
    label: '水印渲染线程',
  });

  /** The photo with the layers drawn, encoded as the given type. */
  render(photo: Blob, layers: readonly WatermarkLayer[], type: EncodeType, quality: number): Promise<{ bytes: Uint8Array; width: number; height: number }> {
    return this.client.call({ kind: 'render', photo, layers: [...layers], type, quality }) as Promise<{ bytes: Uint8Array; width: number; height: number }>;
  }

  renderTimed(photo: Blob, layers: readonly WatermarkLayer[]): Promise<RenderTimings> {
    return this.client.call({ kind: 'timed', photo, layers: [...layers] }) as Promise<RenderTimings>;
  }

  terminate(): void {
    this.client.terminate();
  }
}
