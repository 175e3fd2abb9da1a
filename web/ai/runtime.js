/** Work stopped by its caller; pages tell it apart from a failure. */
export class InferenceCancelled extends Error {
    name = 'InferenceCancelled';
    constructor() {
        super('已取消');
    }
}
export const isCancelled = (e) => e instanceof InferenceCancelled;
/** Throws the cancellation when `signal` has been aborted: engines call it between tiles, lines and images. */
export function throwIfCancelled(signal) {
    if (signal?.aborted)
        throw new InferenceCancelled();
}
/** Threads of the native runtime: max(2, min(cores − 2, 8)); unknown cores give 2. */
export function inferenceThreads(cores) {
    return Math.max(2, Math.min((cores ?? 0) - 2, 8));
}
/** There is no GPU path here: the probe always answers false. */
export const webgpuAvailable = async () => false;
export const RUNTIME_START_FAILED = '推理引擎无法启动';
let backend = null;
/** The app installs the host's backend at start; tests install onnxruntime-node's. */
export function setInferenceBackend(next) {
    backend = next;
    sessions.clear();
}
/**
 * The runtime could not get memory: ONNX Runtime's "Failed to allocate",
 * a C++ bad_alloc the host turns into "out of memory", or the page's own
 * RangeError for a buffer.
 */
export function isAllocationFailure(e) {
    const text = e instanceof Error ? `${e.name} ${e.message}` : String(e);
    return /out of memory|bad.?alloc|failed to allocate|allocation failed|内存不足/i.test(text);
}
/**
 * Releases every open session with no run queued or running, except the
 * model `keep`'s: what a model that could not get memory may take over.
 * Returns how many were released.
 */
async function releaseIdleSessions(keep) {
    const idle = [...sessions.entries()].filter(([id, k]) => id !== keep && k.open && k.open.active === 0);
    for (const [id] of idle)
        sessions.delete(id);
    await Promise.all(idle.map(([, k]) => k.open.inner.release().catch(() => undefined)));
    if (idle.length > 0)
        console.warn('[ortRuntime]', `内存不足，已释放空闲会话：${idle.map(([id]) => id).join(', ')}`);
    return idle.length;
}
class Wrapped {
    modelId;
    inner;
    inputNames;
    outputNames;
    inputDims;
    provider;
    /** Runs queued or running. */
    active = 0;
    queue = Promise.resolve();
    constructor(modelId, inner) {
        this.modelId = modelId;
        this.inner = inner;
        this.inputNames = inner.inputs.map((i) => i.name);
        this.outputNames = inner.outputs.map((o) => o.name);
        this.inputDims = inner.inputs.map((i) => i.dims.slice());
        this.provider = inner.provider;
    }
    run(feeds, options = {}) {
        const { signal, into } = options;
        // Runs queue per session: a page and its batch never run one model at once.
        this.active++;
        const mine = this.queue.then(async () => {
            throwIfCancelled(signal);
            const onAbort = () => this.inner.cancel();
            signal?.addEventListener('abort', onAbort, { once: true });
            try {
                try {
                    return await this.inner.run(feeds, into);
                }
                catch (e) {
                    // Out of memory: other models' idle sessions go, and the run is tried once more.
                    if (signal?.aborted || !isAllocationFailure(e) || (await releaseIdleSessions(this.modelId)) === 0)
                        throw e;
                    throwIfCancelled(signal);
                    return await this.inner.run(feeds, into);
                }
            }
            catch (e) {
                if (signal?.aborted)
                    throw new InferenceCancelled();
                throw e;
            }
            finally {
                signal?.removeEventListener('abort', onAbort);
            }
        });
        const settled = mine.then(() => undefined, () => undefined);
        void settled.then(() => this.active--);
        this.queue = settled;
        return mine;
    }
}
const sessions = new Map();
const reasonOf = (e) => (e instanceof Error ? e.message : typeof e === 'string' ? e : String(e));
/**
 * The session of a registry model, created once and kept for the run of the
 * program. Concurrent callers share one creation; a failure reaches every
 * one of them and the next call tries again. `tag` names the engine in the
 * console ("[ortRuntime]", "[aiUpscaler]" …).
 */
export function getSession(entry, tag = '[ortRuntime]') {
    const kept = sessions.get(entry.id);
    if (kept)
        return kept.promise;
    const promise = (async () => {
        if (!backend)
            throw new Error(`${RUNTIME_START_FAILED}：没有可用的推理后端`);
        const threads = inferenceThreads(await backend.cores());
        const open = async () => {
            try {
                return await backend.open(entry, threads);
            }
            catch (e) {
                // Out of memory: other models' idle sessions go, and the opening is tried once more.
                if (!isAllocationFailure(e) || (await releaseIdleSessions(entry.id)) === 0)
                    throw e;
                return backend.open(entry, threads);
            }
        };
        try {
            const inner = await open();
            console.info(tag, `${entry.id} 会话已创建（${inner.provider}，${threads} 线程）`);
            return new Wrapped(entry.id, inner);
        }
        catch (e) {
            console.error(tag, `${entry.id} 会话创建失败:`, reasonOf(e));
            throw e instanceof Error ? e : new Error(reasonOf(e));
        }
    })();
    const slot = { promise };
    sessions.set(entry.id, slot);
    promise.then((w) => {
        slot.open = w;
    }, () => {
        if (sessions.get(entry.id) === slot)
            sessions.delete(entry.id);
    });
    return promise;
}
/** Forgets (and lets the backend free) a model's session: the OCR engine's dispose, the inpainting retry. */
export async function releaseSession(modelId) {
    const kept = sessions.get(modelId);
    if (!kept)
        return;
    sessions.delete(modelId);
    try {
        const s = await kept.promise;
        await s.inner.release();
    }
    catch {
        // A session that never opened holds nothing.
    }
}
