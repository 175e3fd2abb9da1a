// The erase page's runs: one erase of the selected picture with its creeping
// bar, the batch into files, the relay and the stash, and the single export.
import { useCallback, useEffect, useRef, useState } from 'react';
import { dialog, encodeImage, encodeImageToFile } from '../../../framework';
import { makeImageId, planExportFile, stripExtension, useSharedImageContext, useSharedImageSelection, } from '../../../library';
import { BATCH_PACING_MS, yieldFrames } from '../../../library';
import { aiAlert, errorMessage } from '../../shared/alert';
import { aiEngines, loadSourceCanvas, pixelsCanvas, releaseCanvas } from '../../shared/engines';
import { defaultExportHost, exportWithPlan, planLacksPlace } from '../../shared/exportRoad';
import { eraseWithMaskBatch } from '../batch';
import { applyReport, creepTick, CREEP_MS, ERASE_SUFFIX, imageRemaining, lastResultText, RUN_FLAG_HOLD_MS, singleRemaining, STASH_SUFFIX, } from '../model';
const IDLE = { running: false, progress: 0, remaining: null, modelRunning: false, batch: null, lastText: '' };
const batchDeps = () => ({
    loadImage: loadSourceCanvas,
    runInpaint: (entry, image, mask, options) => aiEngines().runInpaint(entry, image, mask, options),
    encode: (pixels, type, quality) => encodeImage(pixels, type, quality),
    encodeToFile: (pixels, type, quality, path) => encodeImageToFile(pixels, type, quality, path),
    release: releaseCanvas,
    objectUrl: (blob) => URL.createObjectURL(blob),
    now: () => performance.now(),
    yieldLoop: () => new Promise((r) => setTimeout(r, 0)),
});
export function useEraseRuns(input) {
    const [view, setView] = useState(IDLE);
    const runningRef = useRef(false);
    const creepRef = useRef(null);
    const lastModelMsRef = useRef(null);
    const latest = useRef(input);
    latest.current = input;
    const { upsertRelayImages, addImagesToFront, replaceImageAsset, images: allImages } = useSharedImageContext();
    const { setSelectedImageId } = useSharedImageSelection();
    const stopCreep = () => {
        if (creepRef.current)
            clearInterval(creepRef.current);
        creepRef.current = null;
    };
    useEffect(() => stopCreep, []);
    const setRunning = useCallback((on) => {
        runningRef.current = on;
        latest.current.setProcessing(on);
        setView((v) => ({ ...v, running: on }));
    }, []);
    const endRun = useCallback(() => {
        stopCreep();
        setTimeout(() => {
            runningRef.current = false;
            latest.current.setProcessing(false);
            setView((v) => ({ ...v, running: false }));
        }, RUN_FLAG_HOLD_MS);
    }, []);
    /** Step 3: one erase of the shown picture; the result canvas, or null. */
    const runErase = useCallback(async () => {
        if (runningRef.current)
            return null;
        const { source: src, result, maskCanvas, hasMask, remembered, model, feather } = latest.current;
        const source = result ?? src;
        if (!source || !maskCanvas)
            return aiAlert('请先从下方图片库选择一张图片'), null;
        if (!hasMask && !remembered.current)
            return aiAlert('还没有标记要去掉的区域\n\n请在图片上用画笔涂抹，或用矩形框选住要去掉的内容'), null;
        if (!model)
            return aiAlert('没有可用的 AI 模型'), null;
        setRunning(true);
        let creep = { progress: 0, tick: 0, modelRunning: false };
        let clock = performance.now();
        const publish = (remaining) => setView((v) => ({ ...v, progress: creep.progress, modelRunning: creep.modelRunning, remaining: remaining === undefined ? v.remaining : remaining, batch: null }));
        const remainingNow = () => singleRemaining(creep.progress, (performance.now() - clock) / 1000, lastModelMsRef.current);
        publish(null);
        stopCreep();
        creepRef.current = setInterval(() => {
            creep = creepTick(creep);
            publish(remainingNow());
        }, CREEP_MS);
        try {
            await yieldFrames(BATCH_PACING_MS);
            const out = await aiEngines().runInpaint(model, source, maskCanvas, {
                feather,
                onProgress: (f) => {
                    const r = applyReport(creep, f);
                    creep = r.state;
                    if (r.modelStarted) {
                        clock = performance.now();
                        publish(null);
                    }
                    else
                        publish(remainingNow());
                },
            });
            const canvas = pixelsCanvas(out.pixels);
            const i = latest.current;
            i.setResult(canvas);
            remembered.current = i.maskPlane();
            i.clearMask();
            lastModelMsRef.current = out.runMs;
            setView((v) => ({ ...v, progress: 100, lastText: lastResultText(model.name, out.provider, out.elapsedMs) }));
            i.onRefit();
            return canvas;
        }
        catch (e) {
            console.error('[AiRemove] 消除失败:', e);
            latest.current.setResult(null);
            setView((v) => ({ ...v, lastText: '' }));
            aiAlert(`消除失败：${errorMessage(e)}`);
            return null;
        }
        finally {
            endRun();
        }
    }, [setRunning, endRun]);
    const report = (stats) => latest.current.onImagesProcessed(stats);
    /** Step 7: the shown result (made first when there is none) written as the export settings say. */
    const exportCurrentImage = useCallback(async () => {
        const image = latest.current.image;
        if (!image)
            return false;
        const canvas = latest.current.result ?? (await runErase());
        if (!canvas) {
            report({ completed: 0, processing: 0, failed: 0, total: 0 });
            return false;
        }
        report({ completed: 0, processing: 1, failed: 0, total: 1 });
        const plan = planExportFile(latest.current.settings, image.name, image.path, ERASE_SUFFIX, image.sourceDir);
        try {
            const outcome = await exportWithPlan(canvas, plan, image.path, defaultExportHost(image));
            if (outcome === 'canceled') {
                report({ completed: 0, processing: 0, failed: 0, total: 0 });
                return false;
            }
            report({ completed: 1, processing: 0, failed: 0, total: 1 });
            return true;
        }
        catch (e) {
            console.error('[AiRemove] 导出失败:', e);
            aiAlert(`导出失败：${errorMessage(e)}`);
            report({ completed: 0, processing: 0, failed: 1, total: 1 });
            return false;
        }
    }, [runErase]);
    const batchMask = () => latest.current.remembered.current ?? latest.current.maskPlane();
    /** Steps 4 and 5: the mask over every image of the library on show, written as each finishes. */
    const runBatch = useCallback(async (images) => {
        if (runningRef.current)
            return;
        const { model, settings } = latest.current;
        if (!model)
            return aiAlert('没有可用的 AI 模型');
        if (images.length === 0)
            return aiAlert('图库里没有图片');
        let folder = '';
        if (images.some((img) => planLacksPlace(planExportFile(settings, img.name, img.path, ERASE_SUFFIX, img.sourceDir)))) {
            let picked;
            try {
                picked = await dialog.open({ directory: true, multiple: false });
            }
            catch {
                return aiAlert('当前环境不支持选择导出位置（仅桌面版可用）');
            }
            if (!picked)
                return;
            folder = picked;
            latest.current.onSettings({ outputFolder: picked });
        }
        const n = images.length;
        setRunning(true);
        let clock = performance.now();
        setView((v) => ({ ...v, batch: { scope: 'batch', done: 0, total: n, currentName: '', p: 0, avgMs: null }, remaining: null }));
        try {
            const result = await eraseWithMaskBatch({
                images,
                mask: batchMask(),
                model,
                folder,
                settings: { ...settings, outputFolder: folder || settings.outputFolder },
                quality: latest.current.quality,
                upsertRelayImages,
                deps: batchDeps(),
                onProgress: (r) => {
                    if (r.p === 0)
                        clock = performance.now();
                    const pct = Math.round(100 * r.p);
                    setView((v) => ({ ...v, batch: { scope: 'batch', ...r }, remaining: r.p === 0 ? null : imageRemaining(pct, (performance.now() - clock) / 1000) }));
                    report({ completed: Math.max(r.done - 1, 0), processing: 1, failed: 0, total: r.total });
                },
            });
            report({ completed: result.ok, processing: 0, failed: result.failed, total: result.total });
        }
        catch (e) {
            console.error('[AiRemove] 批量消除失败:', e);
            aiAlert(`批量消除失败：${errorMessage(e)}`);
        }
        finally {
            setRunning(false);
            setView((v) => ({ ...v, batch: null, remaining: null }));
        }
    }, [setRunning, upsertRelayImages]);
    /** Step 6: the relay runner. */
    const relay = useCallback(async (library, onProgress) => {
        const images = allImages.filter((i) => (i.library === 'relay' ? 'relay' : 'origin') === library);
        if (images.length === 0 || runningRef.current)
            return 0;
        onProgress(0, images.length);
        setRunning(true);
        let clock = performance.now();
        try {
            const result = await eraseWithMaskBatch({
                images,
                mask: batchMask(),
                model: latest.current.model,
                settings: latest.current.settings,
                quality: latest.current.quality,
                upsertRelayImages,
                deps: batchDeps(),
                onProgress: (r) => {
                    onProgress(r.done, r.total);
                    if (r.p === 0)
                        clock = performance.now();
                    const pct = Math.round(100 * r.p);
                    const remaining = pct > 3 && pct < 100 ? Math.round(((performance.now() - clock) / 1000 / pct) * (100 - pct)) : null;
                    setView((v) => ({ ...v, batch: { scope: 'relay', ...r }, remaining }));
                },
            });
            return result.ok;
        }
        catch (e) {
            console.error('[AiRemove] 批量接力失败:', e);
            return 0;
        }
        finally {
            setRunning(false);
            setView((v) => ({ ...v, remaining: null, batch: null }));
        }
    }, [allImages, setRunning, upsertRelayImages]);
    /** Step 8: the stash runner. */
    const stash = useCallback(async ({ mode, replaceId }) => {
        const { image, hasMask, source, maskCanvas, model, feather, result } = latest.current;
        if (!image)
            return 'empty';
        if (hasMask ? !source || !maskCanvas || !model : !result)
            return 'unsupported';
        try {
            let pixels;
            if (hasMask && source && maskCanvas && model)
                pixels = (await aiEngines().runInpaint(model, source, maskCanvas, { feather })).pixels;
            else
                pixels = result;
            const bytes = await encodeImage(pixels, 'image/png', 1);
            const blob = new Blob([bytes], { type: 'image/png' });
            const name = `${stripExtension(image.name)}${STASH_SUFFIX}.png`;
            const asset = { name, objectUrl: URL.createObjectURL(blob), size: blob.size, width: pixels.width, height: pixels.height, mimeType: 'image/png', sourceBlob: blob, stashed: true };
            if (mode === 'replace' && replaceId) {
                replaceImageAsset(replaceId, asset);
                setSelectedImageId(replaceId);
            }
            else {
                addImagesToFront([{ ...asset, id: makeImageId('airemove-stash'), path: undefined, sourceDir: image.sourceDir, stashedFrom: image.id }]);
            }
            return 'ok';
        }
        catch (e) {
            console.error('[AiRemove] 接力当前消除结果失败:', e);
            return 'error';
        }
    }, [addImagesToFront, replaceImageAsset, setSelectedImageId]);
    const clearLastText = useCallback(() => setView((v) => ({ ...v, lastText: '' })), []);
    return { view, runErase, exportCurrentImage, runBatch, relay, stash, clearLastText, isRunning: () => runningRef.current };
}
