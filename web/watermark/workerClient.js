import { WorkerClient } from '../framework/workers';
export class WatermarkWorker {
    client = new WorkerClient({
        spawn: () => new Worker(new URL('./watermark.worker.ts', import.meta.url), { type: 'module' }),
        label: '水印渲染线程',
    });
    /** The photo with the layers drawn, encoded as the given type. */
    render(photo, layers, type, quality) {
        return this.client.call({ kind: 'render', photo, layers: [...layers], type, quality });
    }
    renderTimed(photo, layers) {
        return this.client.call({ kind: 'timed', photo, layers: [...layers] });
    }
    terminate() {
        this.client.terminate();
    }
}
