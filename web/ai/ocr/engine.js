// The program's one OCR engine. The two sessions live in the inference
// runtime (opened once, kept for the run); each recognition runs in a
// worker that gets the picture's pixels transferred once and asks for the
// model runs over a port. A cancel is answered at the next line's model
// run, so it takes effect after the line in progress.
import { WorkerClient, WorkerCallError } from '../../framework/workers';
import { getSession, releaseSession } from '../runtime';
import { OCR_MIN_DICT_ENTRIES, OCR_TEXTS, parseOcrDictionary } from './types';
const TAG = '[ocrEngine]';
function defaultSpawn() {
    return new Worker(new URL('./ocr.worker.ts', import.meta.url), { type: 'module', name: 'ocr' });
}
export class OcrEngine {
    det = null;
    rec = null;
    dict = null;
    canceled = false;
    /** Time spent in the two models during the last call (for benchmarks). */
    lastModelMs = { det: 0, rec: 0 };
    client;
    constructor(spawn = defaultSpawn) {
        this.client = new WorkerClient({ spawn, label: 'OCR 识别线程' });
    }
    isReady() {
        return this.det !== null && this.rec !== null && this.dict !== null;
    }
    async init(models) {
        if (this.isReady())
            return;
        const opened = [];
        try {
            const det = await getSession(models.detModel, TAG);
            opened.push(models.detModel.id);
            const rec = await getSession(models.recModel, TAG);
            opened.push(models.recModel.id);
            const dict = parseOcrDictionary(models.dictText);
            if (dict.length < OCR_MIN_DICT_ENTRIES)
                throw new Error(OCR_TEXTS.dictionary(dict.length));
            this.det = det;
            this.rec = rec;
            this.dict = dict;
        }
        catch (e) {
            // A failed start keeps nothing: the next one opens both sessions afresh.
            for (const id of opened)
                await releaseSession(id);
            throw e;
        }
    }
    /** The recogniser reads strips of any width (its input's last side is free). */
    get recDynamic() {
        const dims = this.rec?.inputDims[0];
        return dims !== undefined && dims.length === 4 && dims[3] === -1;
    }
    async recognize(source, onProgress, options = {}) {
        const det = this.det;
        const rec = this.rec;
        const dict = this.dict;
        if (!det || !rec || !dict)
            throw new Error(OCR_TEXTS.notReady);
        this.lastModelMs = { det: 0, rec: 0 };
        const channel = new MessageChannel();
        const port = channel.port1;
        const answer = (reply, transfer = []) => port.postMessage(reply, transfer);
        // Progress comes over the port and the result over the worker's own
        // channel, which keep no order between them: the result is handed on
        // only once the port has said "done", and nothing is reported after
        // the call settled.
        let settled = false;
        let sawDone = () => undefined;
        const doneReported = new Promise((resolve) => (sawDone = resolve));
        port.onmessage = (event) => {
            const msg = event.data;
            if (msg.type === 'progress') {
                if (settled)
                    return;
                onProgress?.(msg.progress);
                if (msg.progress.stage === 'done')
                    sawDone();
                return;
            }
            if (msg.model === 'rec' && this.canceled) {
                answer({ id: msg.id, error: OCR_TEXTS.canceled });
                return;
            }
            const session = msg.model === 'det' ? det : rec;
            const started = performance.now();
            session.run({ [session.inputNames[0]]: { data: msg.data, dims: msg.dims } }).then((out) => {
                this.lastModelMs[msg.model] += performance.now() - started;
                const t = out[session.outputNames[0]];
                // Only a buffer of its own can move; a view into a larger one is copied.
                const data = t.data.byteOffset === 0 && t.data.byteLength === t.data.buffer.byteLength ? t.data : t.data.slice();
                answer({ id: msg.id, data, dims: t.dims }, [data.buffer]);
            }, (e) => answer({ id: msg.id, error: e instanceof Error ? e.message : String(e) }));
        };
        const transfer = [channel.port2];
        if ('pixels' in source)
            transfer.push(source.pixels.data.buffer);
        try {
            const result = await this.client.call({ source, dict, recDynamic: this.recDynamic, options, port: channel.port2 }, { transfer });
            await doneReported;
            return result;
        }
        catch (e) {
            // The worker's own failures arrive as text; the cancellation keeps its exact message.
            if (e instanceof WorkerCallError && e.reason === 'reply')
                throw new Error(e.message);
            throw e;
        }
        finally {
            settled = true;
            port.close();
        }
    }
    cancel() {
        this.canceled = true;
    }
    resetCancel() {
        this.canceled = false;
    }
    async dispose() {
        const ids = [this.det?.modelId, this.rec?.modelId].filter((id) => id !== undefined);
        this.det = null;
        this.rec = null;
        this.dict = null;
        for (const id of ids)
            await releaseSession(id);
    }
}
let engine = null;
export function getOcrEngine() {
    engine ??= new OcrEngine();
    return engine;
}
/** The OCR canvas's hit test. */
export function pointInBox(box, x, y, margin = 4) {
    return box.x1 - margin <= x && x <= box.x2 + margin && box.y1 - margin <= y && y <= box.y2 + margin;
}
