// The one way the interface talks to its workers. Every pool of workers
// (kernels, renders, previews, inference …) goes through `WorkerClient` and
// `WorkerPool`, so they share one failure policy:
//
// - a call fails with a reason, never hangs: a worker that reports an error
//   (`error`), sends a reply that cannot be read (`messageerror`) or stays
//   silent past the call's bound is ended, and the calls it held fail;
// - a worker that failed is never used again: the next call starts a new one;
// - an error the worker's own code reports for one request fails only that
//   request, and the worker goes on;
// - an abort signal is checked before a job is handed to a worker (a job
//   already running finishes; its result is simply not waited for).
//
// Requests and replies travel in an envelope `{ id, request }` →
// `{ id, ok, value | error }`; a worker module answers them with
// `serveRequests`. A one-way message (`post`: `{ request }`, no id) gets no
// answer, for a caller that streams parts of a job ahead of the call that
// finishes it. Buffers listed as transferables move instead of being
// copied, both ways.
import { coreBudget } from './cores';
export class WorkerCallError extends Error {
    reason;
    name = 'WorkerCallError';
    constructor(message, 
    /** Why the call failed: the worker broke (all but `reply`) or the request itself failed (`reply`). */
    reason) {
        super(message);
        this.reason = reason;
    }
}
/** Ten minutes: far beyond any one job, short of leaving a batch stuck for good. */
export const DEFAULT_CALL_BOUND_MS = 10 * 60_000;
/** The message an error or error event carries ('' when it carries none). */
function detailOf(event) {
    if (event && typeof event === 'object' && 'message' in event) {
        const m = event.message;
        if (typeof m === 'string')
            return m;
    }
    return typeof event === 'string' ? event : '';
}
function describe(event) {
    return detailOf(event) || '未知错误';
}
function isAnswer(data) {
    if (!data || typeof data !== 'object')
        return false;
    const d = data;
    return typeof d.id === 'number' && typeof d.ok === 'boolean';
}
function abortReason(signal) {
    return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}
/** One worker, started on first use and started again after it failed. */
export class WorkerClient {
    options;
    worker = null;
    inFlight = new Map();
    nextId = 1;
    closed = false;
    idle;
    constructor(options) {
        this.options = options;
    }
    /** Calls sent and not yet answered. */
    get busy() {
        return this.inFlight.size;
    }
    /** Whether a worker is running now (false before the first call and after a failure). */
    get running() {
        return this.worker !== null;
    }
    call(request, options = {}) {
        if (options.signal?.aborted)
            return Promise.reject(abortReason(options.signal));
        const label = this.options.label;
        if (this.closed)
            return Promise.reject(new WorkerCallError(`${label}已关闭`, 'ended'));
        let worker;
        try {
            worker = this.worker ?? this.spawnWorker();
        }
        catch (err) {
            return Promise.reject(new WorkerCallError(`${label}无法启动: ${describe(err)}`, 'spawn'));
        }
        clearTimeout(this.idle);
        this.idle = undefined;
        const id = this.nextId++;
        const bound = options.timeoutMs ?? this.options.timeoutMs ?? DEFAULT_CALL_BOUND_MS;
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.fail(worker, new WorkerCallError(`${label}在 ${Math.ceil(bound / 1000)} 秒内没有回应，已结束`, 'timeout'));
            }, bound);
            this.inFlight.set(id, { resolve: resolve, reject, timer });
            const envelope = { id, request };
            try {
                worker.postMessage(envelope, options.transfer ?? []);
            }
            catch (err) {
                // Nothing was sent (a detached buffer, a value that cannot be cloned): the worker is fine.
                clearTimeout(timer);
                this.inFlight.delete(id);
                this.armIdle();
                reject(err instanceof Error ? err : new Error(describe(err)));
            }
        });
    }
    /**
     * Sends a one-way message (no answer comes) to the worker the next call
     * will reach, starting one if none runs. Throws where it cannot be sent.
     * A caller streaming parts of a job watches `onBroken`: a worker that broke
     * between two messages is replaced by one that never saw the first.
     */
    post(request, transfer = []) {
        const label = this.options.label;
        if (this.closed)
            throw new WorkerCallError(`${label}已关闭`, 'ended');
        let worker;
        try {
            worker = this.worker ?? this.spawnWorker();
        }
        catch (err) {
            throw new WorkerCallError(`${label}无法启动: ${describe(err)}`, 'spawn');
        }
        const envelope = { request };
        worker.postMessage(envelope, transfer);
        // A message the worker is working on keeps it from being ended for idleness.
        if (this.idle !== undefined)
            this.armIdle();
    }
    /** Starts the worker now if none runs (throws where it cannot start), for a pool that must know at once. */
    start() {
        if (this.closed)
            throw new WorkerCallError(`${this.options.label}已关闭`, 'ended');
        if (!this.worker)
            this.spawnWorker();
    }
    /** Ends the worker; calls in flight fail, and later calls are refused. */
    terminate() {
        this.closed = true;
        if (this.worker)
            this.fail(this.worker, new WorkerCallError(`${this.options.label}已关闭`, 'ended'));
    }
    spawnWorker() {
        const worker = this.options.spawn();
        const label = this.options.label;
        worker.onmessage = (event) => {
            if (worker !== this.worker)
                return;
            const answer = event.data;
            if (!isAnswer(answer))
                return;
            const call = this.inFlight.get(answer.id);
            if (!call)
                return;
            this.inFlight.delete(answer.id);
            clearTimeout(call.timer);
            this.armIdle();
            if (answer.ok)
                call.resolve(answer.value);
            else
                call.reject(new WorkerCallError(answer.error, 'reply'));
        };
        worker.onerror = (event) => {
            // Keeps the browser from also reporting it as the page's own uncaught error.
            event?.preventDefault?.();
            // A module that fails to load reports an error without a message.
            const detail = detailOf(event);
            this.fail(worker, new WorkerCallError(detail ? `${label}出错: ${detail}` : `${label}出错`, 'error'));
        };
        worker.onmessageerror = () => {
            this.fail(worker, new WorkerCallError(`${label}的回复无法读取`, 'messageerror'));
        };
        this.worker = worker;
        return worker;
    }
    armIdle() {
        const ms = this.options.idleMs;
        clearTimeout(this.idle);
        this.idle = undefined;
        if (ms === undefined || this.inFlight.size > 0 || !this.worker || this.options.holding?.())
            return;
        const worker = this.worker;
        this.idle = setTimeout(() => {
            this.idle = undefined;
            if (this.inFlight.size === 0 && this.worker === worker && !this.options.holding?.()) {
                this.fail(worker, new WorkerCallError(`${this.options.label}已空闲结束`, 'ended'));
            }
        }, ms);
    }
    /** Ends `worker` and fails every call it held; the next call starts a new one. */
    fail(worker, err) {
        if (worker !== this.worker)
            return;
        this.worker = null;
        clearTimeout(this.idle);
        this.idle = undefined;
        worker.onmessage = null;
        worker.onerror = null;
        worker.onmessageerror = null;
        try {
            worker.terminate();
        }
        catch {
            // Already gone.
        }
        const calls = [...this.inFlight.values()];
        this.inFlight.clear();
        for (const call of calls) {
            clearTimeout(call.timer);
            call.reject(err);
        }
        if (err.reason !== 'ended')
            this.options.onBroken?.(err);
    }
}
/**
 * Up to `size` workers, each running one job at a time. Jobs wait for a
 * free worker in the order they came; a worker that failed is replaced by
 * a fresh one for the next job, never handed out again.
 */
export class WorkerPool {
    options;
    clients;
    free;
    waiting = [];
    closed = false;
    constructor(options) {
        this.options = options;
        const size = Math.max(1, Math.floor(options.size) || 1);
        this.clients = Array.from({ length: size }, () => new WorkerClient(options));
        this.free = this.clients.map((_, i) => i).reverse();
    }
    get size() {
        return this.clients.length;
    }
    /** Sends one request to the next free worker. */
    call(request, options = {}) {
        return this.lease((client) => client.call(request, { ...options, signal: undefined }), options.signal);
    }
    /**
     * Runs `job` with a free worker to itself until the job settles (for a
     * caller that keeps state per worker, such as buffers that travel with
     * its requests; `index` says which worker it is).
     */
    lease(job, signal) {
        if (signal?.aborted)
            return Promise.reject(abortReason(signal));
        // A worker first, then a core: a job holding a core while it waits for a
        // worker of its own pool would keep that core from the other pools.
        const budget = this.options.budget === undefined ? coreBudget() : this.options.budget;
        if (budget) {
            const onCore = job;
            job = (client, index) => budget.run(() => onCore(client, index), signal);
        }
        if (this.closed)
            return Promise.reject(new WorkerCallError(`${this.options.label}已关闭`, 'ended'));
        return new Promise((resolve, reject) => {
            const entry = {
                signal,
                refuse: reject,
                start: (client, index) => {
                    if (entry.onAbort)
                        signal?.removeEventListener('abort', entry.onAbort);
                    let running;
                    try {
                        running = job(client, index);
                    }
                    catch (err) {
                        running = Promise.reject(err);
                    }
                    running.then(resolve, reject).finally(() => this.release(index));
                },
            };
            if (signal) {
                entry.onAbort = () => {
                    const at = this.waiting.indexOf(entry);
                    if (at >= 0)
                        this.waiting.splice(at, 1);
                    reject(abortReason(signal));
                };
                signal.addEventListener('abort', entry.onAbort, { once: true });
            }
            this.waiting.push(entry);
            this.dispatch();
        });
    }
    /** Ends every worker; jobs running fail, jobs waiting are refused. */
    terminate() {
        this.closed = true;
        const err = new WorkerCallError(`${this.options.label}已关闭`, 'ended');
        for (const entry of this.waiting.splice(0)) {
            if (entry.onAbort)
                entry.signal?.removeEventListener('abort', entry.onAbort);
            entry.refuse(err);
        }
        for (const c of this.clients)
            c.terminate();
    }
    release(index) {
        this.free.push(index);
        this.dispatch();
    }
    dispatch() {
        while (this.free.length > 0 && this.waiting.length > 0) {
            const entry = this.waiting.shift();
            if (entry.signal?.aborted) {
                entry.onAbort?.();
                continue;
            }
            const index = this.free.pop();
            entry.start(this.clients[index], index);
        }
    }
}
const transfers = new WeakMap();
/** Marks a reply whose listed buffers move to the page instead of being copied. */
export function transferring(value, transfer) {
    transfers.set(value, transfer);
    return value;
}
/**
 * Answers the page's `WorkerClient` in a worker module. A request the
 * handler throws on (or rejects) fails that request alone.
 */
export function serveRequests(handle, scope = globalThis) {
    scope.onmessage = (event) => {
        const data = event.data;
        if (!data || typeof data !== 'object' || !('request' in data))
            return;
        const id = data.id;
        if (typeof id !== 'number') {
            // One-way: nobody waits for an answer, so a failure is the handler's to keep.
            void (async () => handle(data.request))().catch(() => undefined);
            return;
        }
        void (async () => {
            let answer;
            let transfer = [];
            try {
                const value = await handle(data.request);
                if (value && typeof value === 'object')
                    transfer = transfers.get(value) ?? [];
                answer = { id, ok: true, value };
            }
            catch (err) {
                answer = { id, ok: false, error: describe(err) };
            }
            scope.postMessage(answer, transfer);
        })();
    };
}
