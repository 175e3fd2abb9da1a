// The library's relay and stash of the collage page: the relay hands every
// tile (or the one collage) to the relay library, the stash the collage as
// one image. A split cannot be one image, so it offers no stash.
import { useSharedImageContext, useSharedImageSelection } from '../library';
import { useCollageContext } from './CollageProvider';
import { defaultExportDeps, relayCounts, relayImages, relayPngs, stashImage } from './exporter';
import { isSplit } from './model/state';
const SPLIT_STASH_HINT = '分图模式会把一张图拆成多张，不能接力；切回拼图模式再试';
export function useCollageRunners() {
    const { state, current } = useCollageContext();
    const library = useSharedImageContext();
    const selection = useSharedImageSelection();
    const stash = async (request) => {
        const s = current();
        if (s.images.length === 0)
            return 'empty';
        try {
            const [png] = await relayPngs(s, defaultExportDeps(), () => undefined);
            if (!png)
                return 'error';
            const image = stashImage(png);
            if (request.mode === 'replace' && request.replaceId) {
                const { id: _id, ...patch } = image;
                library.replaceImageAsset(request.replaceId, patch);
                selection.setSelectedImageId(request.replaceId);
            }
            else {
                library.addImagesToFront([image]);
            }
            return 'ok';
        }
        catch (err) {
            console.error('[CollageContainer] 接力当前拼图失败:', err);
            return 'error';
        }
    };
    return {
        relay: {
            run: async (_library, onProgress) => {
                const pngs = await relayPngs(current(), defaultExportDeps(), onProgress);
                const images = relayImages(pngs);
                if (images.length > 0)
                    library.replaceRelayGroupImages('collage', images);
                return images.length;
            },
            counts: relayCounts(state),
        },
        stash: isSplit(state) ? { run: null, hint: SPLIT_STASH_HINT } : { run: stash },
    };
}
