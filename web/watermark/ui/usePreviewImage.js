// Loads the selected photo and makes its preview: a reduced copy with the
// page's effect drawn on it. The watermark page's pictures are made and kept
// by the preview worker; the adjustment page's pipeline takes the copy onto
// this page. The last request always wins.
import { useCallback, useEffect, useRef, useState } from 'react';
import { imageDamage, loadImageBlob } from '../../library';
import { BoundedCache } from './boundedCache';
import { previewLongSide, scaleLayerForPreview } from './previewMath';
import { MissingPictureError, previewReducer } from './previewReduce';
export const SOURCE_CACHE_LIMIT = 6;
export const REDUCED_CACHE_LIMIT = 6;
let lastKey = 0;
const nextKey = (kind) => `${kind}:${++lastKey}`;
/** A picture the worker holds. */
function heldPicture(key, width, height) {
    return { width, height, scaled: (w, h) => previewReducer().show(key, w, h) };
}
/** A picture drawn on this page (the adjustment pipeline's result). */
function pagePicture(canvas) {
    return {
        width: canvas.width,
        height: canvas.height,
        scaled: (w, h) => w >= canvas.width && h >= canvas.height ? createImageBitmap(canvas) : createImageBitmap(canvas, { resizeWidth: w, resizeHeight: h, resizeQuality: 'high' }),
    };
}
function releaseCopy(c) {
    previewReducer().drop([c.key]);
    void c.page?.then((b) => b.close()).catch(() => undefined);
}
// The page's record of the photo keeps an element of the full picture for
// its size and for tools that read the whole picture. It is only loaded, not
// decoded: nothing paints it, and a tool that draws it decodes it then.
function loadedElement(url) {
    return new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => reject(new Error('load failed'));
        img.src = url;
    });
}
function redrawDelay(mode, prev, next) {
    if (mode !== 'watermark')
        return 50;
    const a = prev;
    const b = next;
    return a && b && (a.shadowColor !== b.shadowColor || a.shadowBlur !== b.shadowBlur) ? 100 : 50;
}
export function usePreviewImage(inputs) {
    const { images, selectedImageId, mode, config, layers, areaLongSide, perspectiveMode = false, gestureRef } = inputs;
    const [preview, setPreviewState] = useState(null);
    const [loading, setLoading] = useState(false);
    const [source, setSource] = useState(null);
    // The selected photo could not be read or decoded: the panel says so instead of waiting.
    const [sourceFailed, setSourceFailed] = useState(false);
    // The reduced copy of the selected photo: the picture shown as the original.
    const [copy, setCopy] = useState(null);
    const sources = useRef(new BoundedCache(SOURCE_CACHE_LIMIT, (_k, e) => e.release()));
    const reduced = useRef(new BoundedCache(REDUCED_CACHE_LIMIT, (_k, c) => releaseCopy(c)));
    // The rendered preview the worker holds for the panel; let go when another replaces it.
    const shownKey = useRef(null);
    const generation = useRef(0);
    const latest = useRef(inputs);
    latest.current = inputs;
    const selected = images.find((i) => i.id === selectedImageId) ?? null;
    const setPreview = useCallback((p, key = null) => {
        const old = shownKey.current;
        shownKey.current = key;
        setPreviewState(p);
        if (old && old !== key)
            previewReducer().drop([old]);
    }, []);
    const copyPicture = (c) => heldPicture(c.key, c.width, c.height);
    // Images that left the library take their cache entries with them.
    const idsKey = images.map((i) => i.id).join('\n');
    useEffect(() => {
        const ids = new Set(idsKey.split('\n'));
        sources.current.retain((id) => ids.has(id));
        reduced.current.retain((id) => ids.has(id));
    }, [idsKey]);
    // Loading the selected photo: its bytes, its size and a first reduced copy.
    const selectedUrl = selected?.objectUrl;
    useEffect(() => {
        setPreview(null);
        setSourceFailed(false);
        if (!selectedImageId || !selectedUrl) {
            setSource(null);
            setCopy(null);
            return undefined;
        }
        const cached = sources.current.get(selectedImageId);
        if (cached && cached.url === selectedUrl) {
            const c = reduced.current.get(selectedImageId);
            setCopy(c ? copyPicture(c) : null);
            setSource(cached);
            return undefined;
        }
        if (cached) {
            sources.current.delete(selectedImageId);
            reduced.current.delete(selectedImageId);
        }
        let alive = true;
        setSource(null);
        setCopy(null);
        const image = selected;
        void (async () => {
            try {
                if (!image)
                    return;
                const blob = await loadImageBlob(image);
                if (!alive)
                    return;
                const { areaLongSide: area, perspectiveMode: persp = false } = latest.current;
                const key = nextKey('copy');
                // The web view's decoder draws what it could read of a damaged file:
                // the host checks the file beside the decode, and a damaged photo's
                // picture is taken back as soon as the answer comes (the check never
                // holds up the preview of a whole photo).
                let damaged = false;
                void imageDamage(image)
                    .catch(() => null)
                    .then((damage) => {
                    if (!damage || !alive)
                        return;
                    damaged = true;
                    console.error('图片加载失败:', image.name, selectedUrl, `图片解码失败：${damage}`);
                    // A preview being drawn from it meanwhile is not shown.
                    generation.current++;
                    sources.current.delete(selectedImageId);
                    reduced.current.delete(selectedImageId);
                    setPreview(null);
                    setSource(null);
                    setCopy(null);
                    setLoading(false);
                    setSourceFailed(true);
                });
                const r = await previewReducer().reduce(key, blob, previewLongSide(Infinity, area, persp), null);
                if (!alive || damaged) {
                    previewReducer().drop([key]);
                    return;
                }
                const entryCopy = { key, width: r.width, height: r.height, longSide: previewLongSide(Math.max(r.photoWidth, r.photoHeight), area, persp) };
                reduced.current.set(selectedImageId, entryCopy);
                // The library owns the address of an image that holds its bytes.
                const own = !(image.sourceBlob && image.objectUrl);
                const address = own ? URL.createObjectURL(blob) : image.objectUrl;
                const entry = { blob, width: r.photoWidth, height: r.photoHeight, url: selectedUrl, release: () => own && URL.revokeObjectURL(address) };
                sources.current.set(selectedImageId, entry);
                setCopy(copyPicture(entryCopy));
                setSource(entry);
                if (!image.originalImage) {
                    const element = await loadedElement(address);
                    if (alive)
                        latest.current.onImageUpdate?.(selectedImageId, { originalImage: element });
                }
            }
            catch (err) {
                if (!alive)
                    return;
                console.error('图片加载失败:', image?.name, selectedUrl, err);
                setSourceFailed(true);
            }
        })();
        return () => {
            alive = false;
        };
        // `selected` is read for the photo the address belongs to
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [selectedImageId, selectedUrl]);
    const makePreview = useCallback(async (retried = false) => {
        const gen = ++generation.current;
        const { selectedImageId: id, mode: m, config: cfg, layers: ls, areaLongSide: area, perspectiveMode: persp = false, effect } = latest.current;
        if (!id) {
            setPreview(null);
            return;
        }
        const src = sources.current.get(id);
        if (!src)
            return;
        setLoading(true);
        const reducer = previewReducer();
        try {
            const L = previewLongSide(Math.max(src.width, src.height), area, persp);
            let entry = reduced.current.get(id);
            if (!entry || entry.longSide !== L) {
                const key = nextKey('copy');
                const r = await reducer.reduce(key, src.blob, L, { width: src.width, height: src.height });
                if (gen !== generation.current) {
                    reducer.drop([key]);
                    return;
                }
                entry = { key, width: r.width, height: r.height, longSide: L };
                reduced.current.set(id, entry);
                setCopy(copyPicture(entry));
            }
            const s = entry.width / src.width;
            if (m === 'watermark') {
                const single = !ls || ls.length === 0;
                const scaled = single ? [scaleLayerForPreview(cfg, s)] : ls.map((l) => scaleLayerForPreview(l, s));
                const key = nextKey('preview');
                const out = await reducer.render(key, entry.key, scaled, single);
                if (gen !== generation.current) {
                    reducer.drop([key]);
                    return;
                }
                setPreview({ picture: heldPicture(key, out.width, out.height), width: out.width, height: out.height, scale: s }, key);
            }
            else {
                if (!effect)
                    throw new Error('The modify preview was given no effect to draw');
                const held = entry;
                // A copy that could not be taken is asked for again next time.
                held.page ??= reducer.take(held.key).catch((err) => {
                    held.page = undefined;
                    throw err;
                });
                const base = await held.page;
                const out = await effect.render(base, cfg, persp);
                if (gen !== generation.current)
                    return;
                setPreview({ picture: pagePicture(out), width: out.width, height: out.height, scale: s });
            }
        }
        catch (err) {
            if (gen !== generation.current)
                return;
            // The worker was started afresh after a failure: its copies are made again once.
            if (err instanceof MissingPictureError && !retried) {
                reduced.current.delete(id);
                return makePreview(true);
            }
            console.error('Error generating preview:', err);
            setPreview(null);
        }
        finally {
            if (gen === generation.current)
                setLoading(false);
        }
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, []);
    // At once when the photo, mode, area or perspective mode change.
    useEffect(() => {
        void makePreview();
    }, [source, mode, areaLongSide, perspectiveMode, makePreview]);
    // Debounced when the settings or the stack change; never during a gesture.
    const prevConfig = useRef(config);
    const rotation = mode === 'modify' && inputs.effect ? inputs.effect.rotation(config) : 0;
    const prevRotation = useRef(rotation);
    useEffect(() => {
        const delay = redrawDelay(mode, prevConfig.current, config);
        prevConfig.current = config;
        if (mode === 'modify' && rotation !== prevRotation.current)
            setPreview(null);
        prevRotation.current = rotation;
        if (gestureRef.current)
            return undefined;
        const t = setTimeout(() => void makePreview(), delay);
        return () => clearTimeout(t);
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [config, layers]);
    useEffect(() => () => {
        generation.current++;
    }, []);
    // Photos read for the preview, and the pictures the worker holds for it, are let go with the page.
    useEffect(() => {
        const cache = sources.current;
        const copies = reduced.current;
        return () => {
            cache.clear();
            copies.clear();
            if (shownKey.current)
                previewReducer().drop([shownKey.current]);
            shownKey.current = null;
        };
    }, []);
    return { preview, loading, source, sourceFailed, copy, selected, redraw: makePreview };
}
