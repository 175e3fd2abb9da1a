// Writing EXIF out of the page: the selected image into a file, every
// changed image as a batch, and the same bytes handed to the library as
// relay or stash results. No file is re-encoded: JPEG sources keep their
// image data byte for byte.
import { useCallback, useRef } from 'react';
import { dialog, isNativeShell } from '../../../framework';
import { captureMetaToImageFields, makeImageId, readCaptureMeta, stripExtension, useCurrentLibraryImages, useLibraryImages, useSharedImageContext, useSharedImageSelection, writeOutputFile, } from '../../../library';
import { MAKER_NOTE_MOVED, writeExifToBytes } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { changedBytesOf } from '../io';
import { editKeyCount } from '../model/editModel';
import { planExifTarget } from '../model/naming';
/** Photos read and written at once in a batch; bounded so a batch of 24 MP files holds a few dozen MB. */
const BATCH_LANES = 4;
const messageOf = (err) => (err instanceof Error ? err.message : String(err));
/** The library fields of a written result: its bytes as a JPEG asset, named after the source, with the capture data read back. */
function resultAsset(image, bytes) {
    const blob = new Blob([bytes], { type: 'image/jpeg' });
    return {
        name: `${stripExtension(image.name)}_exif.jpg`,
        objectUrl: URL.createObjectURL(blob),
        size: blob.size,
        width: image.width,
        height: image.height,
        mimeType: 'image/jpeg',
        sourceBlob: blob,
        ...captureMetaToImageFields(readCaptureMeta(bytes)),
    };
}
export function useExifWriter(settings, report, toast) {
    const ctx = useExifContext();
    const images = useCurrentLibraryImages();
    const origin = useLibraryImages('origin');
    const relay = useLibraryImages('relay');
    const library = useSharedImageContext();
    const { setSelectedImageId } = useSharedImageSelection();
    const writingRef = useRef(false);
    const switches = (removeAll) => ({
        removeAll,
        keepIcc: ctx.keepIcc,
        keepOrientation: ctx.keepOrientation,
        keepXmp: ctx.keepXmp,
    });
    /** The changed bytes of one image, or null when it has no edit and no clear-all mark. */
    const changedBytes = async (image, reuse, written) => {
        const edits = ctx.allEdits[image.id] ?? {};
        const removeAll = !!ctx.allRemoveAll[image.id];
        if (editKeyCount(edits) === 0 && !removeAll)
            return null;
        return changedBytesOf(image, edits, { ...switches(removeAll), reuse, report: written });
    };
    const begin = () => {
        if (writingRef.current)
            return false;
        writingRef.current = true;
        return true;
    };
    const end = () => {
        writingRef.current = false;
    };
    const exportCurrentImage = async () => {
        if (!begin())
            return false;
        report({ completed: 0, processing: 1, failed: 0, total: 1 });
        let ok = false;
        try {
            const image = images.find((i) => i.id === ctx.selectedImageId);
            if (!image || !ctx.originalBytes) {
                toast(image ? '图片加载失败，请重试' : '没有选中图片', 'err');
                return false;
            }
            if (editKeyCount(ctx.edits) === 0 && !ctx.removeAll) {
                toast('没有修改任何字段', 'info');
                return false;
            }
            const written = {};
            const bytes = writeExifToBytes(ctx.originalBytes, ctx.edits, { ...switches(ctx.removeAll), report: written });
            const target = planExifTarget(settings, { name: image.name, path: image.path, isJpeg: ctx.originalIsJpeg });
            let path = target.path;
            if (!path && isNativeShell()) {
                path = await dialog.save({
                    defaultPath: target.fileName,
                    title: '保存带新 EXIF 的图片',
                    filters: [{ name: 'JPEG', extensions: ['jpg', 'jpeg'] }],
                });
                if (!path) {
                    toast('已取消', 'info');
                    return false;
                }
            }
            await writeOutputFile(bytes, target.fileName, path ?? target.fileName);
            if (written.makerNoteMoved) {
                console.warn(`[ExifContainer] ${target.fileName}: ${MAKER_NOTE_MOVED}`);
                toast(`已写入 ${target.fileName}（${MAKER_NOTE_MOVED}）`, 'info');
            }
            else {
                toast(`已写入 ${target.fileName}`, 'ok');
            }
            ok = true;
            return true;
        }
        catch (err) {
            console.error('[ExifContainer] 写入 EXIF 失败:', err);
            toast(`写入失败：${messageOf(err)}`, 'err');
            return false;
        }
        finally {
            report({ completed: ok ? 1 : 0, processing: 0, failed: ok ? 0 : 1, total: 1 });
            end();
        }
    };
    const startBatchProcessing = async (onProgress) => {
        const targets = images.filter((i) => (ctx.allModifiedCounts[i.id] ?? 0) > 0);
        const n = targets.length;
        const overwrite = settings.naming === 'overwrite';
        if (n === 0 || (!settings.outputFolder && !overwrite) || !begin()) {
            report({ completed: 0, processing: 0, failed: 0, total: 0 });
            if (n > 0 && !settings.outputFolder && !overwrite)
                toast('批量写入前请先在「导出设置」里选择导出位置', 'info');
            return { success: 0, failed: 0, total: n, canceled: n };
        }
        report({ completed: 0, processing: 1, failed: 0, total: n });
        let success = 0;
        let failed = 0;
        let moved = 0;
        let counters = {};
        // Names are given in list order (so repeated names are numbered the same
        // way every run) while reading and writing overlap: the host writes on its
        // worker pool, and each write waits on its own file's flush to disk.
        let namingTurn = Promise.resolve();
        const writeOne = async (image, index, previousName, nameGiven, reuse) => {
            let changed = null;
            let readError = null;
            const written = {};
            try {
                changed = await changedBytes(image, reuse, written);
            }
            catch (err) {
                readError = err;
            }
            await previousName;
            const target = changed
                ? planExifTarget(settings, { name: image.name, path: image.path, isJpeg: !changed.converted }, { index: index + 1, total: n, counters })
                : null;
            if (target)
                counters = target.counters;
            nameGiven();
            try {
                if (readError)
                    throw readError;
                if (!changed || !target)
                    throw new Error('没有修改任何字段');
                if (!target.path)
                    throw new Error('没有可写入的位置');
                await writeOutputFile(changed.bytes, target.fileName, target.path);
                success++;
                if (written.makerNoteMoved) {
                    moved++;
                    console.warn(`[ExifContainer] ${target.fileName}: ${MAKER_NOTE_MOVED}`);
                }
            }
            catch (err) {
                console.error('[ExifContainer] 批量单张失败:', image.id, err);
                failed++;
            }
            onProgress?.(success + failed, n);
            report({ completed: success + failed, processing: 1, failed, total: n });
        };
        try {
            let next = 0;
            const lane = async () => {
                // Each lane's output is written before the lane starts its next photo, so it can reuse one buffer.
                const reuse = { buffer: new Uint8Array(0) };
                while (next < n) {
                    const index = next++;
                    const previousName = namingTurn;
                    let nameGiven = () => { };
                    namingTurn = new Promise((resolve) => (nameGiven = resolve));
                    await writeOne(targets[index], index, previousName, nameGiven, reuse);
                }
            };
            await Promise.all(Array.from({ length: Math.min(BATCH_LANES, n) }, lane));
        }
        finally {
            report({ completed: success, processing: 0, failed, total: n });
            end();
        }
        const movedNote = moved > 0 ? `；其中 ${moved} 张的${MAKER_NOTE_MOVED}` : '';
        if (failed > 0)
            toast(`批量写入完成：成功 ${success} 张，失败 ${failed} 张${movedNote}`, failed === n ? 'err' : 'info');
        else
            toast(`已批量写入 ${success} 张图片${movedNote}`, moved > 0 ? 'info' : 'ok');
        return { success, failed, total: n, canceled: 0 };
    };
    const stashCurrentImage = async ({ mode, replaceId }) => {
        const image = images.find((i) => i.id === ctx.selectedImageId);
        if (!image)
            return 'empty';
        try {
            const changed = await changedBytes(image);
            if (!changed)
                return 'unsupported';
            const asset = { ...resultAsset(image, changed.bytes), stashed: true };
            if (mode === 'replace' && replaceId) {
                library.replaceImageAsset(replaceId, asset);
                setSelectedImageId(replaceId);
            }
            else {
                library.addImagesToFront([{ id: makeImageId('exif-stash'), sourceDir: image.sourceDir, stashedFrom: image.id, ...asset }]);
            }
            return 'ok';
        }
        catch (err) {
            console.error('[ExifContainer] 接力当前写入结果失败:', err);
            return 'error';
        }
    };
    const relayExifBatch = async (kind, onProgress) => {
        const list = (kind === 'relay' ? relay : origin).filter((i) => (ctx.allModifiedCounts[i.id] ?? 0) > 0);
        const n = list.length;
        if (n === 0)
            return 0;
        onProgress?.(0, n);
        const results = [];
        for (let i = 0; i < n; i++) {
            const image = list[i];
            try {
                const changed = await changedBytes(image);
                if (changed) {
                    results.push({
                        ...resultAsset(image, changed.bytes),
                        id: makeImageId('exif'),
                        sourceDir: image.sourceDir,
                        library: 'relay',
                        relayFrom: image.id,
                    });
                }
            }
            catch (err) {
                console.error('[ExifContainer] 批量接力单张失败:', image.name, err);
            }
            onProgress?.(i + 1, n);
        }
        if (results.length > 0)
            library.upsertRelayImages(results);
        return results.length;
    };
    // Callers keep these across renders; each call reads the state of its own render.
    const latest = useRef({ exportCurrentImage, startBatchProcessing, stashCurrentImage, relayExifBatch });
    latest.current = { exportCurrentImage, startBatchProcessing, stashCurrentImage, relayExifBatch };
    return {
        exportCurrentImage: useCallback(() => latest.current.exportCurrentImage(), []),
        startBatchProcessing: useCallback((p) => latest.current.startBatchProcessing(p), []),
        stashCurrentImage: useCallback((r) => latest.current.stashCurrentImage(r), []),
        relayExifBatch: useCallback((k, p) => latest.current.relayExifBatch(k, p), []),
    };
}
