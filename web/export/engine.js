import { generateOutputFileName } from '../imaging/outputName';
import { batchPacingMs, BATCH_PACING_MS, makeImageId, makeStashImageId, toPanelImage } from '../library/model';
import { chooseFormat, encodeTypeOf, folderKnown, standaloneName } from './plan';
import { runRoad } from './road';
import { describeOverwriteFallback, TEXT } from './texts';
export function statsOf(statuses) {
    const count = (s) => statuses.filter((x) => x.status === s).length;
    return { total: statuses.length, completed: count('completed'), processing: count('processing'), failed: count('error') };
}
const messageOf = (err) => (err instanceof Error ? err.message : typeof err === 'string' ? err : undefined) || undefined;
const pending = (id) => ({ id, status: 'pending', progress: 0 });
export class PanelEngine {
    host;
    callbacks;
    state = { statuses: [], running: false, relayRunning: false, failures: [], reportOpen: false };
    listeners = new Set();
    counters = {};
    singleMode = false;
    batchStarted = false;
    pacing = 0;
    constructor(host, callbacks = {}) {
        this.host = host;
        this.callbacks = callbacks;
    }
    getState = () => this.state;
    subscribe = (listener) => {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    };
    set(patch) {
        this.state = { ...this.state, ...patch };
        for (const l of this.listeners)
            l();
    }
    closeReport() {
        this.set({ reportOpen: false });
    }
    /** Keeps one status per image while no batch runs; rebuilt only when the count changes. */
    syncImages(images) {
        if (this.state.running)
            return;
        if (images.length === 0)
            return this.set({ statuses: [] });
        if (images.length === this.state.statuses.length)
            return;
        const known = new Map(this.state.statuses.map((s) => [s.id, s]));
        this.set({ statuses: images.map((img) => known.get(img.id) ?? pending(img.id)) });
    }
    setStatus(id, patch) {
        this.set({ statuses: this.state.statuses.map((s) => (s.id === id ? { id, ...patch } : s)) });
        if (this.singleMode || !this.callbacks.onStatsUpdate)
            return;
        // Right after a start, wait for the first "processing" so stale statuses are never reported.
        if (this.batchStarted) {
            if (!this.state.statuses.some((s) => s.status === 'processing'))
                return;
            this.batchStarted = false;
        }
        this.callbacks.onStatsUpdate(statsOf(this.state.statuses));
    }
    report(total, completed, processing, failed) {
        this.callbacks.onStatsUpdate?.({ total, completed, processing, failed });
    }
    road(settings, jobs, extra = {}) {
        return runRoad(jobs, {
            settings,
            io: this.host.io,
            depth: this.host.depth,
            counters: this.counters,
            pace: () => this.host.pace(this.pacing || BATCH_PACING_MS),
            onStatus: (id, s) => this.setStatus(id, s),
            log: this.host.log,
            ...extra,
        });
    }
    currentImage(settings) {
        return settings.images.find((i) => i.id === settings.selectedImageId) ?? settings.images[0];
    }
    async exportCurrentImage(settings) {
        const image = this.currentImage(settings);
        if (!image)
            return this.host.alert(TEXT.noImages);
        this.singleMode = true;
        const native = this.host.isNativeShell();
        let chosen = null;
        if (native && !folderKnown(settings, image) && !settings.outputFolder) {
            try {
                chosen = await this.host.pickFolder();
                if (chosen)
                    this.callbacks.onOutputFolderChange?.(chosen);
            }
            catch (err) {
                this.log.error('[ProcessingPanel] 选择导出文件夹失败:', err);
            }
        }
        if (chosen || folderKnown(settings, image)) {
            this.report(1, 0, 1, 0);
            const { outcomes, counters } = await this.road(settings, [
                { image, override: settings.outputFolder || chosen || undefined, batch: false, index: 1, total: 1 },
            ]);
            this.counters = counters;
            const done = outcomes[0];
            if (done?.ok) {
                this.report(1, 1, 0, 0);
            }
            else {
                this.set({ failures: [{ name: image.name, error: done?.error || TEXT.processFailed }], reportOpen: true });
                this.report(1, 0, 0, 1);
                if (done?.fallback === 'none')
                    this.host.alert(describeOverwriteFallback([image.name]));
            }
            return;
        }
        await this.saveWithoutFolder(settings, image, native);
    }
    /** No folder anywhere: a save dialog in the desktop app, a download elsewhere. */
    async saveWithoutFolder(settings, image, native) {
        this.report(1, 0, 1, 0);
        const { format, quality } = chooseFormat(settings, image);
        const type = encodeTypeOf(format);
        const fileName = standaloneName(settings, image, format);
        const fail = (error) => {
            this.set({ failures: [{ name: image.name, error }], reportOpen: true });
            this.report(1, 0, 0, 1);
        };
        let path = null;
        if (native) {
            try {
                path = await this.host.io.askSavePath(fileName, type);
            }
            catch (err) {
                this.log.error('[ProcessingPanel] 选择保存位置失败:', err);
                return fail(TEXT.saveDialogFailed(messageOf(err)));
            }
            // A cancelled dialog is the user's choice, not a failure: nothing is
            // counted and the run's counts are cleared.
            if (!path)
                return this.report(0, 0, 0, 0);
        }
        if (!image.objectUrl && !image.sourceBlob && !image.path) {
            this.host.alert(TEXT.notLoadedYet);
            return fail(TEXT.notLoadedYet);
        }
        await this.host.pace(BATCH_PACING_MS);
        let rendered;
        try {
            rendered = await this.host.io.render(this.roadRequest(settings, image));
        }
        catch (err) {
            this.log.error('单张导出失败:', err);
            this.host.alert(TEXT.singleFailed);
            return fail(err instanceof Error && err.message ? err.message : TEXT.singleFailed);
        }
        try {
            if (path) {
                if (!(await this.host.io.write(rendered, path, type, quality)))
                    return fail(`文件保存失败: ${path}`);
            }
            else {
                await this.host.io.download(rendered, fileName, type);
            }
            this.report(1, 1, 0, 0);
        }
        catch (err) {
            fail(`文件系统错误: ${(err instanceof Error && err.message) || TEXT.unknownError}`);
        }
        finally {
            rendered.release();
        }
    }
    roadRequest(settings, image) {
        const { format, quality } = chooseFormat(settings, image);
        return { image, page: settings.page, config: settings.config, format, quality, autoFormat: settings.processingOptions.autoFormat };
    }
    get log() {
        return this.host.log ?? console;
    }
    /** The page's question before a batch (hand-typed capture data that each photo replaces with its own). */
    async confirmBatch(settings) {
        const selected = settings.images.find((i) => i.id === settings.selectedImageId);
        const question = selected && settings.page.batchQuestion?.(settings.config, selected);
        if (!question)
            return true;
        return this.host.confirm(question.message, { title: question.title, kind: 'info' });
    }
    /** Starts the batch; the returned promise ends with the run (the handle does not wait for it). */
    async startBatchProcessing(settings) {
        const images = settings.images;
        if (images.length === 0 || this.state.running)
            return;
        this.set({ running: true });
        try {
            let fallbackFolder = null;
            if (this.host.isNativeShell() && !settings.outputFolder && images.some((i) => !i.path && !i.sourceDir)) {
                try {
                    fallbackFolder = await this.host.pickFolder();
                }
                catch (err) {
                    this.log.error('[ProcessingPanel] 选择本批兜底导出目录失败:', err);
                }
            }
            if (!(await this.confirmBatch(settings)))
                return this.set({ running: false });
            this.counters = {};
            this.singleMode = false;
            this.batchStarted = true;
            this.set({ statuses: images.map((i) => pending(i.id)), failures: [], reportOpen: false });
            this.callbacks.onProcessingStart?.();
            const n = images.length;
            this.report(n, 0, 1, 0);
            this.pacing = batchPacingMs(n);
            const jobs = images.map((image, i) => ({
                image,
                override: fallbackFolder && !image.path && !image.sourceDir ? fallbackFolder : undefined,
                batch: true,
                index: i + 1,
                total: n,
            }));
            const { outcomes, counters } = await this.road(settings, jobs, { shouldContinue: () => this.state.running });
            this.counters = counters;
            this.finishBatch(outcomes);
        }
        finally {
            this.pacing = 0;
            if (this.state.running)
                this.set({ running: false });
        }
    }
    finishBatch(outcomes) {
        const failures = outcomes.filter((o) => !o.ok).map((o) => ({ name: o.image.name, error: o.error || TEXT.processFailed }));
        this.set({ running: false, failures, reportOpen: failures.length > 0 });
        const stranded = outcomes.filter((o) => o.fallback === 'none').map((o) => o.image.name);
        if (stranded.length > 0)
            this.host.alert(describeOverwriteFallback(stranded));
        this.callbacks.notifyBatchProcessed?.();
    }
    async receiveBatch(settings, library, onProgress) {
        const source = this.callbacks.libraryImages?.(library) ?? [];
        if (this.state.relayRunning || this.state.running || source.length === 0)
            return 0;
        if (!(await this.confirmBatch(settings)))
            return 0;
        this.set({ relayRunning: true });
        try {
            const n = source.length;
            onProgress(0, n);
            const results = [];
            const byId = new Map(source.map((s) => [s.id, s]));
            const jobs = source.map((s, i) => ({ image: toPanelImage(s), override: '', batch: true, index: i + 1, total: n }));
            await runRoad(jobs, {
                settings: { ...settings, images: jobs.map((j) => j.image) },
                io: this.host.io,
                depth: this.host.depth,
                counters: {},
                pace: () => this.host.pace(BATCH_PACING_MS),
                onStatus: () => undefined,
                log: this.host.log,
                consume: async (outcome) => {
                    const src = byId.get(outcome.image.id);
                    if (!src || !outcome.rendered)
                        return;
                    // One picture that cannot be encoded is skipped like one that cannot be loaded.
                    const bytes = await this.host.io.encode(outcome.rendered, 'image/png', 1).catch((err) => {
                        this.log.error(`Error processing ${src.name}:`, err);
                        return null;
                    });
                    if (!bytes)
                        return;
                    const blob = new Blob([bytes], { type: 'image/png' });
                    results.push({
                        id: makeImageId('relay'),
                        name: generateOutputFileName(src.name, 'png', settings.fileNameMode, settings.customSuffix, settings.page.defaultSuffix).fileName,
                        objectUrl: URL.createObjectURL(blob),
                        size: blob.size,
                        width: outcome.rendered.width,
                        height: outcome.rendered.height,
                        mimeType: 'image/png',
                        sourceBlob: blob,
                        sourceDir: src.sourceDir,
                        library: 'relay',
                        relayFrom: src.id,
                    });
                },
                afterEach: (i) => onProgress(i + 1, n),
            });
            if (results.length === 0)
                return 0;
            this.callbacks.upsertRelayImages?.(results);
            return results.length;
        }
        catch (err) {
            this.log.error('[ProcessingPanel] 接收本批失败:', err);
            return 0;
        }
        finally {
            this.set({ relayRunning: false });
        }
    }
    async stashCurrentImage(settings, args) {
        const image = this.currentImage(settings);
        if (!image)
            return 'empty';
        try {
            const request = { ...this.roadRequest(settings, image), format: 'png', quality: 1 };
            const rendered = await this.host.io.render(request);
            let bytes;
            try {
                bytes = await this.host.io.encode(rendered, 'image/png', 1);
            }
            finally {
                rendered.release();
            }
            const blob = new Blob([bytes], { type: 'image/png' });
            const name = `${image.name.replace(/\.[^.]*$/, '')}_接力.png`;
            const asset = { name, objectUrl: URL.createObjectURL(blob), size: blob.size, width: rendered.width, height: rendered.height, mimeType: 'image/png', sourceBlob: blob, stashed: true };
            if (args.mode === 'replace' && args.replaceId) {
                this.callbacks.replaceImageAsset?.(args.replaceId, asset);
                this.callbacks.setSelectedImageId?.(args.replaceId);
            }
            else {
                this.callbacks.addImagesToFront?.([{ id: makeStashImageId(), ...asset, sourceDir: image.sourceDir, stashedFrom: image.id }]);
            }
            return 'ok';
        }
        catch (err) {
            this.log.error('[ProcessingPanel] 接力当前修改失败:', err);
            return 'error';
        }
    }
}
