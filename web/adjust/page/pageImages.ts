// The page's image records: the processing panel's records plus the size the
// library read, so the preview and the readouts know it before decoding.
import type { SharedImage } from '../../library';
import { toPanelImage, type PanelImage } from './outside';

export type ModifierImage = PanelImage & { width?: number; height?: number };

/**
 * The page list in library order. A record whose object URL is unchanged is
 * kept with its loaded and processed pictures; any other is made fresh.
 */
export function rebuildImages(previous: readonly ModifierImage[], shared: readonly SharedImage[]): ModifierImage[] {
  const byId = new Map(previous.map((i) => [i.id, i]));
  return shared.map((s) => {
    const old = byId.get(s.id);
    if (old && old.objectUrl === s.objectUrl) return old.width === s.width && old.height === s.height ? old : { ...old, width: s.width, height: s.height };
    return { ...toPanelImage(s), width: s.width, height: s.height };
  });
}
