// The per-image export road, run for a list of images with several of them
// in flight: the next images are loaded and drawn while earlier ones are
// written. Everything a user can see happens in list order and exactly as a
// one-at-a-time run would do it: the statuses, the names and their counters,
// which file each image ends up in. Renders start at most `depth` ahead of
// the image being written (bounded memory) and are paced apart.
import { DecodeDamaged } from '../framework/decode';
import type { EncodeType } from '../framework/encode';
import type { FallbackKind, ItemStatus, PageExport, PanelFormat, PanelImage } from '../library/model';
import { chooseFormat, encodeTypeOf, resolveTarget, type NameCounters } from './plan';
import { fileSystemError, runAborted, saveFailed, TEXT } from './texts';
import type { PanelSettings } from './types';

export interface RenderRequest {
  image: PanelImage;
  /** The page that draws it, with its drawing settings for this picture. */
  page: PageExport;
  config: unknown;
  format: PanelFormat;
  quality: number;
  autoFormat: boolean;
}

/** A drawn image held until it is written; `release` frees its pixels. */
export interface Rendered {
  width: number;
  height: number;
  release(): void;
}

export interface RoadIo<R extends Rendered = Rendered> {
  /** Loads and draws; rejects with the reason ("图片加载失败", "图片过大…"). */
  render(request: RenderRequest): Promise<R>;
  /**
   * Encodes and writes the file atomically; false when the host answered
   * that it did not write. `replaces`: the file takes this image's place, so
   * it keeps the image's EXIF.
   */
  write(rendered: R, path: string, type: EncodeType, quality: number, replaces?: PanelImage): Promise<boolean>;
  /** Whether a file is already at `path`. */
  exists(path: string): Promise<boolean>;
  /**
   * The image as it is once its import has read it (a batch may start while
   * an import is still reading its files); the image itself when it is.
   */
  ready?(image: PanelImage): Promise<PanelImage>;
}

/** More numbers than any folder holds for one stem; past them something is wrong with `exists`. */
const MAX_FREE_NAME_TRIES = 1000;

export interface RoadJob {
  image: PanelImage;
  /** A folder, nothing, or the empty text for render-only (no status, no file). */
  override: string | undefined;
  batch: boolean;
  index: number;
  total: number;
}

export interface RoadOutcome<R extends Rendered = Rendered> {
  image: PanelImage;
  ok: boolean;
  error?: string;
  fallback: FallbackKind | null;
  fileName?: string;
  path?: string;
  /** Render-only jobs: the drawing, valid only inside `consume`. */
  rendered?: R;
}

export interface RoadContext<R extends Rendered = Rendered> {
  settings: PanelSettings;
  io: RoadIo<R>;
  /** Images drawn ahead of the one being written, itself included. */
  depth: number;
  counters: NameCounters;
  /** Waits before each image's work starts (the pacing). */
  pace(): Promise<void>;
  /** Visible status changes, in list order. */
  onStatus(id: string, status: Omit<ItemStatus, 'id'>): void;
  /** Takes a render-only drawing (encodes it) before it is released. */
  consume?(outcome: RoadOutcome<R>): Promise<void>;
  /** After each image, in list order. */
  afterEach?(index: number, outcome: RoadOutcome<R>): void;
  /** Checked before each image; false ends the run. */
  shouldContinue?(): boolean;
  log?: Pick<Console, 'warn' | 'error'>;
}

export interface RoadResult<R extends Rendered = Rendered> {
  outcomes: RoadOutcome<R>[];
  counters: NameCounters;
  /** The error that ended the run early, when one did. */
  aborted?: unknown;
}

const messageOf = (err: unknown): string | undefined => (err instanceof Error ? err.message : typeof err === 'string' ? err : undefined) || undefined;

type RenderResult<R> = { ok: true; rendered: R } | { ok: false; error: string };

function requestFor(settings: PanelSettings, job: RoadJob): RenderRequest {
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
  private waiting: (() => void)[] = [];
  constructor(private free: number) {}
  take(): Promise<void> {
    if (this.free > 0) {
      this.free--;
      return Promise.resolve();
    }
    return new Promise((resolve) => this.waiting.push(resolve));
  }
  give(): void {
    const next = this.waiting.shift();
    if (next) next();
    else this.free++;
  }
  /** Lets every waiter through (the run is ending). */
  open(): void {
    this.free = Number.POSITIVE_INFINITY;
    for (const w of this.waiting.splice(0)) w();
  }
}

export async function runRoad<R extends Rendered>(jobs: readonly RoadJob[], ctx: RoadContext<R>): Promise<RoadResult<R>> {
  const { settings, io } = ctx;
  const log = ctx.log ?? console;
  const slots = new Slots(Math.max(1, Math.floor(ctx.depth)));
  const started: Promise<void>[] = [];
  const startSignals: (() => void)[] = [];
  /** Renders the writer took over (it releases them). */
  const taken = new Set<number>();
  const renders: (Promise<RenderResult<R>> | undefined)[] = new Array(jobs.length);
  let stopped = false;
  let aborted: unknown;
  let abortedFlag = false;
  const abort = (err: unknown) => {
    if (!abortedFlag) {
      abortedFlag = true;
      aborted = err;
    }
    stopped = true;
    slots.open();
  };

  for (let i = 0; i < jobs.length; i++) {
    let signal!: () => void;
    started.push(new Promise<void>((resolve) => (signal = resolve)));
    startSignals.push(signal);
  }

  const render = async (job: RoadJob): Promise<RenderResult<R>> => {
    try {
      // Its capture data too is known only once it was read (info cards print it).
      const image = io.ready ? await io.ready(job.image) : job.image;
      return { ok: true, rendered: await io.render(requestFor(settings, { ...job, image })) };
    } catch (err) {
      return { ok: false, error: messageOf(err) ?? TEXT.processFailed };
    }
  };

  const launcher = (async () => {
    try {
      for (let i = 0; i < jobs.length; i++) {
        await slots.take();
        if (stopped) break;
        await ctx.pace();
        if (stopped) break;
        renders[i] = render(jobs[i]);
        startSignals[i]();
      }
    } catch (err) {
      abort(err);
    } finally {
      // Nothing more will start: let the writer see that.
      for (let i = 0; i < jobs.length; i++) if (!renders[i]) startSignals[i]();
    }
  })();

  const outcomes: RoadOutcome<R>[] = [];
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
      if (visible) ctx.onStatus(job.image.id, { status: 'processing', progress: 0 });
      await started[i];
      const pending = renders[i];
      if (!pending) break;
      if (visible) ctx.onStatus(job.image.id, { status: 'processing', progress: 25 });
      const result = await pending;
      taken.add(i);
      if (!result.ok) {
        log.error(`Error processing ${job.image.name}:`, result.error);
        if (visible) ctx.onStatus(job.image.id, { status: 'error', progress: 0, error: result.error });
        const failed: RoadOutcome<R> = { image: job.image, ok: false, error: result.error, fallback: null };
        outcomes.push(failed);
        finished = i + 1;
        ctx.afterEach?.(i, failed);
        slots.give();
        continue;
      }
      if (!visible) {
        const outcome: RoadOutcome<R> = { image: job.image, ok: true, fallback: null, rendered: result.rendered };
        try {
          await ctx.consume?.(outcome);
        } finally {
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
  } catch (err) {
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
      if (r?.ok && !taken.has(i)) r.rendered.release();
      const job = jobs[i];
      if (outcomes.some((o) => o.image === job.image)) continue;
      try {
        if (job.override !== '') ctx.onStatus(job.image.id, { status: 'error', progress: 0, error: reason });
      } catch {
        // The status display itself failed; the outcome still lists the image.
      }
      outcomes.push({ image: job.image, ok: false, error: reason, fallback: null });
    }
  } else {
    for (let i = finished; i < jobs.length; i++) {
      const r = await renders[i];
      if (r?.ok && !taken.has(i)) r.rendered.release();
    }
  }
  return { outcomes, counters, aborted: abortedFlag ? aborted : undefined };

  async function writeOne(job: RoadJob, rendered: R, before: NameCounters): Promise<{ outcome: RoadOutcome<R>; counters: NameCounters }> {
    const { image } = job;
    const format = chooseFormat(settings, image).format;
    let target = resolveTarget({ settings, image, format, override: job.override, index: job.index, total: job.total, counters: before });
    if (target.warning) log.warn(target.warning);
    const fail = (error: string) => {
      ctx.onStatus(image.id, { status: 'error', progress: 0, error });
      return { image, ok: false, error, fallback: target.fallback, fileName: target.fileName || undefined };
    };
    try {
      if (!target.path) return { outcome: fail(TEXT.notWrittenNoFolder), counters: target.counters };
      let path = target.path;
      const { quality } = chooseFormat(settings, image);
      let written: boolean;
      try {
        for (let tries = 0; target.mustBeNew && (await io.exists(path)); tries++) {
          if (tries >= MAX_FREE_NAME_TRIES) return { outcome: fail(saveFailed(path)), counters: target.counters };
          target = resolveTarget({ settings, image, format, override: job.override, index: job.index, total: job.total, counters: target.counters });
          path = target.path ?? path;
        }
        // Copies beside the original keep no metadata (a watermarked copy must not leak where it was taken).
        const replaces = settings.fileNameMode === 'overwrite' && target.fallback === null ? image : undefined;
        written = await io.write(rendered, path, encodeTypeOf(format), quality, replaces);
      } catch (err) {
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
    } finally {
      rendered.release();
    }
  }
}
