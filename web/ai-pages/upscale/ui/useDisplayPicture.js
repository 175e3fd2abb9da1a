// The pictures the preview shows: a reduced copy of the selected photo and
// a display copy of the result, each made once off the page's thread
// (createImageBitmap) and handed to the preview canvas at the size it is
// shown at. No full-size picture is drawn on the page and no file is
// encoded just to show a result.
import { useEffect, useState } from 'react';
import { loadImageBlob } from '../../../library';
/** Long side of a kept display copy: sharp up to about 100 % on a large screen. */
export const DISPLAY_LONG_SIDE = 4096;
/** Source pixels drawn between two frames while a result's display copy is made. */
const BAND_PIXELS = 2_000_000;
const keptBitmap = (b) => ({ source: b, width: b.width, height: b.height, close: () => b.close() });
async function keptCopy(source, width, height) {
    const k = DISPLAY_LONG_SIDE / Math.max(width, height);
    if (k >= 1)
        return createImageBitmap(source);
    return createImageBitmap(source, { resizeWidth: Math.max(1, Math.round(width * k)), resizeHeight: Math.max(1, Math.round(height * k)), resizeQuality: 'high' });
}
function displayOf(kept, width, height) {
    const picture = {
        width: kept.width,
        height: kept.height,
        scaled: (w, h) => createImageBitmap(kept.source, { resizeWidth: Math.max(1, w), resizeHeight: Math.max(1, h), resizeQuality: 'high' }),
    };
    return { picture, width, height };
}
/** Keeps what `make` made for `key`, closing it when the key changes or the component goes. */
function useKept(key, make, label) {
    const [state, setState] = useState({ key: null, shown: null, failed: false });
    useEffect(() => {
        if (!key)
            return undefined;
        let alive = true;
        let kept = null;
        make().then((r) => {
            if (!alive)
                return r.kept.close();
            kept = r.kept;
            setState({ key, shown: displayOf(r.kept, r.width, r.height), failed: false });
        }, (err) => {
            console.warn(`[Upscale] ${label}失败:`, err);
            if (alive)
                setState({ key, shown: null, failed: true });
        });
        return () => {
            alive = false;
            kept?.close();
        };
        // The key names the picture.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [key]);
    return state.key === key ? { shown: state.shown, failed: state.failed } : { shown: null, failed: false };
}
export function useSourcePicture(image) {
    const key = image && (image.objectUrl || image.sourceBlob) ? `${image.id}|${image.objectUrl}|${image.size}` : null;
    return useKept(key, async () => {
        const full = await createImageBitmap(await loadImageBlob(image), { imageOrientation: 'from-image' });
        try {
            return { kept: keptBitmap(await keptCopy(full, full.width, full.height)), width: full.width, height: full.height };
        }
        finally {
            full.close();
        }
    }, '原图预览');
}
const nextTask = () => new Promise((r) => setTimeout(r, 0));
/**
 * A reduced copy of a page canvas, drawn a band of rows at a time with a
 * frame between bands: one snapshot of a 48 MP result would hold the page's
 * thread for half a second.
 */
export async function bandedCopy(canvas, longSide = DISPLAY_LONG_SIDE, alive = () => true) {
    const { width, height } = canvas;
    const k = Math.min(1, longSide / Math.max(width, height));
    const w = Math.max(1, Math.round(width * k));
    const h = Math.max(1, Math.round(height * k));
    const copy = new OffscreenCanvas(w, h);
    const ctx = copy.getContext('2d');
    if (!ctx)
        throw new Error('无法创建画布');
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    const rows = Math.max(1, Math.floor(BAND_PIXELS / width));
    for (let sy = 0; sy < height; sy += rows) {
        if (sy > 0)
            await nextTask();
        if (!alive())
            break;
        const sh = Math.min(rows, height - sy);
        const dy = Math.round(sy * k);
        const dh = Math.max(1, Math.round((sy + sh) * k) - dy);
        ctx.drawImage(canvas, 0, sy, width, sh, 0, dy, w, dh);
    }
    return {
        source: copy,
        width: w,
        height: h,
        close: () => {
            copy.width = 0;
            copy.height = 0;
        },
    };
}
let resultSerial = 0;
const resultKeys = new WeakMap();
export function useResultPicture(result) {
    let key = null;
    if (result) {
        key = resultKeys.get(result) ?? `result:${++resultSerial}`;
        resultKeys.set(result, key);
    }
    return useKept(key, async () => {
        const p = result.picture;
        const source = p.source;
        return { kept: await bandedCopy(source), width: p.width, height: p.height };
    }, '放大结果预览');
}
