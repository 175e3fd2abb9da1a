// The shared library's state and operations, kept outside React so that an
// operation sees the result of the previous one at once (two duplicates
// requested before the next render must count each other) and so that the
// behaviour can be tested without rendering.
import { makeImageId } from './imageId';
import { diskSourceOf } from './imageBytes';
import { mergeRelayImages, newImports, nextCopyIndex } from './libraryOps';
import { releaseThumbnail } from './thumbnails';
import { markStart, measureSince } from './timing';
import { libraryOf } from './types';
export const browserUrls = {
    create: (blob) => URL.createObjectURL(blob),
    revoke: (url) => {
        releaseThumbnail(url);
        URL.revokeObjectURL(url);
    },
};
export const FLUSH_DELAY_MS = 50;
export class LibraryStore {
    state = { images: [], selectedImageId: null, currentLibrary: 'origin' };
    listeners = new Set();
    pending = new Map();
    timer = null;
    guard = null;
    urls;
    flushDelayMs;
    constructor(options = {}) {
        this.urls = options.urls ?? browserUrls;
        this.flushDelayMs = options.flushDelayMs ?? FLUSH_DELAY_MS;
    }
    // ---- subscription -------------------------------------------------------
    subscribe = (listener) => {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    };
    getSnapshot = () => this.state;
    get images() {
        return this.state.images;
    }
    get selectedImageId() {
        return this.state.selectedImageId;
    }
    set(patch) {
        const next = { ...this.state, ...patch };
        if (next.images === this.state.images &&
            next.selectedImageId === this.state.selectedImageId &&
            next.currentLibrary === this.state.currentLibrary) {
            return;
        }
        this.state = next;
        for (const l of [...this.listeners])
            l();
    }
    /** Lets go of a URL that left the list, unless an image still shows it (copies of a disk image share its address). */
    revoke(url) {
        if (!url || this.state.images.some((i) => i.objectUrl === url))
            return;
        this.urls.revoke(url);
    }
    // ---- pending partial updates --------------------------------------------
    queue(id, patch) {
        this.pending.set(id, { ...this.pending.get(id), ...patch });
        if (this.timer === null)
            this.timer = setTimeout(() => this.flush(), this.flushDelayMs);
    }
    cancelTimer() {
        if (this.timer !== null) {
            clearTimeout(this.timer);
            this.timer = null;
        }
    }
    /** Applies every queued update in one change of the list. */
    flush = () => {
        this.cancelTimer();
        if (this.pending.size === 0)
            return;
        const began = markStart();
        const pending = this.pending;
        this.pending = new Map();
        let changed = false;
        const images = this.state.images.map((img) => {
            const patch = pending.get(img.id);
            if (!patch)
                return img;
            pending.delete(img.id);
            changed = true;
            return { ...img, ...patch, id: img.id };
        });
        // Updates for images removed meanwhile are dropped; an import that was
        // loading such an image created a URL nobody will revoke otherwise.
        this.revokeOrphans(pending.values(), images);
        if (changed)
            this.set({ images });
        measureSince('library:commit', began);
    };
    discardPending() {
        this.cancelTimer();
        const pending = this.pending;
        this.pending = new Map();
        this.revokeOrphans(pending.values(), this.state.images);
    }
    revokeOrphans(patches, images) {
        for (const p of patches) {
            if (p.objectUrl && !images.some((i) => i.objectUrl === p.objectUrl))
                this.revoke(p.objectUrl);
        }
    }
    updateImage = (id, patch) => {
        this.queue(id, patch);
    };
    updateImageDimensions = (id, width, height) => {
        this.queue(id, { width, height });
    };
    // ---- queries --------------------------------------------------------------
    getImageById = (id) => this.state.images.find((i) => i.id === id);
    // ---- structural operations (flush first) --------------------------------
    /** Appends the images not already present; returns those it added. */
    addImages = (incoming) => {
        this.flush();
        const added = newImports(this.state.images, incoming);
        if (added.length === 0)
            return [];
        this.set({
            images: [...this.state.images, ...added],
            selectedImageId: this.state.selectedImageId ?? added[0].id,
        });
        return added;
    };
    removeImage = (id) => {
        this.flush();
        const images = this.state.images;
        const at = images.findIndex((i) => i.id === id);
        if (at < 0)
            return;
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
    clearImages = () => {
        this.discardPending();
        const images = this.state.images;
        this.set({ images: [], selectedImageId: null });
        for (const img of images)
            this.revoke(img.objectUrl);
    };
    clearLibrary = (library) => {
        this.discardPending();
        const images = this.state.images;
        const leaving = images.filter((i) => libraryOf(i) === library);
        if (leaving.length === 0)
            return;
        const remaining = images.filter((i) => libraryOf(i) !== library);
        let selected = this.state.selectedImageId;
        if (selected !== null && leaving.some((i) => i.id === selected))
            selected = remaining[0]?.id ?? null;
        this.set({ images: remaining, selectedImageId: selected });
        for (const img of leaving)
            this.revoke(img.objectUrl);
    };
    addImagesToFront = (incoming) => {
        if (incoming.length === 0)
            return;
        this.flush();
        this.set({ images: [...incoming, ...this.state.images], selectedImageId: incoming[0].id });
    };
    replaceImageAsset = (id, patch) => {
        this.flush();
        const images = this.state.images;
        const at = images.findIndex((i) => i.id === id);
        if (at < 0) {
            // Nothing to replace: the new bytes would otherwise never be released.
            if (patch.objectUrl)
                this.revoke(patch.objectUrl);
            return;
        }
        const old = images[at];
        const next = images.slice();
        next[at] = { ...old, ...patch, id: old.id };
        this.set({ images: next });
        if (old.objectUrl && old.objectUrl !== next[at].objectUrl)
            this.revoke(old.objectUrl);
    };
    duplicateImage = (id) => {
        this.flush();
        const images = this.state.images;
        const at = images.findIndex((i) => i.id === id);
        if (at < 0)
            return null;
        const source = images[at];
        // A disk import's copy reads the same file on demand; it has no path of
        // its own, so writing over "its" original stays impossible.
        const fromDisk = !source.sourceBlob && diskSourceOf(source) !== null;
        if (!source.sourceBlob && !fromDisk)
            return null;
        const root = source.copyRootId ?? source.id;
        const copy = {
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
    upsertRelayImages = (incoming) => {
        if (incoming.length === 0)
            return;
        this.flush();
        const { list, revokedUrls, placedIds } = mergeRelayImages(this.state.images, incoming);
        // A result that replaced an earlier one lives on under the earlier id.
        const firstPlaced = placedIds.find((p) => p !== null) ?? null;
        this.set({ images: list, selectedImageId: this.state.selectedImageId ?? firstPlaced });
        for (const url of revokedUrls)
            this.revoke(url);
    };
    replaceRelayGroupImages = (group, incoming) => {
        this.flush();
        const images = this.state.images;
        const leaving = images.filter((i) => i.library === 'relay' && i.relayGroup === group);
        const next = images.filter((i) => !(i.library === 'relay' && i.relayGroup === group)).concat(incoming);
        let selected = this.state.selectedImageId;
        // A selection that left with the old group must not point at nothing.
        if (selected !== null && leaving.some((i) => i.id === selected))
            selected = null;
        if (selected === null && incoming.length > 0)
            selected = incoming[0].id;
        this.set({ images: next, selectedImageId: selected });
        const kept = new Set(next.map((i) => i.objectUrl));
        for (const img of leaving)
            if (!kept.has(img.objectUrl))
                this.revoke(img.objectUrl);
    };
    // ---- selection and library --------------------------------------------
    setSelectedImageId = (id) => {
        this.set({ selectedImageId: id });
    };
    /** The user's click on a thumbnail: toggles, after asking the guard when it would change. */
    requestSelectImage = async (id) => {
        const guard = this.guard;
        if (guard && id !== this.state.selectedImageId) {
            let allowed = false;
            try {
                allowed = await guard(id);
            }
            catch (err) {
                console.error('[SharedImageProvider] select guard failed:', err);
                allowed = false;
            }
            if (!allowed)
                return;
        }
        this.set({ selectedImageId: this.state.selectedImageId === id ? null : id });
    };
    registerSelectGuard = (guard) => {
        this.guard = guard;
    };
    unregisterSelectGuard = () => {
        this.guard = null;
    };
    setCurrentLibrary = (library) => {
        const first = this.state.images.find((i) => libraryOf(i) === library);
        this.set({ currentLibrary: library, selectedImageId: first?.id ?? null });
    };
    /** Stops the flush timer; queued updates are dropped with the store. */
    dispose = () => {
        this.cancelTimer();
    };
}
