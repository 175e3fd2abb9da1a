// The one core budget every pool in the page is sized from. The web view's
// navigator.hardwareConcurrency counts the machine's cores even when the app
// is confined to fewer (taskset, a container's CPU set); workers past those
// only starve the page's thread. The host knows the process's CPU affinity
// (plugin:encoder|cores), so it is asked once and the answer kept.
import { invoke, isNativeShell } from './bridge';
let known = null;
let asking = null;
function machineCores() {
    const n = typeof navigator !== 'undefined' ? navigator.hardwareConcurrency : 0;
    return typeof n === 'number' && Number.isInteger(n) && n > 0 ? n : 2;
}
async function askHost() {
    if (!isNativeShell())
        return null;
    try {
        const reply = (await invoke('plugin:encoder|cores', {}));
        const cores = reply?.cores;
        return typeof cores === 'number' && Number.isInteger(cores) && cores > 0 ? cores : null;
    }
    catch {
        return null;
    }
}
/** The cores the app may run on: its CPU affinity, or the machine's count where the host cannot tell. */
export function usableCores() {
    if (known !== null)
        return Promise.resolve(known);
    asking ??= askHost().then((cores) => {
        known = cores ?? machineCores();
        shared?.resize(known);
        return known;
    });
    return asking;
}
/**
 * The same budget for a caller that cannot wait: the host's answer once it
 * came, the machine's count until then (the question goes out at once).
 */
export function usableCoresNow() {
    if (known === null)
        void usableCores();
    return known ?? machineCores();
}
/**
 * Workers for a pool that does per-pixel work beside the page: one core is
 * left to the page's thread from three cores up, at most `max`.
 */
export function workerBudget(cores, max) {
    return Math.max(1, Math.min(max, cores <= 2 ? cores : cores - 1));
}
/** For tests: forget the answer, or fix it. */
export function setUsableCores(cores) {
    known = cores;
    asking = null;
    shared?.resize(usableCoresNow());
}
/**
 * The cores the app's pools share. Each pool is sized from the app's cores
 * (a pool alone may use them all); a job of any pool takes one of them while
 * it runs, in the order the jobs asked, so the pools of one batch (the render
 * workers, the kernel workers, the import's reads) together never run more
 * jobs at once than there are cores, instead of each running as many.
 */
export class CoreBudget {
    total;
    used = 0;
    waiting = [];
    constructor(total) {
        this.total = total;
        this.total = Math.max(1, Math.floor(total) || 1);
    }
    get size() {
        return this.total;
    }
    /** Cores taken by jobs that run now. */
    get inUse() {
        return this.used;
    }
    /** Follows a new count (the host's answer came); jobs running keep their cores. */
    resize(total) {
        this.total = Math.max(1, Math.floor(total) || 1);
        this.pump();
    }
    /**
     * Resolves with the release of a core once one is free; an aborted wait
     * rejects with the signal's reason. The release may be called more than
     * once: only the first gives the core back.
     */
    acquire(signal) {
        if (signal?.aborted)
            return Promise.reject(signal.reason ?? new DOMException('The operation was aborted.', 'AbortError'));
        return new Promise((resolve, reject) => {
            const waiter = {
                signal,
                grant: () => {
                    if (waiter.onAbort)
                        signal?.removeEventListener('abort', waiter.onAbort);
                    let given = false;
                    resolve(() => {
                        if (given)
                            return;
                        given = true;
                        this.used--;
                        this.pump();
                    });
                },
            };
            if (signal) {
                waiter.onAbort = () => {
                    const at = this.waiting.indexOf(waiter);
                    if (at >= 0)
                        this.waiting.splice(at, 1);
                    reject(signal.reason ?? new DOMException('The operation was aborted.', 'AbortError'));
                };
                signal.addEventListener('abort', waiter.onAbort, { once: true });
            }
            this.waiting.push(waiter);
            this.pump();
        });
    }
    /** A core now, when one is free and nobody waits for one; else null. */
    tryAcquire() {
        if (this.used >= this.total || this.waiting.length > 0)
            return null;
        this.used++;
        let given = false;
        return () => {
            if (given)
                return;
            given = true;
            this.used--;
            this.pump();
        };
    }
    /**
     * Runs `job` on a core of the budget, giving it back when the job settles.
     * With a core free the job starts at once, in the caller's turn.
     */
    run(job, signal) {
        const on = (release) => {
            let running;
            try {
                running = job();
            }
            catch (err) {
                running = Promise.reject(err);
            }
            return running.finally(release);
        };
        if (signal?.aborted)
            return Promise.reject(signal.reason ?? new DOMException('The operation was aborted.', 'AbortError'));
        const now = this.tryAcquire();
        return now ? on(now) : this.acquire(signal).then(on);
    }
    pump() {
        while (this.used < this.total && this.waiting.length > 0) {
            this.used++;
            this.waiting.shift().grant();
        }
    }
}
let shared = null;
/** The page's one budget, sized from `usableCores()` (and resized when the host's answer comes). */
export function coreBudget() {
    shared ??= new CoreBudget(usableCoresNow());
    return shared;
}
