import { toPanelImage } from './outside';
/**
 * The page list in library order. A record whose object URL is unchanged is
 * kept with its loaded and processed pictures; any other is made fresh.
 */
export function rebuildImages(previous, shared) {
    const byId = new Map(previous.map((i) => [i.id, i]));
    return shared.map((s) => {
        const old = byId.get(s.id);
        if (old && old.objectUrl === s.objectUrl)
            return old.width === s.width && old.height === s.height ? old : { ...old, width: s.width, height: s.height };
        return { ...toPanelImage(s), width: s.width, height: s.height };
    });
}
