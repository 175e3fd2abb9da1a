import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { downloadReply, MemoryHost } from '../framework/memoryHost';
import { modelRegistry } from './registry';
import { resetModelFilesForTests, sha256Hex } from './modelFiles';
import { getModelStatus, resetModelStatusForTests, subscribeModelStatus } from './modelStatus';
import { areOcrModelsDownloaded, downloadOcrModels, ocrModels, ocrModelsTotalMb } from './ocrModels';
const DIR = '/home/user/.local/share/com.velmora.desk/models';
const PRIMARY = 'https://primary.test/models/';
const contentOf = (id) => new TextEncoder().encode(`${id}:`.repeat(5));
describe('ocrModelsTotalMb', () => {
    it('sums the three real sizes to one decimal', () => {
        expect(ocrModels().map((e) => e.id)).toEqual(['ppocrv5_mobile_det', 'ppocrv5_mobile_rec', 'ppocrv5_dict']);
        expect(ocrModelsTotalMb()).toBe('20.5');
    });
});
describe('downloadOcrModels', () => {
    let host;
    let statuses;
    const [DET, REC, DICT] = ['ppocrv5_mobile_det', 'ppocrv5_mobile_rec', 'ppocrv5_dict'].map((id) => modelRegistry.find((e) => e.id === id));
    const sizes = () => [DET, REC, DICT].map((e) => e.sizeBytes);
    beforeEach(async () => {
        resetModelFilesForTests();
        resetModelStatusForTests();
        host = new MemoryHost().install();
        const models = await Promise.all(modelRegistry.map(async (e) => ({ id: e.id, url: PRIMARY + e.file, sha256: await sha256Hex(contentOf(e.id)), sizeBytes: contentOf(e.id).length })));
        host.on('get_model_settings', () => ({ mirrorBase: '', models }));
        host.on('read_file_binary', (a) => {
            const f = host.files.get(String(a.filePath));
            if (!f)
                throw 'File not found';
            return f.bytes.slice().buffer;
        });
        statuses = [];
        subscribeModelStatus((l) => statuses.push(l));
    });
    afterEach(() => {
        vi.useRealTimers();
        host.uninstall();
    });
    /** The store's "ocr-batch" entry as it stood around each transfer. */
    let during = [];
    const now = () => {
        const s = getModelStatus('ocr-batch');
        during.push({ received: s?.received ?? -1, current: s?.currentModelId });
    };
    const serve = (failing) => {
        const asked = [];
        during = [];
        host.on('download_file', async (a) => {
            const url = String(a.url);
            asked.push(url);
            now();
            const entry = modelRegistry.find((e) => PRIMARY + e.file === url);
            if (entry.id === failing)
                throw '请求下载失败：connection refused';
            const bytes = contentOf(entry.id);
            host.writeFile(String(a.destPath), bytes);
            host.emit('download-progress', { id: String(a.destPath), received: bytes.length });
            now();
            return downloadReply(a, bytes);
        });
        return asked;
    };
    const batch = () => statuses.map((l) => l.find((s) => s.model === 'ocr-batch')).map((s) => (s ? { received: s.received, current: s.currentModelId, done: s.done, error: s.error } : null));
    it('fetches only the missing files under one combined progress, cleared 500 ms after success', async () => {
        vi.useFakeTimers({ toFake: ['setTimeout'] });
        host.writeFile(`${DIR}/${DET.file}`, contentOf(DET.id));
        const asked = serve(null);
        expect(await areOcrModelsDownloaded()).toBe(false);
        expect(await downloadOcrModels()).toEqual({ ok: true });
        expect(asked).toEqual([PRIMARY + REC.file, PRIMARY + DICT.file]);
        const [d, r, t] = sizes();
        const total = d + r + t;
        const seen = batch().filter((s) => s !== null);
        expect(seen[0]).toEqual({ received: 0, current: undefined, done: false, error: undefined });
        expect(seen.at(-1)).toEqual({ received: total, current: undefined, done: true, error: undefined });
        // The present detector counts as received before the first transfer starts.
        expect(during).toEqual([
            { received: d, current: REC.id },
            { received: d + r, current: REC.id },
            { received: d + r, current: DICT.id },
            { received: total, current: DICT.id },
        ]);
        vi.advanceTimersByTime(499);
        expect(batch().at(-1)).not.toBeNull();
        vi.advanceTimersByTime(1);
        expect(statuses.at(-1)).toEqual([]);
        expect(await areOcrModelsDownloaded()).toBe(true);
    });
    it('stops at the first failure with the model name, cleared 2,000 ms later', async () => {
        vi.useFakeTimers({ toFake: ['setTimeout'] });
        const asked = serve(REC.id);
        expect(await downloadOcrModels()).toEqual({ ok: false, error: 'PP-OCRv5 文字识别 下载失败：请求下载失败：connection refused' });
        expect(asked).toEqual([PRIMARY + DET.file, PRIMARY + REC.file]);
        expect(batch().at(-1)).toEqual({ received: sizes()[0], current: REC.id, done: true, error: '请求下载失败：connection refused' });
        vi.advanceTimersByTime(1_999);
        expect(batch().at(-1)).not.toBeNull();
        vi.advanceTimersByTime(1);
        expect(statuses.at(-1)).toEqual([]);
    });
});
