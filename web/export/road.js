// The per-image export road, run for a list of images with several of them
// in flight: the next images are loaded and drawn while earlier ones are
// written. Everything a user can see happens in list order and exactly as a
// one-at-a-time run would do it: the statuses, the names and their counters,
// which file each image ends up in. Renders start at most `depth` ahead of
// the image being written (bounded memory) and are paced apart.
import { DecodeDamaged } from '../framework/decode';
import { chooseFormat, encodeTypeOf, resolveTarget } from './plan';
import { fileSystemError, runAborted, saveFailed, TEXT } from './texts';
/** More numbers than any folder holds for one stem; past them something is wrong with `exists`. */
const MAX_FREE_NAME_TRIES = 1000;
const messageOf = (err) => (err instanceof Error ? err.message : typeof err === 'string' ? err : undefined) || undefined;
function requestFor(settings, job) {
    const { image } = job;
    const { format, quality } = chooseFormat(settings, image);
    // In a batch every photo but the selected one prints its own capture data.
    const own = job.batch && image.id !== settings.selectedImageId;
    return {
        image,
        page: settings.page,
        config: own && settings.page.forPhoto ? settings.page.forPhoto(settings.config, image) : settings.config,
        format,
        quality,
        autoFormat: settings.processingOptions.autoFormat,
    };
}
/** A gate the launcher waits on until the writer frees a slot. */
class Slots {
    free;
    waiting = [];
    constructor(free) {
        this.free = free;
    }
    take() {
        if (this.free > 0) {
            this.free--;
            return Promise.resolve();
        }
        return new Promise((resolve) => this.waiting.push(resolve));
    }
    give() {
        const next = this.waiting.shift();
        if (next)
            next();
        else
            this.free++;
    }
    /** Lets every waiter through (the run is ending). */
    open() {
        this.free = Number.POSITIVE_INFINITY;
        for (const w of this.waiting.splice(0))
            w();
    }
}
export async function runRoad(jobs, ctx) {
    const { settings, io } = ctx;
    const log = ctx.log ?? console;
    const slots = new Slots(Math.max(1, Math.floor(ctx.depth)));
    const started = [];
    const startSignals = [];
    /** Renders the writer took over (it releases them). */
    const taken = new Set();
    const renders = new Array(jobs.length);
    let stopped = false;
    let aborted;
    let abortedFlag = false;
    const abort = (err) => {
        if (!abortedFlag) {
            abortedFlag = true;
            aborted = err;
        }
        stopped = true;
        slots.open();
    };
    for (let i = 0; i < jobs.length; i++) {
        let signal;
        started.push(new Promise((resolve) => (signal = resolve)));
        startSignals.push(signal);
    }
    const render = async (job) => {
        try {
            // Its capture data too is known only once it was read (info cards print it).
            const image = io.ready ? await io.ready(job.image) : job.image;
            return { ok: true, rendered: await io.render(requestFor(settings, { ...job, image })) };
        }
        catch (err) {
            return { ok: false, error: messageOf(err) ?? TEXT.processFailed };
        }
    };
    const launcher = (async () => {
        try {
            for (let i = 0; i < jobs.length; i++) {
                await slots.take();
                if (stopped)
                    break;
                await ctx.pace();
                if (stopped)
                    break;
                renders[i] = render(jobs[i]);
                startSignals[i]();
            }
        }
        catch (err) {
            abort(err);
        }
        finally {
            // Nothing more will start: let the writer see that.
            for (let i = 0; i < jobs.length; i++)
                if (!renders[i])
                    startSignals[i]();
        }
    })();
    const outcomes = [];
    let counters = ctx.counters;
    let finished = 0;
    try {
        for (let i = 0; i < jobs.length; i++) {
            const job = jobs[i];
            const visible = job.override !== '';
            if (ctx.shouldContinue && !ctx.shouldContinue()) {
                stopped = true;
                slots.open();
                break;
            }
            if (visible)
                ctx.onStatus(job.image.id, { status: 'processing', progress: 0 });
            await started[i];
            const pending = renders[i];
            if (!pending)
                break;
            if (visible)
                ctx.onStatus(job.image.id, { status: 'processing', progress: 25 });
            const result = await pending;
            taken.add(i);
            if (!result.ok) {
                log.error(`Error processing ${job.image.name}:`, result.error);
                if (visible)
                    ctx.onStatus(job.image.id, { status: 'error', progress: 0, error: result.error });
                const failed = { image: job.image, ok: false, error: result.error, fallback: null };
                outcomes.push(failed);
                finished = i + 1;
                ctx.afterEach?.(i, failed);
                slots.give();
                continue;
            }
            if (!visible) {
                const outcome = { image: job.image, ok: true, fallback: null, rendered: result.rendered };
                try {
                    await ctx.consume?.(outcome);
                }
                finally {
                    result.rendered.release();
                }
                outcomes.push(outcome);
                finished = i + 1;
                ctx.afterEach?.(i, outcome);
                slots.give();
                continue;
            }
            ctx.onStatus(job.image.id, { status: 'processing', progress: 75 });
            const outcome = await writeOne(job, result.rendered, counters);
            counters = outcome.counters;
            outcomes.push(outcome.outcome);
            finished = i + 1;
            ctx.afterEach?.(i, outcome.outcome);
            slots.give();
        }
    }
    catch (err) {
        abort(err);
    }
    stopped = true;
    slots.open();
    await launcher;
    if (abortedFlag) {
        // Drawings that were made ahead are dropped; every image the run did not
        // finish is reported, none is left pending.
        log.error('[ProcessingPanel] Batch processing error:', aborted);
        const reason = runAborted(messageOf(aborted));
        for (let i = finished; i < jobs.length; i++) {
            const r = await renders[i];
            if (r?.ok && !taken.has(i))
                r.rendered.release();
            const job = jobs[i];
            if (outcomes.some((o) => o.image === job.image))
                continue;
            try {
                if (job.override !== '')
                    ctx.onStatus(job.image.id, { status: 'error', progress: 0, error: reason });
            }
            catch {
                // The status display itself failed; the outcome still lists the image.
            }
            outcomes.push({ image: job.image, ok: false, error: reason, fallback: null });
        }
    }
    else {
        for (let i = finished; i < jobs.length; i++) {
            const r = await renders[i];
            if (r?.ok && !taken.has(i))
                r.rendered.release();
        }
    }
    return { outcomes, counters, aborted: abortedFlag ? aborted : undefined };
    async function writeOne(job, rendered, before) {
        const { image } = job;
        const format = chooseFormat(settings, image).format;
        let target = resolveTarget({ settings, image, format, override: job.override, index: job.index, total: job.total, counters: before });
        if (target.warning)
            log.warn(target.warning);
        const fail = (error) => {
            ctx.onStatus(image.id, { status: 'error', progress: 0, error });
            return { image, ok: false, error, fallback: target.fallback, fileName: target.fileName || undefined };
        };
        try {
            if (!target.path)
                return { outcome: fail(TEXT.notWrittenNoFolder), counters: target.counters };
            let path = target.path;
            const { quality } = chooseFormat(settings, image);
            let written;
            try {
                for (let tries = 0; target.mustBeNew && (await io.exists(path)); tries++) {
                    if (tries >= MAX_FREE_NAME_TRIES)
                        return { outcome: fail(saveFailed(path)), counters: target.counters };
                    target = resolveTarget({ settings, image, format, override: job.override, index: job.index, total: job.total, counters: target.counters });
                    path = target.path ?? path;
                }
                // Copies beside the original keep no metadata (a watermarked copy must not leak where it was taken).
                const replaces = settings.fileNameMode === 'overwrite' && target.fallback === null ? image : undefined;
                written = await io.write(rendered, path, encodeTypeOf(format), quality, replaces);
            }
            catch (err) {
                // Damaged photo data found only when the host decodes it to write fails the photo as its decode would.
                return { outcome: fail(err instanceof DecodeDamaged ? err.message : fileSystemError(messageOf(err))), counters: target.counters };
            }
            if (!written) {
                log.error('[ProcessingPanel] File system error: Failed to write file to:', path);
                return { outcome: fail(saveFailed(path)), counters: target.counters };
            }
            ctx.onStatus(image.id, { status: 'completed', progress: 100 });
            return {
                outcome: { image, ok: true, fallback: target.fallback, fileName: target.fileName, path },
                counters: target.counters,
            };
        }
        finally {
            rendered.release();
        }
    }
}
