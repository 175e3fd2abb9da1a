const MAX_RELAY_CHAIN = 100;
/**
 * What makes an import "the same file again". A disk import is its full
 * path: two folders may each hold an IMG_0001.JPG that are different photos.
 * A picked or dropped file has no path, so its name, size and modification
 * time stand in; anything else (results, copies) falls back to name and size.
 */
export function importIdentity(image) {
    if (image.path)
        return `path\u0000${image.path}`;
    const blob = image.sourceBlob;
    if (typeof File !== 'undefined' && blob instanceof File) {
        return `file\u0000${image.name}\u0000${image.size}\u0000${blob.lastModified}`;
    }
    return `name\u0000${image.name}\u0000${image.size}`;
}
/** The images of `incoming` that the list does not hold yet (incoming ones are not compared with each other). */
export function newImports(list, incoming) {
    const known = new Set(list.map(importIdentity));
    return incoming.filter((img) => !known.has(importIdentity(img)));
}
/** 1 + the largest copy index of the family started by `rootId` (1 for the first copy). */
export function nextCopyIndex(list, rootId) {
    let max = 0;
    for (const img of list) {
        if (img.copyRootId === rootId && typeof img.copyIndex === 'number' && img.copyIndex > max)
            max = img.copyIndex;
    }
    return max + 1;
}
/** Follows relayFrom links through relay images back to the image the chain started from. */
export function relayRoot(list, start) {
    let current = start;
    for (let step = 0; step < MAX_RELAY_CHAIN && current !== undefined; step++) {
        const img = list.find((i) => i.id === current && i.library === 'relay');
        if (!img || !img.relayFrom)
            break;
        current = img.relayFrom;
    }
    return current;
}
/**
 * Relaying an image again replaces its earlier relay result in place (same
 * id and position); relaying a relay result replaces the result of its first
 * source. A result without any source (nothing to follow) is appended: it must
 * not take the place of an unrelated relay image that merely lacks a source too.
 */
export function mergeRelayImages(list, incoming) {
    if (incoming.length === 0)
        return { list: list, revokedUrls: [], placedIds: [] };
    const next = list.slice();
    const replaced = new Set();
    const revokedUrls = [];
    // Where each incoming image ended up (a replaced entry keeps its old id), or null when dropped.
    const placedIds = [];
    for (const img of incoming) {
        const root = relayRoot(next, img.relayFrom);
        const at = root === undefined
            ? -1
            : next.findIndex((e) => e.library === 'relay' && (e.relayFrom === root || e.id === root));
        if (at >= 0) {
            if (replaced.has(at)) {
                if (img.objectUrl)
                    revokedUrls.push(img.objectUrl);
                placedIds.push(null);
                continue;
            }
            replaced.add(at);
            const old = next[at];
            if (old.objectUrl && old.objectUrl !== img.objectUrl)
                revokedUrls.push(old.objectUrl);
            next[at] = { ...old, ...img, id: old.id, relayFrom: old.relayFrom, relayGroup: old.relayGroup };
            if (old.relayFrom === undefined)
                delete next[at].relayFrom;
            if (old.relayGroup === undefined)
                delete next[at].relayGroup;
            placedIds.push(old.id);
        }
        else {
            const added = { ...img };
            if (root !== undefined)
                added.relayFrom = root;
            next.push(added);
            replaced.add(next.length - 1);
            placedIds.push(added.id);
        }
    }
    return { list: next, revokedUrls, placedIds };
}
