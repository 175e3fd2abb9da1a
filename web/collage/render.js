// Canvas glue: the collage and split tiles drawn for export. The geometry it
// draws comes from ./model; images are loaded one at a time and let go as
// soon as they are drawn, so a collage of large photos holds one decoded
// photo at a time.
import { createCanvasGradient, gradientToCss } from '../imaging/fills';
import { decodeFailedText } from '../framework';
import { pictureBlob, pictureDamage } from './pictureSources';
import { cellGapInsets, cellSourceRect, computeGridCells, coverFitRect } from './model/geometry';
import { cellsOf, currentRatios, gridSize, isSplit, splitImage } from './model/state';
/** The image at an address, or null for an empty address or a load error. */
export async function loadImageElement(url) {
    if (!url)
        return null;
    const img = new Image();
    img.decoding = 'async';
    img.src = url;
    try {
        await img.decode();
        return img;
    }
    catch {
        return null;
    }
}
/** Lets the web view drop the decoded pixels of a drawn picture. */
export function releasePicture(picture) {
    if (!picture)
        return;
    if ('close' in picture)
        picture.close();
    else
        picture.src = '';
}
const sizeOf = (p) => ('naturalWidth' in p ? { width: p.naturalWidth, height: p.naturalHeight } : { width: p.width, height: p.height });
export function gradientStops(bg) {
    return bg.bgGradientStops && bg.bgGradientStops.length >= 2
        ? bg.bgGradientStops
        : [
            { offset: 0, color: bg.bgGradientFrom },
            { offset: 100, color: bg.bgGradientTo },
        ];
}
const fillStops = (stops) => stops.map((s) => ({ pos: s.offset, color: s.color }));
/** The same background as a CSS value, for the preview: the fill picker's own gradient text. */
export function cssGradient(bg) {
    return gradientToCss(bg.bgGradientType, bg.bgGradientAngle, fillStops(gradientStops(bg)));
}
export function backgroundOptions(s, image, geom) {
    return {
        mode: s.bgMode,
        color: s.bgColor,
        from: s.bgGradientFrom,
        to: s.bgGradientTo,
        angle: s.bgGradientAngle,
        gradType: s.bgGradientType,
        stops: s.bgGradientStops,
        image,
        opacity: s.bgImageOpacity,
        geom,
    };
}
function canvasGradient(ctx, g, o) {
    const stops = gradientStops({ bgGradientStops: o.stops, bgGradientFrom: o.from, bgGradientTo: o.to });
    try {
        return createCanvasGradient(ctx, g.x, g.y, g.width, g.height, o.gradType ?? 'linear', o.angle, fillStops(stops));
    }
    catch {
        return null;
    }
}
export function fillCollageBackground(ctx, x, y, width, height, o) {
    if (o.mode === 'none')
        return;
    const geom = o.geom ?? { x, y, width, height };
    if (o.mode === 'gradient') {
        ctx.fillStyle = canvasGradient(ctx, geom, o) ?? (o.stops?.[0]?.color || o.from);
        ctx.fillRect(x, y, width, height);
        return;
    }
    if (o.mode === 'image' && o.image) {
        const fit = coverFitRect(sizeOf(o.image), geom);
        ctx.save();
        ctx.globalAlpha = Math.min(1, Math.max(0, (o.opacity ?? 100) / 100));
        ctx.drawImage(o.image, geom.x + fit.x, geom.y + fit.y, fit.width, fit.height);
        ctx.restore();
        return;
    }
    ctx.fillStyle = o.color;
    ctx.fillRect(x, y, width, height);
}
/** Clips to a rectangle rounded by `radius`, or to its inscribed ellipse. */
export function clipShape(ctx, r, radius, circle) {
    ctx.beginPath();
    if (circle)
        ctx.ellipse(r.x + r.width / 2, r.y + r.height / 2, r.width / 2, r.height / 2, 0, 0, Math.PI * 2);
    else if (radius > 0)
        ctx.roundRect(r.x, r.y, r.width, r.height, Math.min(radius, Math.min(r.width, r.height) / 2));
    else
        ctx.rect(r.x, r.y, r.width, r.height);
    ctx.clip();
}
/** A picture whose file does not decode whole: the export fails with the cause instead of drawing part of it. */
export class PictureDamaged extends Error {
    name = 'PictureDamaged';
}
export async function loadPicture(url, size) {
    if (!url)
        return null;
    const damage = await pictureDamage(url);
    if (damage)
        throw new PictureDamaged(decodeFailedText(damage));
    // A library photo's file is read through the library, not loaded by its address.
    const blob = await pictureBlob(url);
    if (blob && typeof createImageBitmap === 'function') {
        try {
            const options = size
                ? { resizeWidth: Math.max(1, Math.ceil(size.width)), resizeHeight: Math.max(1, Math.ceil(size.height)), resizeQuality: 'high', imageOrientation: 'from-image' }
                : { imageOrientation: 'from-image' };
            return await createImageBitmap(blob, options);
        }
        catch {
            // Fall back to the element below (a type only the element decodes).
        }
    }
    if (!blob)
        return loadImageElement(url);
    const own = URL.createObjectURL(blob);
    try {
        return await loadImageElement(own);
    }
    finally {
        URL.revokeObjectURL(own);
    }
}
async function mustLoad(load, url, name, size) {
    const picture = await load(url, size);
    if (!picture)
        throw new Error(`图片加载失败：${name}`);
    return picture;
}
const needsWhite = (s, format, bgPicture) => format === 'jpg' && (s.bgMode === 'none' || (s.bgMode === 'image' && (s.bgImageOpacity < 100 || !bgPicture)));
/** Draws the whole collage (or the split preview as one picture) into `canvas`. */
export async function renderCollage(canvas, ctx, s, load = loadPicture) {
    const { width, height } = s.canvasSize;
    canvas.width = width;
    canvas.height = height;
    ctx.clearRect(0, 0, width, height);
    const bgPicture = s.bgMode === 'image' ? await load(s.bgImageUrl ?? '') : null;
    if (needsWhite(s, s.exportFormat, bgPicture)) {
        ctx.fillStyle = '#FFFFFF';
        ctx.fillRect(0, 0, width, height);
    }
    if (!(s.bgMode === 'none' || (s.bgMode === 'image' && !bgPicture)))
        fillCollageBackground(ctx, 0, 0, width, height, backgroundOptions(s, bgPicture));
    releasePicture(bgPicture);
    const circle = s.isCircleMode;
    const radius = s.cellBorderRadius;
    if (isSplit(s)) {
        const image = splitImage(s);
        if (!image)
            return;
        const picture = await mustLoad(load, image.url, image.name);
        const { rows, cols } = gridSize(s);
        const ratios = currentRatios(s);
        let cells = cellsOf(s);
        if (cells.length === 0)
            cells = computeGridCells(width, height, Array(rows).fill(1 / rows), Array(cols).fill(1 / cols), 'split-cell');
        const src = sizeOf(picture);
        cells.forEach((cell, i) => {
            const rect = cellSourceRect(src.width, src.height, ratios.rowRatios, ratios.colRatios, Math.floor(i / cols), i % cols);
            ctx.save();
            ctx.globalAlpha = image.opacity;
            clipShape(ctx, cell, radius, circle);
            ctx.drawImage(picture, rect.x, rect.y, rect.width, rect.height, cell.x, cell.y, cell.width, cell.height);
            ctx.restore();
        });
        releasePicture(picture);
        return;
    }
    const cells = new Map(cellsOf(s).map((c) => [c.id, c]));
    const inCells = s.images.filter((i) => i.cellId && cells.has(i.cellId)).sort((a, b) => a.zIndex - b.zIndex);
    const floating = s.images.filter((i) => !i.cellId).sort((a, b) => a.zIndex - b.zIndex);
    for (const image of inCells) {
        const cell = cells.get(image.cellId);
        const picture = await mustLoad(load, image.url, image.name, image);
        ctx.save();
        ctx.globalAlpha = image.opacity;
        clipShape(ctx, cell, radius, circle);
        const cx = cell.x + cell.width / 2;
        const cy = cell.y + cell.height / 2;
        ctx.translate(cx, cy);
        ctx.rotate((image.rotation * Math.PI) / 180);
        ctx.translate(-cx, -cy);
        ctx.drawImage(picture, cell.x + image.x, cell.y + image.y, image.width, image.height);
        ctx.restore();
        releasePicture(picture);
    }
    for (const image of floating) {
        const picture = await mustLoad(load, image.url, image.name, image);
        ctx.save();
        ctx.globalAlpha = image.opacity;
        const cx = image.x + image.width / 2;
        const cy = image.y + image.height / 2;
        ctx.translate(cx, cy);
        ctx.rotate((image.rotation * Math.PI) / 180);
        ctx.translate(-cx, -cy);
        if (radius > 0)
            clipShape(ctx, image, radius, false);
        ctx.drawImage(picture, image.x, image.y, image.width, image.height);
        ctx.restore();
        releasePicture(picture);
    }
}
/**
 * One exported tile. The gap strips are cut away as in the preview: the
 * inner box shows the image's own pixels under it, never a squeezed copy of
 * the whole cell.
 */
export function renderSplitTile(canvas, ctx, o) {
    const cell = cellSourceRect(o.canvasSize.width, o.canvasSize.height, o.rowRatios, o.colRatios, o.row, o.col);
    const inset = cellGapInsets({ isLeft: o.col === 0, isRight: o.col === o.cols - 1, isTop: o.row === 0, isBottom: o.row === o.rows - 1, gap: o.gap, includeSurroundingGap: o.outerGap });
    const inner = { x: inset.left, y: inset.top, width: Math.max(1, o.tileWidth - inset.left - inset.right), height: Math.max(1, o.tileHeight - inset.top - inset.bottom) };
    canvas.width = Math.max(1, Math.floor(o.tileWidth));
    canvas.height = Math.max(1, Math.floor(o.tileHeight));
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    const bg = o.background;
    const jpeg = o.format === 'jpg';
    if (bg.bgMode !== 'none' && !(bg.bgMode === 'image' && !o.bgPicture) && o.gap > 0) {
        if (jpeg && bg.bgMode === 'image' && (bg.bgImageOpacity < 100 || !o.bgPicture)) {
            ctx.fillStyle = '#FFFFFF';
            ctx.fillRect(0, 0, canvas.width, canvas.height);
        }
        const geom = bg.bgSplitScope === 'whole' ? { x: -cell.x, y: -cell.y, width: o.canvasSize.width, height: o.canvasSize.height } : undefined;
        fillCollageBackground(ctx, 0, 0, canvas.width, canvas.height, backgroundOptions(bg, o.bgPicture, geom));
    }
    else if (jpeg) {
        ctx.fillStyle = '#FFFFFF';
        ctx.fillRect(0, 0, canvas.width, canvas.height);
    }
    ctx.save();
    clipShape(ctx, inner, o.radius, o.circle);
    const src = sizeOf(o.image);
    const sx = src.width / o.canvasSize.width;
    const sy = src.height / o.canvasSize.height;
    ctx.drawImage(o.image, (cell.x + inner.x) * sx, (cell.y + inner.y) * sy, inner.width * sx, inner.height * sy, inner.x, inner.y, inner.width, inner.height);
    ctx.restore();
}
