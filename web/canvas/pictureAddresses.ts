// Which address a picture on the board is drawn from. A disk photo keeps its
// disk address (the host serves the file on demand; nothing to revoke). Any
// other picture gets an object URL of its own, made from its bytes: borrowing
// the library's address would break the board when the library revokes it
// (its image removed). An owned address is revoked once no document of the
// history refers to it, so undo and redo never meet a dead address. The page
// cannot fetch its own object URLs (the content security policy's
// connect-src leaves `blob:` out), so the bytes behind an owned address are
// kept with it for whoever must read them (the stage's damage check).
import type { HistoryState } from './model/history';
import type { SharedPicture } from './model/ops';
import type { CanvasElement } from './model/records';

const DISK_PREFIX = 'app://localhost/@disk/';

export const isDiskAddress = (src: string): boolean => src.startsWith(DISK_PREFIX);

/** The file a disk address serves; null for any other address (or one that does not decode). */
export function diskPathOf(src: string): string | null {
  if (!isDiskAddress(src)) return null;
  try {
    const path = decodeURIComponent(src.slice(DISK_PREFIX.length));
    return path.startsWith('/') ? path : null;
  } catch {
    return null;
  }
}

export interface UrlFactory {
  create(blob: Blob): string;
  revoke(url: string): void;
}

const browserUrls: UrlFactory = {
  create: (blob) => URL.createObjectURL(blob),
  revoke: (url) => URL.revokeObjectURL(url),
};

export class PictureAddresses {
  private readonly owned = new Map<string, Blob>();
  // Each elements list is scanned once: history entries share their lists.
  private readonly srcsOf = new WeakMap<readonly CanvasElement[], readonly string[]>();

  constructor(private readonly urls: UrlFactory = browserUrls) {}

  /** The picture as the board keeps it: a disk address as is, anything else under an address of the board's own. */
  adopt(picture: SharedPicture): SharedPicture {
    if (isDiskAddress(picture.src) || !picture.blob) return picture;
    const src = this.urls.create(picture.blob);
    this.owned.set(src, picture.blob);
    return { ...picture, src };
  }

  /** Whether the board made this address (and will revoke it). */
  owns(src: string): boolean {
    return this.owned.has(src);
  }

  /** The bytes behind an address the board made; null for any other. */
  blobOf(src: string): Blob | null {
    return this.owned.get(src) ?? null;
  }

  /** Revokes the owned addresses no document of the history refers to any more. */
  sweep(state: HistoryState): void {
    if (this.owned.size === 0) return;
    const used = new Set<string>();
    for (const doc of [...state.past, state.present, ...state.future]) for (const src of this.srcs(doc.elements)) used.add(src);
    for (const src of [...this.owned.keys()]) {
      if (used.has(src)) continue;
      this.owned.delete(src);
      this.urls.revoke(src);
    }
  }

  private srcs(elements: readonly CanvasElement[]): readonly string[] {
    let out = this.srcsOf.get(elements);
    if (!out) {
      out = elements.flatMap((e) => (e.kind === 'image' && this.owned.has(e.src) ? [e.src] : []));
      this.srcsOf.set(elements, out);
    }
    return out;
  }
}
