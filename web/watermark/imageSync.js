/** What decides whether a page record can be kept: the picture and the capture data the cards print. */
export function panelImageKey(image) {
    return [image.objectUrl, image.exifDateTime, image.exifAltitude, image.exifLatitude, image.exifLongitude].map((v) => (v === undefined ? '' : String(v))).join('|');
}
/** The next list, or the same state when no id and no key changed. */
export function syncPanelImages(state, library, toPanelImage, idOf) {
    const keys = new Map(library.map((img) => [img.id, panelImageKey(img)]));
    const same = keys.size === state.keys.size && [...keys].every(([id, key]) => state.keys.get(id) === key);
    if (same)
        return state;
    const existing = new Map(state.images.map((p) => [idOf(p), p]));
    const images = library.map((img) => {
        const kept = existing.get(img.id);
        return kept !== undefined && state.keys.get(img.id) === keys.get(img.id) ? kept : toPanelImage(img);
    });
    return { images, keys };
}
