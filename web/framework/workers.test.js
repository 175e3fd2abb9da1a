// @vitest-environment node
import { Worker as NodeWorker } from 'node:worker_threads';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CoreBudget } from './cores';
import { serveRequests, transferring, WorkerCallError, WorkerClient, WorkerPool } from './workers';
// A real thread behind the client: what a worker module does when it
// throws, exits or never answers is the thread's, not a stand-in's.
const WORKER_SOURCE = `
const { parentPort, threadId } = require('node:worker_threads');
parentPort.on('message', ({ id, request }) => {
  switch (request.op) {
    case 'echo': parentPort.postMessage({ id, ok: true, value: { echo: request.value, thread: threadId } }); break;
    case 'throw': setTimeout(() => { throw new Error('kaputt'); }); break;
    case 'exit': process.exit(3); break;
    case 'silent': break;
  }
});
`;
/** Node's worker seen through the browser's handler properties; an exit we did not ask for is an error. */
function nodeWorker(worker) {
    let ended = false;
    const like = {
        onmessage: null,
        onerror: null,
        onmessageerror: null,
        postMessage: (message, transfer) => worker.postMessage(message, transfer),
        terminate: () => {
            ended = true;
            void worker.terminate();
        },
    };
    worker.on('message', (data) => like.onmessage?.({ data }));
    worker.on('messageerror', (e) => like.onmessageerror?.(e));
    worker.on('error', (e) => like.onerror?.(e));
    worker.on('exit', (code) => {
        if (!ended)
            like.onerror?.({ message: `exited with code ${code}` });
    });
    return like;
}
const started = [];
afterEach(() => {
    for (const w of started.splice(0))
        w.terminate();
});
function spawner(firstBroken = false) {
    let count = 0;
    const spawn = () => {
        count++;
        const worker = firstBroken && count === 1
            ? new NodeWorker(new URL('./no-such-worker-module.mjs', import.meta.url))
            : new NodeWorker(WORKER_SOURCE, { eval: true });
        const like = nodeWorker(worker);
        started.push(like);
        return like;
    };
    return { spawn, spawned: () => count };
}
describe('a pool whose worker breaks mid-call', () => {
    it.each([
        { name: 'throws', op: 'throw', reason: 'error', broken: false, timeoutMs: undefined },
        { name: 'module fails to load', op: 'silent', reason: 'error', broken: true, timeoutMs: undefined },
        { name: 'never answers', op: 'silent', reason: 'timeout', broken: false, timeoutMs: 300 },
        { name: 'is ended', op: 'exit', reason: 'error', broken: false, timeoutMs: undefined },
    ])('fails only the call the worker that $name held, and goes on', async ({ op, reason, broken, timeoutMs }) => {
        const { spawn, spawned } = spawner(broken);
        const pool = new WorkerPool({ spawn, label: '测试线程', size: 2 });
        // The first call lands on the first worker (the broken one when its module is missing).
        const bad = pool.call({ op }, { timeoutMs });
        const good = pool.call({ op: 'echo', value: 7 });
        const failure = await bad.then(() => null, (e) => e);
        expect(failure).toBeInstanceOf(WorkerCallError);
        expect(failure.reason).toBe(reason);
        await expect(good).resolves.toMatchObject({ echo: 7 });
        // Both workers are free again: the one that failed comes back as a new thread.
        const again = await Promise.all([pool.call({ op: 'echo', value: 1 }), pool.call({ op: 'echo', value: 2 })]);
        expect(again.map((r) => r.echo)).toEqual([1, 2]);
        expect(spawned()).toBe(3);
        pool.terminate();
    });
});
/** A stand-in worker that records what it was sent and answers when told. */
class FakeWorker {
    onmessage = null;
    onerror = null;
    onmessageerror = null;
    sent = [];
    terminated = false;
    postMessage(message) {
        this.sent.push(message);
    }
    terminate() {
        this.terminated = true;
    }
    answer(index, value) {
        this.onmessage?.({ data: { id: this.sent[index].id, ok: true, value } });
    }
}
describe('WorkerPool', () => {
    it('fails the call in flight on an unreadable reply and replaces the worker', async () => {
        const workers = [];
        const pool = new WorkerPool({ spawn: () => (workers.push(new FakeWorker()), workers.at(-1)), label: 'w', size: 1 });
        const first = pool.call('a');
        workers[0].onmessageerror?.({});
        await expect(first).rejects.toMatchObject({ reason: 'messageerror' });
        expect(workers[0].terminated).toBe(true);
        const second = pool.call('b');
        await vi.waitFor(() => expect(workers).toHaveLength(2));
        // A late answer from the ended worker settles nothing.
        workers[0].onmessage?.({ data: { id: 2, ok: true, value: 'stale' } });
        workers[1].answer(0, 'B');
        await expect(second).resolves.toBe('B');
    });
    it('checks the abort signal before handing a waiting job to a worker', async () => {
        const worker = new FakeWorker();
        const pool = new WorkerPool({ spawn: () => worker, label: 'w', size: 1 });
        const running = pool.call('first');
        const controller = new AbortController();
        const waiting = pool.call('second', { signal: controller.signal });
        const after = pool.call('third');
        controller.abort(new Error('stopped'));
        await expect(waiting).rejects.toThrow('stopped');
        worker.answer(0, 'one');
        await expect(running).resolves.toBe('one');
        await vi.waitFor(() => expect(worker.sent).toHaveLength(2));
        expect(worker.sent.map((m) => m.request)).toEqual(['first', 'third']);
        worker.answer(1, 'three');
        await expect(after).resolves.toBe('three');
    });
    it('fails a request the worker refused without ending the worker', async () => {
        const worker = new FakeWorker();
        let spawned = 0;
        const pool = new WorkerPool({ spawn: () => (spawned++, worker), label: 'w', size: 1 });
        const refused = pool.call('x');
        worker.onmessage?.({ data: { id: worker.sent[0].id, ok: false, error: '参数无效' } });
        await expect(refused).rejects.toMatchObject({ reason: 'reply', message: '参数无效' });
        const next = pool.call('y');
        await vi.waitFor(() => expect(worker.sent).toHaveLength(2));
        worker.answer(1, 'Y');
        await expect(next).resolves.toBe('Y');
        expect(spawned).toBe(1);
        expect(worker.terminated).toBe(false);
    });
    it('refuses waiting jobs and fails running ones when terminated', async () => {
        const pool = new WorkerPool({ spawn: () => new FakeWorker(), label: '线程', size: 1 });
        const running = pool.call('a');
        const waiting = pool.call('b');
        pool.terminate();
        await expect(running).rejects.toMatchObject({ reason: 'ended' });
        await expect(waiting).rejects.toMatchObject({ reason: 'ended' });
        await expect(pool.call('c')).rejects.toMatchObject({ reason: 'ended' });
    });
    it('fails a call whose worker cannot start, and starts one for the next call', async () => {
        let attempts = 0;
        const pool = new WorkerPool({
            spawn: () => {
                if (++attempts === 1)
                    throw new Error('no workers here');
                return new FakeWorker();
            },
            label: '线程',
            size: 1,
        });
        await expect(pool.call('a')).rejects.toMatchObject({ reason: 'spawn' });
        const next = pool.call('b');
        await vi.waitFor(() => expect(attempts).toBe(2));
        pool.terminate();
        await expect(next).rejects.toMatchObject({ reason: 'ended' });
    });
});
describe('serveRequests', () => {
    it('answers each request by id, moves marked buffers and fails only the request that threw', async () => {
        const posted = [];
        const scope = { onmessage: null, postMessage: (message, transfer) => posted.push({ message, transfer }) };
        serveRequests(async ({ n }) => {
            if (n < 0)
                throw new Error('negative');
            const buffer = new ArrayBuffer(n);
            return transferring({ buffer }, [buffer]);
        }, scope);
        scope.onmessage?.({ data: { id: 5, request: { n: 4 } } });
        scope.onmessage?.({ data: { id: 6, request: { n: -1 } } });
        scope.onmessage?.({ data: 'not an envelope' });
        // One-way messages are handled and never answered, not even when they fail.
        scope.onmessage?.({ data: { request: { n: 8 } } });
        scope.onmessage?.({ data: { request: { n: -2 } } });
        await vi.waitFor(() => expect(posted).toHaveLength(2));
        await new Promise((r) => setTimeout(r, 0));
        expect(posted.map((p) => p.message.id).sort()).toEqual([5, 6]);
        const ok = posted.find((p) => p.message.id === 5);
        expect(ok.message).toMatchObject({ ok: true });
        expect(ok.transfer).toEqual([ok.message.value.buffer]);
        expect(posted.find((p) => p.message.id === 6).message).toEqual({ id: 6, ok: false, error: 'negative' });
    });
});
describe('WorkerClient with an idle bound', () => {
    afterEach(() => {
        vi.useRealTimers();
    });
    it('ends the worker only once no call is in flight for the whole bound, and starts one for the next call', async () => {
        vi.useFakeTimers();
        const workers = [];
        const client = new WorkerClient({ spawn: () => (workers.push(new FakeWorker()), workers.at(-1)), label: 'w', idleMs: 1000 });
        const a = client.call('a');
        const b = client.call('b');
        workers[0].answer(0, 'A');
        await a;
        // One call still runs: the worker stays however long it takes.
        vi.advanceTimersByTime(5000);
        expect(workers[0].terminated).toBe(false);
        workers[0].answer(1, 'B');
        await b;
        vi.advanceTimersByTime(999);
        expect(workers[0].terminated).toBe(false);
        vi.advanceTimersByTime(1);
        expect(workers[0].terminated).toBe(true);
        expect(client.running).toBe(false);
        const c = client.call('c');
        expect(workers).toHaveLength(2);
        workers[1].answer(0, 'C');
        await expect(c).resolves.toBe('C');
    });
});
describe('WorkerClient and its owner', () => {
    afterEach(() => {
        vi.useRealTimers();
    });
    it('tells the owner of a worker that broke, not of one ended for idleness or by terminate', async () => {
        vi.useFakeTimers();
        const workers = [];
        const broken = [];
        const client = new WorkerClient({
            spawn: () => (workers.push(new FakeWorker()), workers.at(-1)),
            label: 'w',
            idleMs: 1000,
            onBroken: (err) => broken.push(err.reason),
        });
        const a = client.call('a');
        workers[0].onerror?.({ message: 'boom' });
        await expect(a).rejects.toMatchObject({ reason: 'error' });
        const b = client.call('b');
        workers[1].answer(0, 'B');
        await b;
        vi.advanceTimersByTime(1000);
        expect(workers[1].terminated).toBe(true);
        client.call('c').catch(() => undefined);
        client.terminate();
        expect(broken).toEqual(['error']);
    });
    it('sends one-way messages to the worker the next call reaches, and keeps a worker that holds something', async () => {
        vi.useFakeTimers();
        const workers = [];
        let held = true;
        const client = new WorkerClient({ spawn: () => (workers.push(new FakeWorker()), workers.at(-1)), label: 'w', idleMs: 1000, holding: () => held });
        client.post('part 1');
        const done = client.call('finish');
        expect(workers).toHaveLength(1);
        expect(workers[0].sent).toEqual([{ request: 'part 1' }, { id: expect.any(Number), request: 'finish' }]);
        workers[0].answer(1, 'ok');
        await done;
        vi.advanceTimersByTime(5000);
        expect(workers[0].terminated).toBe(false);
        held = false;
        const release = client.call('drop');
        workers[0].answer(2, 'dropped');
        await release;
        vi.advanceTimersByTime(1000);
        expect(workers[0].terminated).toBe(true);
    });
});
describe('pools sharing one core budget', () => {
    it('run no more jobs at once than the budget has cores, each pool still up to its size alone', async () => {
        const budget = new CoreBudget(3);
        const workers = [];
        const spawn = () => (workers.push(new FakeWorker()), workers.at(-1));
        const render = new WorkerPool({ spawn, label: 'r', size: 2, budget });
        const kernels = new WorkerPool({ spawn, label: 'k', size: 3, budget });
        const sent = () => workers.flatMap((w) => w.sent.map((m) => m.request));
        const jobs = [render.call('r1'), render.call('r2'), kernels.call('k1'), kernels.call('k2'), kernels.call('k3')];
        await vi.waitFor(() => expect(sent()).toHaveLength(3));
        expect(sent()).toEqual(['r1', 'r2', 'k1']);
        expect(budget.inUse).toBe(3);
        // A render job ends: its core goes to the kernel job that asked first.
        const first = workers.find((w) => w.sent[0]?.request === 'r1');
        first.answer(0, 'R1');
        await jobs[0];
        await vi.waitFor(() => expect(sent()).toContain('k2'));
        expect(sent()).not.toContain('k3');
        for (const w of workers)
            for (let i = 0; i < w.sent.length; i++)
                w.answer(i, 'done');
        await vi.waitFor(() => expect(sent()).toContain('k3'));
        for (const w of workers)
            for (let i = 0; i < w.sent.length; i++)
                w.answer(i, 'done');
        await Promise.all(jobs);
        expect(budget.inUse).toBe(0);
    });
});
