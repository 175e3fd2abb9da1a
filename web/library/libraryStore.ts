// The shared library's state and operations, kept outside React so that an
// operation sees the result of the previous one at once (two duplicates
// requested before the next render must count each other) and so that the
// behaviour can be tested without rendering.
import { makeImageId } from './imageId';
import { diskSourceOf } from './imageBytes';
import { mergeRelayImages, newImports, nextCopyIndex } from './libraryOps';
import { releaseThumbnail } from './thumbnails';
import { markStart, measureSince } from './timing';
import { libraryOf, type LibraryKind, type SelectGuard, type SharedImage } from './types';

export interface LibraryState {
  images: SharedImage[];
  selectedImageId: string | null;
  currentLibrary: LibraryKind;
}

/** Creates and revokes the object URLs the library owns. */
export interface UrlOwner {
  create(blob: Blob): string;
  revoke(url: string): void;
}

export const browserUrls: UrlOwner = {
  create: (blob) => URL.createObjectURL(blob),
  revoke: (url) => {
    releaseThumbnail(url);
    URL.revokeObjectURL(url);
  },
};

export const FLUSH_DELAY_MS = 50;

export interface LibraryStoreOptions {
  urls?: UrlOwner;
  flushDelayMs?: number;
}

export class LibraryStore {
  private state: LibraryState = { images: [], selectedImageId: null, currentLibrary: 'origin' };
  private readonly listeners = new Set<() => void>();
  private pending = new Map<string, Partial<SharedImage>>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private guard: SelectGuard | null = null;
  private readonly urls: UrlOwner;
  private readonly flushDelayMs: number;

  constructor(options: LibraryStoreOptions = {}) {
    this.urls = options.urls ?? browserUrls;
    this.flushDelayMs = options.flushDelayMs ?? FLUSH_DELAY_MS;
  }

  // ---- subscription -------------------------------------------------------

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): LibraryState => this.state;

  get images(): SharedImage[] {
    return this.state.images;
  }

  get selectedImageId(): string | null {
    return this.state.selectedImageId;
  }

  private set(patch: Partial<LibraryState>): void {
    const next = { ...this.state, ...patch };
    if (
      next.images === this.state.images &&
      next.selectedImageId === this.state.selectedImageId &&
      next.currentLibrary === this.state.currentLibrary
    ) {
      return;
    }
    this.state = next;
    for (const l of [...this.listeners]) l();
  }

  /** Lets go of a URL that left the list, unless an image still shows it (copies of a disk image share its address). */
  private revoke(url: string | undefined): void {
    if (!url || this.state.images.some((i) => i.objectUrl === url)) return;
    this.urls.revoke(url);
  }

  // ---- pending partial updates --------------------------------------------

  private queue(id: string, patch: Partial<SharedImage>): void {
    this.pending.set(id, { ...this.pending.get(id), ...patch });
    if (this.timer === null) this.timer = setTimeout(() => this.flush(), this.flushDelayMs);
  }

  private cancelTimer(): void {
    if (this.timer !== null) {
      clearTimeout(this.timer);
      this.timer = null;
    }
  }

  /** Applies every queued update in one change of the list. */
  readonly flush = (): void => {
    this.cancelTimer();
    if (this.pending.size === 0) return;
    const began = markStart();
    const pending = this.pending;
    this.pending = new Map();
    let changed = false;
    const images = this.state.images.map((img) => {
      const patch = pending.get(img.id);
      if (!patch) return img;
      pending.delete(img.id);
      changed = true;
      return { ...img, ...patch, id: img.id };
    });
    // Updates for images removed meanwhile are dropped; an import that was
    // loading such an image created a URL nobody will revoke otherwise.
    this.revokeOrphans(pending.values(), images);
    if (changed) this.set({ images });
    measureSince('library:commit', began);
  };

  private discardPending(): void {
    this.cancelTimer();
    const pending = this.pending;
    this.pending = new Map();
    this.revokeOrphans(pending.values(), this.state.images);
  }

  private revokeOrphans(patches: Iterable<Partial<SharedImage>>, images: readonly SharedImage[]): void {
    for (const p of patches) {
      if (p.objectUrl && !images.some((i) => i.objectUrl === p.objectUrl)) this.revoke(p.objectUrl);
    }
  }

  readonly updateImage = (id: string, patch: Partial<SharedImage>): void => {
    this.queue(id, patch);
  };

  readonly updateImageDimensions = (id: string, width: number, height: number): void => {
    this.queue(id, { width, height });
  };

  // ---- queries --------------------------------------------------------------

  readonly getImageById = (id: string): SharedImage | undefined => this.state.images.find((i) => i.id === id);

  // ---- structural operations (flush first) --------------------------------

  /** Appends the images not already present; returns those it added. */
  readonly addImages = (incoming: readonly SharedImage[]): SharedImage[] => {
    this.flush();
    const added = newImports(this.state.images, incoming);
    if (added.length === 0) return [];
    this.set({
      images: [...this.state.images, ...added],
      selectedImageId: this.state.selectedImageId ?? added[0].id,
    });
    return added;
  };

  readonly removeImage = (id: string): void => {
    this.flush();
    const images = this.state.images;
    const at = images.findIndex((i) => i.id === id);
    if (at < 0) return;
    const removed = images[at];
    const next = images.slice(0, at).concat(images.slice(at + 1));
    let selected = this.state.selectedImageId;
    if (selected === id) {
      // The neighbour is taken within the removed image's own library: the
      // mixed list may hold a hidden relay image at that index.
      const lib = libraryOf(removed);
      const before = images.filter((i) => libraryOf(i) === lib);
      const after = next.filter((i) => libraryOf(i) === lib);
      const pos = before.findIndex((i) => i.id === id);
      selected = after.length === 0 ? null : after[Math.min(pos, after.length - 1)].id;
    }
    this.set({ images: next, selectedImageId: selected });
    this.revoke(removed.objectUrl);
  };

  readonly clearImages = (): void => {
    this.discardPending();
    const images = this.state.images;
    this.set({ images: [], selectedImageId: null });
    for (const img of images) this.revoke(img.objectUrl);
  };

  readonly clearLibrary = (library: LibraryKind): void => {
    this.discardPending();
    const images = this.state.images;
    const leaving = images.filter((i) => libraryOf(i) === library);
    if (leaving.length === 0) return;
    const remaining = images.filter((i) => libraryOf(i) !== library);
    let selected = this.state.selectedImageId;
    if (selected !== null && leaving.some((i) => i.id === selected)) selected = remaining[0]?.id ?? null;
    this.set({ images: remaining, selectedImageId: selected });
    for (const img of leaving) this.revoke(img.objectUrl);
  };

  readonly addImagesToFront = (incoming: readonly SharedImage[]): void => {
    if (incoming.length === 0) return;
    this.flush();
    this.set({ images: [...incoming, ...this.state.images], selectedImageId: incoming[0].id });
  };

  readonly replaceImageAsset = (id: string, patch: Partial<SharedImage>): void => {
    this.flush();
    const images = this.state.images;
    const at = images.findIndex((i) => i.id === id);
    if (at < 0) {
      // Nothing to replace: the new bytes would otherwise never be released.
      if (patch.objectUrl) this.revoke(patch.objectUrl);
      return;
    }
    const old = images[at];
    const next = images.slice();
    next[at] = { ...old, ...patch, id: old.id };
    this.set({ images: next });
    if (old.objectUrl && old.objectUrl !== next[at].objectUrl) this.revoke(old.objectUrl);
  };

  readonly duplicateImage = (id: string): string | null => {
    this.flush();
    const images = this.state.images;
    const at = images.findIndex((i) => i.id === id);
    if (at < 0) return null;
    const source = images[at];
    // A disk import's copy reads the same file on demand; it has no path of
    // its own, so writing over "its" original stays impossible.
    const fromDisk = !source.sourceBlob && diskSourceOf(source) !== null;
    if (!source.sourceBlob && !fromDisk) return null;
    const root = source.copyRootId ?? source.id;
    const copy: SharedImage = {
      ...source,
      id: makeImageId('copy'),
      objectUrl: source.sourceBlob ? this.urls.create(source.sourceBlob) : source.objectUrl,
      copyRootId: root,
      copyIndex: nextCopyIndex(images, root),
    };
    delete copy.path;
    delete copy.stashedFrom;
    const next = images.slice();
    next.splice(at + 1, 0, copy);
    this.set({ images: next, selectedImageId: copy.id });
    return copy.id;
  };

  readonly upsertRelayImages = (incoming: readonly SharedImage[]): void => {
    if (incoming.length === 0) return;
    this.flush();
    const { list, revokedUrls, placedIds } = mergeRelayImages(this.state.images, incoming);
    // A result that replaced an earlier one lives on under the earlier id.
    const firstPlaced = placedIds.find((p): p is string => p !== null) ?? null;
    this.set({ images: list, selectedImageId: this.state.selectedImageId ?? firstPlaced });
    for (const url of revokedUrls) this.revoke(url);
  };

  readonly replaceRelayGroupImages = (group: string, incoming: readonly SharedImage[]): void => {
    this.flush();
    const images = this.state.images;
    const leaving = images.filter((i) => i.library === 'relay' && i.relayGroup === group);
    const next = images.filter((i) => !(i.library === 'relay' && i.relayGroup === group)).concat(incoming);
    let selected = this.state.selectedImageId;
    // A selection that left with the old group must not point at nothing.
    if (selected !== null && leaving.some((i) => i.id === selected)) selected = null;
    if (selected === null && incoming.length > 0) selected = incoming[0].id;
    this.set({ images: next, selectedImageId: selected });
    const kept = new Set(next.map((i) => i.objectUrl));
    for (const img of leaving) if (!kept.has(img.objectUrl)) this.revoke(img.objectUrl);
  };

  // ---- selection and library --------------------------------------------

  readonly setSelectedImageId = (id: string | null): void => {
    this.set({ selectedImageId: id });
  };

  /** The user's click on a thumbnail: toggles, after asking the guard when it would change. */
  readonly requestSelectImage = async (id: string): Promise<void> => {
    const guard = this.guard;
    if (guard && id !== this.state.selectedImageId) {
      let allowed = false;
      try {
        allowed = await guard(id);
      } catch (err) {
        console.error('[SharedImageProvider] select guard failed:', err);
        allowed = false;
      }
      if (!allowed) return;
    }
    this.set({ selectedImageId: this.state.selectedImageId === id ? null : id });
  };

  readonly registerSelectGuard = (guard: SelectGuard): void => {
    this.guard = guard;
  };

  readonly unregisterSelectGuard = (): void => {
    this.guard = null;
  };

  readonly setCurrentLibrary = (library: LibraryKind): void => {
    const first = this.state.images.find((i) => libraryOf(i) === library);
    this.set({ currentLibrary: library, selectedImageId: first?.id ?? null });
  };

  /** Stops the flush timer; queued updates are dropped with the store. */
  readonly dispose = (): void => {
    this.cancelTimer();
  };
}
