const DISK_PREFIX = 'app://localhost/@disk/';
export const isDiskAddress = (src) => src.startsWith(DISK_PREFIX);
/** The file a disk address serves; null for any other address (or one that does not decode). */
export function diskPathOf(src) {
    if (!isDiskAddress(src))
        return null;
    try {
        const path = decodeURIComponent(src.slice(DISK_PREFIX.length));
        return path.startsWith('/') ? path : null;
    }
    catch {
        return null;
    }
}
const browserUrls = {
    create: (blob) => URL.createObjectURL(blob),
    revoke: (url) => URL.revokeObjectURL(url),
};
export class PictureAddresses {
    urls;
    owned = new Set();
    // Each elements list is scanned once: history entries share their lists.
    srcsOf = new WeakMap();
    constructor(urls = browserUrls) {
        this.urls = urls;
    }
    /** The picture as the board keeps it: a disk address as is, anything else under an address of the board's own. */
    adopt(picture) {
        if (isDiskAddress(picture.src) || !picture.blob)
            return picture;
        const src = this.urls.create(picture.blob);
        this.owned.add(src);
        return { ...picture, src };
    }
    /** Whether the board made this address (and will revoke it). */
    owns(src) {
        return this.owned.has(src);
    }
    /** Revokes the owned addresses no document of the history refers to any more. */
    sweep(state) {
        if (this.owned.size === 0)
            return;
        const used = new Set();
        for (const doc of [...state.past, state.present, ...state.future])
            for (const src of this.srcs(doc.elements))
                used.add(src);
        for (const src of [...this.owned]) {
            if (used.has(src))
                continue;
            this.owned.delete(src);
            this.urls.revoke(src);
        }
    }
    srcs(elements) {
        let out = this.srcsOf.get(elements);
        if (!out) {
            out = elements.flatMap((e) => (e.kind === 'image' && this.owned.has(e.src) ? [e.src] : []));
            this.srcsOf.set(elements, out);
        }
        return out;
    }
}
