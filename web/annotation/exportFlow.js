import { cleanFileStem, makeImageId, makeStashImageId, outputExtension, planExportFile, } from '../library/model';
import { annotatedImages, marksOf } from './marks';
import { ANNOTATION_SUFFIX } from './records';
import { canvasToBytes, encodeToFolder, saveComposite, stripExtension, uniqueFileName } from './save';
const messageOf = (err) => (err instanceof Error ? err.message : typeof err === 'string' ? err : String(err));
/** The failure text shown to the user: the reason, with "导出失败：" in front unless it has it. */
export function failureText(err) {
    const m = messageOf(err);
    return m.startsWith('导出失败') ? m : `导出失败：${m}`;
}
function jobFor(state, image, type) {
    const fixed = state.widths[image.id];
    return {
        marks: marksOf(state, image.id),
        position: state.position,
        bgColor: state.bgColor,
        fixedWidth: fixed === undefined ? null : fixed,
        config: state.leaderConfig,
        type,
    };
}
function targetOf(settings, image, index, total) {
    const plan = planExportFile(settings, image.name, image.path, ANNOTATION_SUFFIX, image.sourceDir, index, total);
    if (plan.isOverwrite && !plan.canOverwrite) {
        // The stem is cleaned like every planned name: no separator may leave the folder.
        const fileName = `${cleanFileStem(stripExtension(image.name))}${ANNOTATION_SUFFIX}.${outputExtension(plan.lockedFormat)}`;
        return { folder: plan.degradedFolder, fileName, mime: plan.mime, quality: plan.quality, renamedFrom: plan.fileName };
    }
    return { folder: plan.folder, fileName: plan.fileName, mime: plan.mime, quality: plan.quality };
}
/** Exports the current image. */
export async function exportSingle(state, image, host) {
    if (!image)
        return { ok: false, canceled: true };
    const settings = host.loadSettings();
    host.report({ completed: 0, processing: 1, failed: 0, total: 1 });
    let drawn = null;
    try {
        const target = targetOf(settings, image);
        drawn = await host.draw(image, jobFor(state, image, target.mime));
        if (target.folder) {
            await encodeToFolder(drawn.source, target.mime, target.quality, target.folder, target.fileName, host.save);
        }
        else {
            // The planned name goes with its extension: "scan.2024" must not be taken for one.
            const saved = await saveComposite(drawn.source, target.mime, target.quality, target.fileName, null, host.save);
            if (!saved) {
                host.report({ completed: 0, processing: 0, failed: 0, total: 1 });
                return { ok: false, canceled: true };
            }
        }
        host.report({ completed: 1, processing: 0, failed: 0, total: 1 });
        return { ok: true, canceled: false };
    }
    catch (err) {
        console.error('[AnnotationContainer] 单图导出失败:', err);
        host.report({ completed: 0, processing: 0, failed: 1, total: 1 });
        return { ok: false, canceled: false, error: failureText(err) };
    }
    finally {
        drawn?.release();
    }
}
const ZERO = { completed: 0, processing: 0, failed: 0, total: 0 };
function needsFolder(settings, images) {
    if (settings.outputFolder)
        return false;
    if (settings.naming === 'overwrite')
        return images.some((img) => !img.path && !img.sourceDir);
    return images.some((img) => !img.sourceDir);
}
/** Exports every annotated image of the library. */
export async function exportBatch(state, libraryImages, host, onProgress) {
    const images = annotatedImages(libraryImages, state.marks);
    const n = images.length;
    if (n === 0) {
        host.report(ZERO);
        return { total: 0, success: 0, failed: 0, canceled: 0 };
    }
    host.report({ completed: 0, processing: 1, failed: 0, total: n });
    let settings = host.loadSettings();
    if (host.native && needsFolder(settings, images)) {
        let folder = null;
        try {
            folder = await host.selectFolder();
        }
        catch (err) {
            console.error('[AnnotationContainer] 选择导出文件夹失败:', err);
        }
        if (!folder) {
            host.report(ZERO);
            return { total: n, success: 0, failed: 0, canceled: n };
        }
        settings = { ...settings, outputFolder: folder };
        host.saveSettings(settings);
    }
    const used = new Map();
    let success = 0;
    let failed = 0;
    let canceled = 0;
    for (let i = 1; i <= n; i++) {
        const image = images[i - 1];
        let drawn = null;
        try {
            const target = targetOf(settings, image, i, n);
            if (target.renamedFrom !== undefined) {
                console.warn('[AnnotationContainer] 该图无磁盘路径，无法覆盖原图，已改名另存：', target.renamedFrom, '→', target.fileName);
            }
            drawn = await host.draw(image, jobFor(state, image, target.mime));
            if (!used.has(target.folder))
                used.set(target.folder, new Set());
            const fileName = uniqueFileName(target.fileName, used.get(target.folder));
            if (target.folder || !host.native) {
                await encodeToFolder(drawn.source, target.mime, target.quality, target.folder, fileName, host.save);
                success++;
            }
            else if (await saveComposite(drawn.source, target.mime, target.quality, fileName, null, host.save)) {
                success++;
            }
            else {
                canceled++;
            }
        }
        catch (err) {
            console.error('[AnnotationContainer] 批量导出失败：', image.name, err);
            failed++;
        }
        finally {
            drawn?.release();
        }
        onProgress?.(i, n);
        host.report({ completed: i, processing: 1, failed, total: n });
    }
    host.report({ completed: success, processing: 0, failed, total: n });
    return { total: n, success, failed, canceled };
}
/** Annotated copies of a library's images as relay images; their number (0 on a failure). */
export async function relayAnnotated(state, libraryImages, host, onProgress, hand, toUrl) {
    const images = annotatedImages(libraryImages, state.marks);
    if (images.length === 0)
        return 0;
    const n = images.length;
    try {
        onProgress(0, n);
        const out = [];
        for (let i = 1; i <= n; i++) {
            const image = images[i - 1];
            const drawn = await host.draw(image, jobFor(state, image, 'image/png'));
            try {
                onProgress(i, n);
                const bytes = await canvasToBytes(drawn.source, 'image/png', 0.95, host.save);
                out.push({
                    id: makeImageId('relay'),
                    name: `${stripExtension(image.name)}${ANNOTATION_SUFFIX}.png`,
                    objectUrl: toUrl(bytes),
                    size: bytes.length,
                    width: drawn.width,
                    height: drawn.height,
                    mimeType: 'image/png',
                    sourceDir: image.sourceDir,
                    library: 'relay',
                    relayFrom: image.id,
                    sourceBlob: new Blob([bytes], { type: 'image/png' }),
                });
            }
            finally {
                drawn.release();
            }
        }
        if (out.length > 0)
            hand(out);
        return out.length;
    }
    catch (err) {
        console.error('[AnnotationContainer] 批量接力失败:', err);
        return 0;
    }
}
/** The current image, annotated, back into the library. */
export async function stashAnnotated(state, image, request, host, target, toUrl) {
    if (!image)
        return 'empty';
    try {
        const drawn = await host.draw(image, jobFor(state, image, 'image/png'));
        let bytes;
        try {
            bytes = await canvasToBytes(drawn.source, 'image/png', 0.95, host.save);
        }
        finally {
            drawn.release();
        }
        const blob = new Blob([bytes], { type: 'image/png' });
        const fields = {
            name: `${stripExtension(image.name)}_接力.png`,
            objectUrl: toUrl(bytes),
            size: bytes.length,
            width: drawn.width,
            height: drawn.height,
            mimeType: 'image/png',
            sourceBlob: blob,
            stashed: true,
        };
        if (request.mode === 'replace' && request.replaceId)
            target.replace(request.replaceId, fields);
        else
            target.addToFront({ id: makeStashImageId(), ...fields, sourceDir: image.sourceDir, stashedFrom: image.id });
        return 'ok';
    }
    catch (err) {
        console.error('[AnnotationContainer] 接力当前修改失败:', err);
        return 'error';
    }
}
