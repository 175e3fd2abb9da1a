import { makeImageId, planExportFile, stripExtension } from '../../library/model';
import { batchTarget, encodingOf, mimeOfEncoding } from '../shared/exportRoad';
import { ERASE_SUFFIX, rgbaOfPlane, stretchPlane } from './model';
/** A relay image: PNG bytes and a record that says so. */
export function relayImageOf(source, bytes, width, height, objectUrl) {
    const blob = new Blob([bytes], { type: 'image/png' });
    return {
        id: makeImageId('airemove'),
        name: `${stripExtension(source.name)}${ERASE_SUFFIX}`,
        objectUrl: objectUrl(blob),
        size: blob.size,
        width,
        height,
        mimeType: 'image/png',
        sourceBlob: blob,
        relayFrom: source.id,
        stashedFrom: source.id,
        library: 'relay',
    };
}
/**
 * Runs the mask over every image in order. On the folder road each result
 * is encoded and written by the host as soon as it is made, so memory stays
 * flat over the batch and a kill keeps every file finished before it.
 */
export async function eraseWithMaskBatch(req) {
    const { images, mask, model, deps, onProgress } = req;
    const log = req.log ?? ((...args) => console.warn(...args));
    const n = images.length;
    if (!mask || mask.width <= 0 || mask.height <= 0 || !model || n === 0)
        return { ok: 0, failed: 0, total: 0 };
    const durations = [];
    const relayed = [];
    let ok = 0;
    let failed = 0;
    for (let i = 0; i < n; i++) {
        const image = images[i];
        const avgMs = durations.length > 0 ? durations.reduce((a, b) => a + b, 0) / durations.length : null;
        onProgress({ done: i, total: n, currentName: image.name, p: 0, avgMs });
        const started = deps.now();
        let picture = null;
        try {
            picture = await deps.loadImage(image);
            const stretched = stretchPlane(mask, picture.width, picture.height);
            const maskPixels = { width: stretched.width, height: stretched.height, data: rgbaOfPlane(stretched) };
            const onFraction = (f) => onProgress({ done: i, total: n, currentName: image.name, p: f, avgMs });
            const result = (await deps.runInpaint(model, picture, maskPixels, { onProgress: onFraction })).pixels;
            deps.release(picture);
            picture = null;
            durations.push(deps.now() - started);
            if (req.folder === undefined) {
                const png = await deps.encode(result, 'image/png', 1);
                relayed.push(relayImageOf(image, png, result.width, result.height, deps.objectUrl));
                ok++;
            }
            else {
                const plan = planExportFile(req.settings, image.name, image.path, ERASE_SUFFIX, image.sourceDir, i + 1, n);
                try {
                    const target = batchTarget(plan, image.path, req.folder);
                    // The file's name says its format (an overwrite keeps the source's): encode in that format.
                    await deps.encodeToFile(result, mimeOfEncoding(encodingOf(plan.lockedFormat)), req.quality, target);
                    ok++;
                }
                catch (e) {
                    log('[AiRemove] 批量保存失败:', image.name, e);
                    failed++;
                }
            }
        }
        catch (e) {
            log('[AiRemove] 消除失败:', image.name, e);
            failed++;
        }
        finally {
            if (picture)
                deps.release(picture);
        }
        await deps.yieldLoop();
    }
    onProgress({ done: n, total: n, currentName: '', p: 0, avgMs: null });
    if (req.folder === undefined && relayed.length > 0)
        req.upsertRelayImages(relayed);
    return { ok, failed, total: n };
}
