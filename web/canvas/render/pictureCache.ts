// Reduced pictures for the stage. A 24 MP photo drawn at 300 px on screen
// needs nowhere near its 96 MB of pixels: each picture is decoded at the
// largest power-of-two reduction that still covers its size on screen × dpr,
// off the page's thread, and the copies are held within a byte budget, the
// least recently drawn going first.
import type { Picture, PictureLookup, PictureWant } from './renderFreeCanvas';

export const DEFAULT_PICTURE_BUDGET = 256 * 1024 * 1024;

/** Decodes the picture at `src` scaled to width × height. */
export type PictureLoader = (src: string, width: number, height: number) => Promise<Picture & { close?: () => void }>;

/** The reduction step: level k holds the picture at 1 / 2^k of its natural size. */
export function levelFor(scale: number): number {
  if (!(scale > 0) || !Number.isFinite(scale)) return 0;
  return scale >= 1 ? 0 : Math.floor(-Math.log2(scale) + 1e-9);
}

export const levelSize = (natural: number, level: number): number => Math.max(1, Math.ceil(natural / 2 ** level));

interface Entry {
  picture: Picture & { close?: () => void };
  bytes: number;
  used: number;
}

export class PictureCache implements PictureLookup {
  private readonly entries = new Map<string, Entry>();
  private readonly levels = new Map<string, Set<number>>();
  private readonly pending = new Set<string>();
  private readonly failed = new Set<string>();
  private readonly keys = new Map<string, string[]>();
  private total = 0;
  private clock = 0;
  private readonly loadListeners = new Set<(src: string) => void>();

  constructor(
    private readonly load: PictureLoader,
    private readonly onLoaded: (src: string) => void,
    private readonly budget = DEFAULT_PICTURE_BUDGET,
  ) {}

  /** Hears every picture that finished loading (or failed); returns the function that stops it. */
  addLoadListener(listener: (src: string) => void): () => void {
    this.loadListeners.add(listener);
    return () => this.loadListeners.delete(listener);
  }

  private loaded(src: string): void {
    this.onLoaded(src);
    for (const listener of [...this.loadListeners]) listener(src);
  }

  get bytes(): number {
    return this.total;
  }

  get size(): number {
    return this.entries.size;
  }

  /**
   * The best copy held now, asking for the wanted one when it is missing.
   * Without a want (a caller that cannot say) the natural size is taken.
   */
  get(src: string, want?: PictureWant): Picture | undefined {
    if (this.failed.has(src)) return undefined;
    const level = want ? levelFor(want.scale) : 0;
    const exact = this.entries.get(this.keyOf(src, level));
    this.clock += 1;
    if (exact) {
      exact.used = this.clock;
      return exact.picture;
    }
    if (want && want.naturalW > 0 && want.naturalH > 0) this.request(src, level, want.naturalW, want.naturalH);
    // Meanwhile any other copy, the finest first, beats the placeholder.
    const held = this.levels.get(src);
    if (!held || held.size === 0) return undefined;
    const best = this.entries.get(this.keyOf(src, Math.min(...held)));
    if (best) best.used = this.clock;
    return best?.picture;
  }

  /** Whether the picture could not be read (drawn as the placeholder). */
  hasFailed(src: string): boolean {
    return this.failed.has(src);
  }

  /** The entry key, kept: a key built anew for every picture of every pass is copied and hashed each time. */
  private keyOf(src: string, level: number): string {
    let byLevel = this.keys.get(src);
    if (!byLevel) this.keys.set(src, (byLevel = []));
    return (byLevel[level] ??= key(src, level));
  }

  private request(src: string, level: number, naturalW: number, naturalH: number): void {
    const k = this.keyOf(src, level);
    if (this.pending.has(k)) return;
    this.pending.add(k);
    this.load(src, levelSize(naturalW, level), levelSize(naturalH, level)).then(
      (picture) => {
        this.pending.delete(k);
        const bytes = picture.width * picture.height * 4;
        this.entries.set(k, { picture, bytes, used: ++this.clock });
        let held = this.levels.get(src);
        if (!held) this.levels.set(src, (held = new Set()));
        held.add(level);
        this.total += bytes;
        this.evict(k);
        this.loaded(src);
      },
      () => {
        this.pending.delete(k);
        this.failed.add(src);
        this.loaded(src);
      },
    );
  }

  private evict(keep: string): void {
    if (this.total <= this.budget) return;
    const order = [...this.entries].filter(([k]) => k !== keep).sort((a, b) => a[1].used - b[1].used);
    for (const [k, e] of order) {
      if (this.total <= this.budget) break;
      this.drop(k, e);
    }
  }

  private drop(k: string, e: Entry): void {
    this.entries.delete(k);
    const at = k.lastIndexOf('\u0000');
    const src = k.slice(0, at);
    const held = this.levels.get(src);
    held?.delete(Number(k.slice(at + 1)));
    if (held?.size === 0) this.levels.delete(src);
    this.total -= e.bytes;
    e.picture.close?.();
  }

  /** Lets go of every copy of pictures no longer on the board. */
  retain(srcs: ReadonlySet<string>): void {
    for (const [k, e] of [...this.entries]) if (!srcs.has(k.slice(0, k.lastIndexOf('\u0000')))) this.drop(k, e);
    for (const src of [...this.failed]) if (!srcs.has(src)) this.failed.delete(src);
    for (const src of [...this.keys.keys()]) if (!srcs.has(src)) this.keys.delete(src);
  }

  clear(): void {
    for (const [k, e] of [...this.entries]) this.drop(k, e);
    this.failed.clear();
    this.keys.clear();
  }
}

const key = (src: string, level: number) => `${src}\u0000${level}`;
