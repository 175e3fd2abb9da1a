// The render workers of a batch. Each worker draws one photo at a time and
// is reached through the interface's one worker client, whose failure policy
// this pool adds its count of deaths in a row and its idle end to.
//
// A worker can die without answering: its module fails to load, its code
// throws outside the job's promise, or a reply cannot be read
// (`messageerror`). Such a worker fails the photo it held, is ended and
// replaced on the next demand, and the batch goes on; after a few deaths in a
// row with no photo drawn in between the pool counts as broken and the caller
// draws on the page instead. Workers and their canvases are ended a few
// seconds after the last photo, so an idle app holds none of them.
import { coreBudget } from '../framework/cores';
import { WorkerCallError, WorkerClient } from '../framework/workers';
export class RenderPoolBroken extends Error {
    name = 'RenderPoolBroken';
}
/** Deaths in a row, with no photo drawn between them, after which the pool gives up. */
export const MAX_DEATHS_IN_A_ROW = 3;
const diedText = (detail) => `水印渲染线程出错${detail ? `: ${detail}` : ''}`;
export class RenderPool {
    options;
    slots = [];
    waiting = [];
    deaths = 0;
    idleTimer;
    size;
    idleMs;
    constructor(options) {
        this.options = options;
        this.size = Math.max(1, Math.floor(options.size));
        this.idleMs = options.idleMs ?? 4000;
    }
    /** Workers alive right now. */
    get workerCount() {
        return this.slots.length;
    }
    get broken() {
        return this.deaths >= MAX_DEATHS_IN_A_ROW;
    }
    /** Draws one job; rejects with the reason when the worker failed or died. */
    async render(job, transfer) {
        const slot = await this.take();
        // A worker first, then a core (as in every pool): the batch's other pools share them.
        const budget = this.options.budget === undefined ? coreBudget() : this.options.budget;
        let release;
        try {
            release = budget ? (budget.tryAcquire() ?? (await budget.acquire())) : undefined;
            let reply;
            try {
                reply = await slot.client.call(job, { transfer });
            }
            catch (err) {
                // The worker broke (the client has ended it): the photo it held fails, the next photo gets a new one.
                if (err instanceof WorkerCallError && err.reason !== 'reply')
                    this.died(slot);
                throw err instanceof WorkerCallError ? new Error(err.message) : err;
            }
            if (!reply.ok)
                throw new Error(reply.error);
            this.deaths = 0;
            return reply;
        }
        finally {
            release?.();
            this.give(slot);
        }
    }
    /** Ends every worker now (the pool can still be used: new ones start on demand). */
    dispose() {
        clearTimeout(this.idleTimer);
        this.idleTimer = undefined;
        for (const slot of this.slots.splice(0))
            slot.client.terminate();
    }
    spawn() {
        const client = new WorkerClient({ spawn: this.options.spawn, label: '水印渲染线程' });
        try {
            client.start();
        }
        catch {
            this.deaths++;
            return null;
        }
        const slot = { client, busy: false };
        this.slots.push(slot);
        return slot;
    }
    /** Forgets a worker that can no longer be trusted to answer. */
    died(slot) {
        const at = this.slots.indexOf(slot);
        if (at < 0)
            return;
        this.slots.splice(at, 1);
        this.deaths++;
        slot.client.terminate();
    }
    take() {
        clearTimeout(this.idleTimer);
        this.idleTimer = undefined;
        if (this.broken)
            return Promise.reject(new RenderPoolBroken(diedText('渲染线程无法启动')));
        const free = this.slots.find((s) => !s.busy);
        if (free) {
            free.busy = true;
            return Promise.resolve(free);
        }
        if (this.slots.length < this.size) {
            const made = this.spawn();
            if (made) {
                made.busy = true;
                return Promise.resolve(made);
            }
            if (this.slots.length === 0)
                return Promise.reject(new RenderPoolBroken(diedText('渲染线程无法启动')));
        }
        return new Promise((resolve, reject) => this.waiting.push({ resolve, reject }));
    }
    give(slot) {
        if (!this.slots.includes(slot)) {
            this.serveWaiters();
            this.armIdle();
            return;
        }
        const next = this.waiting.shift();
        if (next)
            return next.resolve(slot);
        slot.busy = false;
        this.armIdle();
    }
    serveWaiters() {
        while (this.waiting.length > 0) {
            if (this.broken) {
                for (const w of this.waiting.splice(0))
                    w.reject(new RenderPoolBroken(diedText('渲染线程无法启动')));
                return;
            }
            const free = this.slots.find((s) => !s.busy) ?? (this.slots.length < this.size ? this.spawn() : null);
            if (!free) {
                // None free now: one will be given back, unless none is left at all.
                if (this.slots.length > 0)
                    return;
                continue;
            }
            free.busy = true;
            this.waiting.shift().resolve(free);
        }
    }
    armIdle() {
        if (this.slots.some((s) => s.busy) || this.waiting.length > 0 || this.idleTimer !== undefined)
            return;
        this.idleTimer = setTimeout(() => {
            this.idleTimer = undefined;
            if (this.slots.some((s) => s.busy) || this.waiting.length > 0)
                return;
            for (const slot of this.slots.splice(0))
                slot.client.terminate();
            this.options.onIdle?.();
        }, this.idleMs);
    }
}
