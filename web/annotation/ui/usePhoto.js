// The current photo for the canvas: decoded once (EXIF orientation applied,
// as exports draw it), kept as a reduced copy, and handed to the preview
// canvas at the size it is shown at. No full-size element sits in the page.
import { useEffect, useState } from 'react';
import { loadImageBlob } from '../../library';
/** The reduced copy's long side: enough for a sharp view up to about 100 % on a large screen. */
const KEPT_LONG_SIDE = 4096;
async function loadPhoto(image) {
    const blob = await loadImageBlob(image);
    const full = await createImageBitmap(blob, { imageOrientation: 'from-image' });
    const { width, height } = full;
    let kept = full;
    const k = KEPT_LONG_SIDE / Math.max(width, height);
    if (k < 1) {
        kept = await createImageBitmap(full, { resizeWidth: Math.max(1, Math.round(width * k)), resizeHeight: Math.max(1, Math.round(height * k)), resizeQuality: 'high' });
        full.close();
    }
    const picture = {
        width: kept.width,
        height: kept.height,
        scaled: (w, h) => createImageBitmap(kept, { resizeWidth: Math.max(1, w), resizeHeight: Math.max(1, h), resizeQuality: 'high' }),
    };
    return { photo: { picture, width, height }, close: () => kept.close() };
}
export function usePhoto(image) {
    const [state, setState] = useState({ key: null, photo: null, failed: false });
    // A disk import still loading has no address yet: nothing to show until it has.
    const key = image && (image.objectUrl || image.sourceBlob) ? `${image.id}|${image.objectUrl}|${image.size}` : null;
    useEffect(() => {
        if (!image || !key)
            return;
        let alive = true;
        let close = null;
        loadPhoto(image).then((loaded) => {
            if (!alive)
                return loaded.close();
            close = loaded.close;
            setState({ key, photo: loaded.photo, failed: false });
        }, (err) => {
            console.warn('[AnnotationCanvas] 图片加载失败:', err);
            if (alive)
                setState({ key, photo: null, failed: true });
        });
        return () => {
            alive = false;
            close?.();
        };
        // The key names the picture; the record's other fields do not change it.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [key]);
    return state.key === key ? { photo: state.photo, failed: state.failed } : { photo: null, failed: false };
}
