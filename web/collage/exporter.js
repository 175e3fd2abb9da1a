// Export of the collage file and of split tiles, and the hand-over to the
// shared library (stash and relay). Everything the outside world provides
// (clock, dialogs, writing) comes in through `ExportDeps`, so tests drive it
// with a fixed clock and an in-memory disk.
import { encodeImage } from '../framework/encode';
import { dialog } from '../framework';
import { isNativeShell } from '../common';
import { downloadBlob, joinPath, makeImageId, makeStashImageId, saveDialogFolder, writeOutputFile } from '../library';
import { computeGridCells } from './model/geometry';
import { collageFileName, outputPath, splitChosenPath, tileBaseName, tileStem } from './model/naming';
import { currentRatios, gridSize, isSplit, splitImage } from './model/state';
import { splitTileCount } from './model/templates';
import { loadPicture, releasePicture, renderCollage, renderSplitTile } from './render';
export const defaultExportDeps = (libraryImage = () => undefined) => ({
    now: () => new Date(),
    native: isNativeShell(),
    alert: (text) => window.alert(text),
    saveDialog: (defaultPath, ext) => dialog.save({ defaultPath, filters: [{ name: 'Images', extensions: [ext] }] }),
    startFolder: (id) => saveDialogFolder(id ? libraryImage(id) : undefined),
    write: (bytes, name, path) => writeOutputFile(bytes, name, path),
    download: (bytes, name, mime) => downloadBlob(bytes, name, mime),
    load: loadPicture,
    makeCanvas: () => document.createElement('canvas'),
    encode: (canvas, type, quality) => encodeImage(canvas, type, quality),
});
export function mimeOf(format) {
    return format === 'png' ? 'image/png' : format === 'webp' ? 'image/webp' : 'image/jpeg';
}
const extOf = (format) => (format === 'png' || format === 'webp' ? format : 'jpg');
const messageOf = (err) => (err instanceof Error ? err.message : typeof err === 'string' ? err : '');
function saveFailure(err, deps) {
    const message = messageOf(err);
    console.error('[CollageContainer] 保存失败:', err);
    if (/cancel/i.test(message))
        return { ok: false, canceled: true, count: 0 };
    deps.alert(`保存失败：${message}\n请检查控制台获取详细信息。`);
    return { ok: false, canceled: false, count: 0, error: message };
}
async function dialogPath(deps, name, sourceImageId) {
    const folder = await deps.startFolder(sourceImageId).catch(() => undefined);
    return folder ? joinPath(folder, name) : name;
}
function context(canvas) {
    return canvas.getContext('2d');
}
export async function exportCollage(s, deps) {
    if (s.images.length === 0) {
        deps.alert('请先添加图片！');
        return { ok: false, canceled: true, count: 0 };
    }
    const canvas = deps.makeCanvas();
    const ctx = context(canvas);
    if (!ctx)
        return { ok: false, canceled: false, count: 0, error: '无法创建画布上下文' };
    const ext = extOf(s.exportFormat);
    const mime = mimeOf(s.exportFormat);
    let bytes;
    try {
        await renderCollage(canvas, ctx, s, deps.load);
        bytes = await deps.encode(canvas, mime, s.exportQuality / 100);
    }
    catch (err) {
        console.error('[CollageContainer] 导出拼图失败:', err);
        return { ok: false, canceled: false, count: 0, error: messageOf(err) || '导出失败' };
    }
    finally {
        canvas.width = 0;
        canvas.height = 0;
    }
    const name = collageFileName(s, ext, deps.now().getTime());
    if (!deps.native) {
        try {
            deps.download(bytes, name, mime);
            return { ok: true, canceled: false, count: 1 };
        }
        catch (err) {
            console.error('浏览器下载失败:', err);
            deps.alert(`导出失败：${messageOf(err) || '未知错误'}`);
            return { ok: false, canceled: false, count: 0, error: messageOf(err) };
        }
    }
    try {
        let path;
        if (s.outputFolder.trim())
            path = outputPath(s.outputFolder.trim(), name);
        else {
            const chosen = await deps.saveDialog(await dialogPath(deps, name, s.images[0]?.sourceImageId), ext);
            if (!chosen)
                return { ok: false, canceled: true, count: 0 };
            path = chosen;
        }
        await deps.write(bytes, name, path);
        return { ok: true, canceled: false, count: 1 };
    }
    catch (err) {
        return saveFailure(err, deps);
    }
}
export async function exportSplitTiles(s, deps) {
    const image = splitImage(s);
    if (!image) {
        deps.alert('请先上传图片');
        return { ok: false, canceled: true, count: 0 };
    }
    const { rows, cols } = gridSize(s);
    const ratios = currentRatios(s);
    const ext = extOf(s.exportFormat);
    const mime = mimeOf(s.exportFormat);
    const count = rows * cols;
    const canvas = deps.makeCanvas();
    const ctx = context(canvas);
    if (!ctx)
        return { ok: false, canceled: false, count: 0, error: '无法创建画布上下文' };
    let picture = null;
    let bgPicture = null;
    try {
        picture = await deps.load(image.url);
        if (!picture)
            throw new Error(`图片加载失败：${image.name}`);
        bgPicture = s.bgMode === 'image' ? await deps.load(s.bgImageUrl ?? '') : null;
        const tiles = computeGridCells(s.canvasSize.width, s.canvasSize.height, ratios.rowRatios, ratios.colRatios, 'split-export');
        const tileBytes = async (i) => {
            const tile = tiles[i];
            renderSplitTile(canvas, ctx, {
                image: picture,
                canvasSize: s.canvasSize,
                background: s,
                bgPicture,
                row: Math.floor(i / cols),
                col: i % cols,
                rows,
                cols,
                tileWidth: Math.max(1, Math.floor(tile.width)),
                tileHeight: Math.max(1, Math.floor(tile.height)),
                gap: s.gap,
                radius: s.cellBorderRadius,
                circle: s.isCircleMode,
                rowRatios: ratios.rowRatios,
                colRatios: ratios.colRatios,
                format: s.exportFormat,
                outerGap: s.includeSurroundingGap,
            });
            return deps.encode(canvas, mime, s.exportQuality / 100);
        };
        const base = tileBaseName(s, count, deps.now());
        const first = await tileBytes(0);
        let folder = s.outputFolder.trim();
        let stem = base;
        if (deps.native && !folder) {
            const chosen = await deps.saveDialog(await dialogPath(deps, `${base}.${ext}`, image.sourceImageId), ext);
            if (!chosen)
                return { ok: false, canceled: true, count: 0 };
            ({ folder, stem } = splitChosenPath(chosen));
        }
        const put = async (bytes, tileStemText) => {
            const name = `${tileStemText}.${ext}`;
            if (deps.native)
                await deps.write(bytes, name, outputPath(folder, name));
            else
                deps.download(bytes, name, mime);
        };
        await put(first, stem);
        for (let i = 1; i < count; i++)
            await put(await tileBytes(i), tileStem(stem, i + 1));
        return { ok: true, canceled: false, count };
    }
    catch (err) {
        return saveFailure(err, deps);
    }
    finally {
        releasePicture(picture);
        releasePicture(bgPicture);
        canvas.width = 0;
        canvas.height = 0;
    }
}
export function handleDownloadFor(s, deps) {
    return isSplit(s) ? exportSplitTiles(s, deps) : exportCollage(s, deps);
}
/** The counts the relay button shows for the page. */
export function relayCounts(s) {
    if (isSplit(s)) {
        if (!splitImage(s))
            return { origin: 0, relay: 0 };
        const { rows, cols } = gridSize(s);
        return { origin: rows * cols || splitTileCount(s.currentTemplate, s.gridRows, s.gridCols), relay: 0 };
    }
    return { origin: s.images.length > 0 ? 1 : 0, relay: 0 };
}
function pngImage(png, id) {
    const blob = new Blob([png.bytes], { type: 'image/png' });
    return { id, name: png.name, objectUrl: URL.createObjectURL(blob), size: png.bytes.length, width: png.width, height: png.height, mimeType: 'image/png', sourceBlob: blob };
}
/** The collage (or every tile cut from it) as PNGs for the relay library. */
export async function relayPngs(s, deps, onProgress) {
    const canvas = deps.makeCanvas();
    const ctx = context(canvas);
    if (!ctx)
        return [];
    try {
        await renderCollage(canvas, ctx, s, deps.load);
        if (!isSplit(s)) {
            onProgress(0, 1);
            const bytes = await deps.encode(canvas, 'image/png', 1);
            onProgress(1, 1);
            return [{ name: '拼图_接力.png', bytes, width: canvas.width, height: canvas.height }];
        }
        const { rows, cols } = gridSize(s);
        const ratios = currentRatios(s);
        const cells = computeGridCells(s.canvasSize.width, s.canvasSize.height, ratios.rowRatios, ratios.colRatios, 'split-cell');
        const out = [];
        const tile = deps.makeCanvas();
        const tctx = context(tile);
        if (!tctx)
            return [];
        onProgress(0, cells.length);
        for (let i = 0; i < cells.length && i < rows * cols; i++) {
            const c = cells[i];
            const x = Math.round(c.x);
            const y = Math.round(c.y);
            tile.width = Math.max(1, Math.round(c.x + c.width) - x);
            tile.height = Math.max(1, Math.round(c.y + c.height) - y);
            tctx.clearRect(0, 0, tile.width, tile.height);
            tctx.drawImage(canvas, x, y, tile.width, tile.height, 0, 0, tile.width, tile.height);
            out.push({ name: `分图_接力_${i + 1}.png`, bytes: await deps.encode(tile, 'image/png', 1), width: tile.width, height: tile.height });
            onProgress(i + 1, cells.length);
        }
        tile.width = 0;
        return out;
    }
    finally {
        canvas.width = 0;
        canvas.height = 0;
    }
}
export function relayImages(pngs) {
    return pngs.map((p) => ({ ...pngImage(p, makeImageId('relay')), library: 'relay', relayGroup: 'collage' }));
}
export function stashImage(png) {
    return { ...pngImage(png, makeStashImageId()), stashed: true };
}
