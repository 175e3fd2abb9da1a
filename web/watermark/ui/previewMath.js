export const DUPLICATE_OFFSET = 0.02;
export const ZOOM_MIN = 10;
export const ZOOM_MAX = 400;
export const ZOOM_STEP = 10;
export const FIT_MARGIN = 24;
export const MIN_FRAME = 12;
export const MIN_HANDLE_DISTANCE = 6;
export const PREVIEW_CAP = 2560;
export const PERSPECTIVE_PREVIEW_CAP = 500;
export const DEFAULT_AREA_LONG_SIDE = 900;
export const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const clamp01 = (v) => clamp(Number.isFinite(v) ? v : 0.5, 0, 1);
const round1 = (v) => Math.round(v * 10) / 10;
/** Long side of the reduced copy the preview is drawn from. */
export function previewLongSide(imageLongSide, areaLongSide, perspective = false) {
    const c = areaLongSide && areaLongSide > 0 ? areaLongSide : DEFAULT_AREA_LONG_SIDE;
    const wanted = Math.min(PREVIEW_CAP, 128 * Math.ceil((2 * c) / 128));
    const side = Math.min(imageLongSide, wanted);
    return perspective ? Math.min(side, PERSPECTIVE_PREVIEW_CAP) : side;
}
/** Size of the reduced copy of a width × height image for a long side. */
export function reducedSize(width, height, longSide) {
    const scale = Math.min(longSide / width, longSide / height, 1);
    return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)), scale };
}
export const clampZoom = (zoom) => clamp(Math.round(zoom), ZOOM_MIN, ZOOM_MAX);
/** The zoom that fits the displayed picture in the area with a margin on each axis. */
export function fitZoom(areaWidth, areaHeight, shownWidth, shownHeight) {
    if (!(shownWidth > 0) || !(shownHeight > 0))
        return 100;
    const z = Math.floor(100 * Math.min((areaWidth - FIT_MARGIN) / shownWidth, (areaHeight - FIT_MARGIN) / shownHeight));
    return clamp(z, ZOOM_MIN, ZOOM_MAX);
}
/** A button step: the pan shrinks or grows with the zoom so the same spot stays centred. */
export function stepZoom(view, delta) {
    const zoom = clampZoom(view.zoom + delta);
    if (zoom === view.zoom)
        return view;
    const k = view.zoom / zoom;
    return { zoom, pan: { x: view.pan.x * k, y: view.pan.y * k } };
}
/** One wheel notch: 10, or 20 for a large delta; up zooms in. */
export function wheelZoomDelta(deltaY) {
    const step = Math.abs(deltaY) > 60 ? 20 : ZOOM_STEP;
    return deltaY < 0 ? step : deltaY > 0 ? -step : 0;
}
/** A wheel zoom keeps the point under the pointer in place. */
export function wheelZoom(view, deltaY, pointer, areaCentre) {
    const zoom = clampZoom(view.zoom + wheelZoomDelta(deltaY));
    if (zoom === view.zoom)
        return view;
    const ratio = zoom / view.zoom;
    const f = (ratio - 1) / (zoom / 100);
    return { zoom, pan: { x: view.pan.x - (pointer.x - areaCentre.x) * f, y: view.pan.y - (pointer.y - areaCentre.y) * f } };
}
/** Shown size of the preview: the source's natural size unless the aspects differ. */
export function displaySize(natural, preview) {
    const a = natural.width / natural.height;
    const b = preview.width / preview.height;
    return Math.abs(a - b) >= 0.01 ? { width: preview.width, height: preview.height } : { width: natural.width, height: natural.height };
}
/** Pointer position as fractions of the picture (may lie outside 0..1). */
export function pointerFraction(clientX, clientY, g) {
    const z = g.zoom / 100;
    return {
        x: ((clientX - g.left) / z - (g.width - g.imageWidth) / 2) / g.imageWidth,
        y: ((clientY - g.top) / z - (g.height - g.imageHeight) / 2) / g.imageHeight,
    };
}
/** Where a dragged layer's centre goes: the pointer plus the grab offset, kept on the picture. */
export function dragCentre(pointer, grabOffset) {
    return { x: clamp01(pointer.x + grabOffset.x), y: clamp01(pointer.y + grabOffset.y) };
}
/**
 * A layer box on the preview mapped into the wrapper's unscaled coordinates;
 * at least 12 screen pixels each way at the given zoom (the wrapper is
 * scaled by the zoom, so the least size in its units grows as it shrinks).
 */
export function frameRect(box, preview, shown, wrapper, zoom = 100) {
    const sx = shown.width / preview.width;
    const sy = shown.height / preview.height;
    const least = (MIN_FRAME * 100) / clampZoom(zoom);
    const width = Math.max(least, box.width * sx);
    const height = Math.max(least, box.height * sy);
    return {
        left: (wrapper.width - shown.width) / 2 + box.x * sx,
        top: (wrapper.height - shown.height) / 2 + box.y * sy,
        width,
        height,
        originX: box.rotationCenterX * sx,
        originY: box.rotationCenterY * sy,
    };
}
/**
 * Handles keep their screen size when zoomed out. They sit in the wrapper,
 * which the zoom scales; a cap at twice their size would shrink them to dots
 * of 3 px below 50 % (a 24 MP photo fits a window at about 15 %).
 */
export const handleScale = (zoom) => (zoom < 100 ? 100 / clampZoom(zoom) : 1);
/**
 * Which shown picture the pointer is over: the first whose visible part (its
 * rectangle cut by the frame it is shown in) holds the point; -1 for none.
 * Decided by position, since frames and overlays lie over the picture and
 * take the events.
 */
export function pictureUnderPointer(point, shown) {
    return shown.findIndex(({ picture, frame }) => {
        const left = Math.max(picture.left, frame.left);
        const right = Math.min(picture.right, frame.right);
        const top = Math.max(picture.top, frame.top);
        const bottom = Math.min(picture.bottom, frame.bottom);
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    });
}
/** The layer copied for the preview's reduced picture: only pixel sizes shrink. */
export function scaleLayerForPreview(layer, s) {
    const out = { ...layer };
    for (const k of ['width', 'height', 'shadowBlur', 'shadowOffsetX', 'shadowOffsetY']) {
        const v = out[k];
        if (typeof v === 'number')
            out[k] = Math.round(v * s);
    }
    return out;
}
/** Brings an angle in degrees into −180..180 (180 itself becomes −180). */
export function wrapDegrees(deg) {
    let d = ((deg + 180) % 360 + 360) % 360 - 180;
    if (Object.is(d, -0))
        d = 0;
    return d;
}
/** Rotation after turning the handle from one pointer angle to another (degrees about the turn centre). */
export function turnRotation(startRotation, startAngleDeg, currentAngleDeg) {
    return Math.round(wrapDegrees(startRotation + currentAngleDeg - startAngleDeg));
}
export const angleAbout = (centre, p) => (Math.atan2(p.y - centre.y, p.x - centre.x) * 180) / Math.PI;
/** The size fields a scale gesture by factor k gives, from the values at its start. */
export function scaleLayerBy(start, k) {
    if (start.type === 'infoCard') {
        const card = start.infoCard ?? {};
        const main0 = card.mainFontPercent ?? 5.2;
        const sub0 = card.subFontPercent ?? 2.7;
        const grid0 = card.metricFontPercent ?? 3.4;
        const main = round1(clamp(main0 * k, 2, 12));
        const sub = round1(clamp(main * (main0 ? sub0 / main0 : 0.52), 1, 8));
        const grid = round1(clamp(main * (main0 ? grid0 / main0 : 0.57), 2, 10));
        return { infoCard: { ...card, mainFontPercent: main, subFontPercent: sub, metricFontPercent: grid } };
    }
    if (start.type === 'image') {
        const s0 = start.scale && start.scale > 0 ? start.scale : 1;
        const scale = clamp(s0 * k, 0.01, 1);
        const baseW = start.originalWidth ?? (start.width !== undefined ? start.width / s0 : 150);
        const baseH = start.originalHeight ?? (start.height !== undefined ? start.height / s0 : 150);
        return { scale, width: Math.max(1, Math.round(baseW * scale)), height: Math.max(1, Math.round(baseH * scale)) };
    }
    const f0 = start.fontSizePercent && start.fontSizePercent > 0 ? start.fontSizePercent : 3;
    return { fontSizePercent: round1(clamp(f0 * k, 0.5, 20)) };
}
/** A layer centre moved by one preview pixel (ten with Shift). */
export function nudgeCentre(centre, key, shift, previewWidth, previewHeight) {
    const px = shift ? 10 : 1;
    const dx = key === 'ArrowLeft' ? -px : key === 'ArrowRight' ? px : 0;
    const dy = key === 'ArrowUp' ? -px : key === 'ArrowDown' ? px : 0;
    return { x: clamp(centre.x + dx / previewWidth, 0, 1), y: clamp(centre.y + dy / previewHeight, 0, 1) };
}
/** Centre of a layer as fractions of the image: its custom centre, else its box centre. */
export function layerCentre(layer, box, width, height) {
    if (layer.position === 'custom')
        return { x: layer.customX ?? 0.5, y: layer.customY ?? 0.5 };
    if (!box)
        return null;
    return { x: box.centerX / width, y: box.centerY / height };
}
/**
 * The pixels a picture needs where it is shown: its box (CSS pixels before
 * the zoom) on the screen, never more than the picture has. A canvas with
 * just these pixels is painted without being rescaled.
 */
export function shownPixels(picture, box, zoom, devicePixelRatio) {
    const k = (zoom / 100) * (devicePixelRatio > 0 ? devicePixelRatio : 1);
    const side = (have, css) => Math.max(1, Math.min(have, Number.isFinite(css * k) && css > 0 ? Math.ceil(css * k - 1e-6) : have));
    return { width: side(picture.width, box.width), height: side(picture.height, box.height) };
}
