// The render workers of a batch. Each worker draws one photo at a time.
//
// A worker can die without answering: its module fails to load, its code
// throws outside the job's promise, or a reply cannot be read
// (`messageerror`). Such a worker fails the photo it held, is ended and
// replaced on the next demand, and the batch goes on; after a few deaths in a
// row with no photo drawn in between the pool counts as broken and the caller
// draws on the page instead. Workers and their canvases are ended a few
// seconds after the last photo, so an idle app holds none of them.
import type { RenderJob, RenderReply } from './render.worker';

/** What the pool needs of a worker (a real `Worker` in the app). */
export interface RenderWorkerLike {
  postMessage(message: unknown, transfer: Transferable[]): void;
  addEventListener(type: 'message' | 'error' | 'messageerror', listener: (event: Event) => void): void;
  terminate(): void;
}

/** A job as the caller gives it: the pool adds the id. */
export type RenderJobBody = RenderJob extends infer J ? (J extends unknown ? Omit<J, 'id'> : never) : never;

export class RenderPoolBroken extends Error {
  override name = 'RenderPoolBroken';
}

/** Deaths in a row, with no photo drawn between them, after which the pool gives up. */
export const MAX_DEATHS_IN_A_ROW = 3;

interface Slot {
  worker: RenderWorkerLike;
  /** The job in flight, if any. */
  job: { id: number; settle: (reply: RenderReply) => void } | null;
  busy: boolean;
}

interface Waiter {
  resolve: (slot: Slot) => void;
  reject: (err: Error) => void;
}

export interface RenderPoolOptions {
  size: number;
  spawn: () => RenderWorkerLike;
  /** Ms without work after which every worker is ended. */
  idleMs?: number;
  /** Runs when the pool let its workers go for idleness (the caller lets its buffers go too). */
  onIdle?: () => void;
}

const diedText = (detail: string | undefined) => `水印渲染线程出错${detail ? `: ${detail}` : ''}`;

export class RenderPool {
  private readonly slots: Slot[] = [];
  private readonly waiting: Waiter[] = [];
  private next = 0;
  private deaths = 0;
  private idleTimer: ReturnType<typeof setTimeout> | undefined;
  private readonly size: number;
  private readonly idleMs: number;

  constructor(private readonly options: RenderPoolOptions) {
    this.size = Math.max(1, Math.floor(options.size));
    this.idleMs = options.idleMs ?? 4000;
  }

  /** Workers alive right now. */
  get workerCount(): number {
    return this.slots.length;
  }

  get broken(): boolean {
    return this.deaths >= MAX_DEATHS_IN_A_ROW;
  }

  /** Draws one job; rejects with the reason when the worker failed or died. */
  async render(job: RenderJobBody, transfer: Transferable[]): Promise<Extract<RenderReply, { ok: true }>> {
    const slot = await this.take();
    const id = ++this.next;
    try {
      const reply = await new Promise<RenderReply>((resolve) => {
        slot.job = { id, settle: resolve };
        try {
          slot.worker.postMessage({ ...job, id } as RenderJob, transfer);
        } catch (err) {
          this.died(slot, err instanceof Error ? err.message : String(err));
        }
      });
      if (!reply.ok) throw new Error(reply.error);
      return reply;
    } finally {
      slot.job = null;
      this.give(slot);
    }
  }

  /** Ends every worker now (the pool can still be used: new ones start on demand). */
  dispose(): void {
    clearTimeout(this.idleTimer);
    this.idleTimer = undefined;
    for (const slot of this.slots.splice(0)) {
      slot.worker.terminate();
      slot.job?.settle({ id: slot.job.id, ok: false, error: diedText('已停止') });
    }
  }

  private spawn(): Slot | null {
    let worker: RenderWorkerLike;
    try {
      worker = this.options.spawn();
    } catch {
      this.deaths++;
      return null;
    }
    const slot: Slot = { worker, job: null, busy: false };
    worker.addEventListener('message', (event) => {
      const reply = (event as MessageEvent<RenderReply>).data;
      if (!slot.job || reply?.id !== slot.job.id) return;
      if (reply.ok) this.deaths = 0;
      slot.job.settle(reply);
    });
    worker.addEventListener('error', (event) => {
      // An error event the page does not prevent would also reach the console; ours is handled here.
      event.preventDefault?.();
      this.died(slot, (event as ErrorEvent).message || undefined);
    });
    worker.addEventListener('messageerror', () => this.died(slot, '回复无法读取'));
    this.slots.push(slot);
    return slot;
  }

  /** Ends a worker that can no longer be trusted to answer, and fails what it held. */
  private died(slot: Slot, detail: string | undefined): void {
    const at = this.slots.indexOf(slot);
    if (at < 0) return;
    this.slots.splice(at, 1);
    this.deaths++;
    slot.worker.terminate();
    const job = slot.job;
    slot.job = null;
    job?.settle({ id: job.id, ok: false, error: diedText(detail) });
    // Photos waiting for a worker get a new one, or learn that none will come.
    this.serveWaiters();
  }

  private take(): Promise<Slot> {
    clearTimeout(this.idleTimer);
    this.idleTimer = undefined;
    if (this.broken) return Promise.reject(new RenderPoolBroken(diedText('渲染线程无法启动')));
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
      if (this.slots.length === 0) return Promise.reject(new RenderPoolBroken(diedText('渲染线程无法启动')));
    }
    return new Promise((resolve, reject) => this.waiting.push({ resolve, reject }));
  }

  private give(slot: Slot): void {
    if (!this.slots.includes(slot)) {
      this.serveWaiters();
      this.armIdle();
      return;
    }
    const next = this.waiting.shift();
    if (next) return next.resolve(slot);
    slot.busy = false;
    this.armIdle();
  }

  private serveWaiters(): void {
    while (this.waiting.length > 0) {
      if (this.broken) {
        for (const w of this.waiting.splice(0)) w.reject(new RenderPoolBroken(diedText('渲染线程无法启动')));
        return;
      }
      const free = this.slots.find((s) => !s.busy) ?? (this.slots.length < this.size ? this.spawn() : null);
      if (!free) {
        // None free now: one will be given back, unless none is left at all.
        if (this.slots.length > 0) return;
        continue;
      }
      free.busy = true;
      this.waiting.shift()!.resolve(free);
    }
  }

  private armIdle(): void {
    if (this.slots.some((s) => s.busy) || this.waiting.length > 0 || this.idleTimer !== undefined) return;
    this.idleTimer = setTimeout(() => {
      this.idleTimer = undefined;
      if (this.slots.some((s) => s.busy) || this.waiting.length > 0) return;
      for (const slot of this.slots.splice(0)) slot.worker.terminate();
      this.options.onIdle?.();
    }, this.idleMs);
  }
}
