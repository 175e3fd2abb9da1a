import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { downloadReply, MemoryHost } from '../framework/memoryHost';
import { dispatchLocal } from '../framework/events';
import { modelRegistry } from './registry';
import { CHECKSUM_MISMATCH, DIGEST_MISSING, cachedModelIds, deleteModel, downloadModel, getModelDir, isModelDownloaded, loadModelBytes, resetModelFilesForTests, sha256Hex, } from './modelFiles';
import { resetModelStatusForTests, setModelStatus, subscribeModelStatus } from './modelStatus';
const DIR = '/home/user/.local/share/com.velmora.desk/models';
const PRIMARY = 'https://primary.test/models/';
const MIRROR = 'https://mirror.test/models/';
const byId = (id) => modelRegistry.find((e) => e.id === id);
const GENERAL = byId('realesr_general_x4v3');
const ANIME = byId('realesr_anime_6b_x4');
/** Small stand-in contents, distinct per model so a swapped file cannot pass. */
const contentOf = (id) => new TextEncoder().encode(`weights of ${id} `.repeat(7));
async function settingsFor(overrides = {}) {
    const models = await Promise.all(modelRegistry.map(async (e) => {
        const bytes = contentOf(e.id);
        return { id: e.id, url: PRIMARY + e.file, sha256: await sha256Hex(bytes), sizeBytes: bytes.length, ...overrides[e.id] };
    }));
    return { mirrorBase: MIRROR, models };
}
async function fixture(overrides = {}) {
    const host = new MemoryHost().install();
    const responses = new Map();
    const downloads = [];
    const reads = [];
    const settings = await settingsFor(overrides);
    host.on('get_model_settings', () => settings);
    host.on('download_file', async (a) => {
        const url = String(a.url);
        const dest = String(a.destPath);
        downloads.push(url);
        const r = responses.get(url);
        if (!r)
            throw '下载失败，HTTP 状态码 404';
        if ('error' in r)
            throw r.error;
        if ('pending' in r)
            await r.pending;
        host.emit('download-start', { id: dest, total: r.bytes.length });
        host.writeFile(dest, new Uint8Array());
        for (let off = 0; off < r.bytes.length; off += 16) {
            host.writeFile(dest, r.bytes.slice(0, off + 16));
            host.emit('download-progress', { id: dest, received: Math.min(off + 16, r.bytes.length) });
        }
        return downloadReply(a, r.bytes);
    });
    host.on('read_file_binary', (a) => {
        const path = String(a.filePath);
        reads.push(path);
        const f = host.files.get(path);
        if (!f)
            throw `File not found: ${path}`;
        return f.bytes.slice().buffer;
    });
    host.on('delete_model_file', (a) => host.files.delete(`${DIR}/${String(a.fileName)}`));
    return { host, responses, downloads, reads };
}
const bytesOf = (host, path) => [...(host.files.get(path)?.bytes ?? [])];
const filesUnder = (host) => [...host.files.keys()].filter((p) => p.startsWith(DIR)).sort();
beforeEach(() => {
    resetModelFilesForTests();
    resetModelStatusForTests();
});
describe('downloadModel', () => {
    let f;
    afterEach(() => f.host.uninstall());
    const good = (e) => ({ bytes: contentOf(e.id) });
    const wrong = (e) => ({ bytes: contentOf(e.id).map((b, i) => (i === 3 ? b ^ 1 : b)) });
    it.each([
        // [case, primary answer, mirror answer, expected result, urls asked]
        ['the primary serves the model', good, undefined, { ok: true }, ['primary']],
        ['a 404 primary falls back to the mirror', undefined, good, { ok: true }, ['primary', 'mirror']],
        ['both fail: the mirror text is reported', (_) => ({ error: '请求下载失败：primary down' }), (_) => ({ error: '请求下载失败：mirror down' }), { ok: false, error: '请求下载失败：mirror down' }, ['primary', 'mirror']],
        ['wrong bytes on the primary: the mirror is tried', wrong, good, { ok: true }, ['primary', 'mirror']],
        ['wrong bytes everywhere', wrong, wrong, { ok: false, error: CHECKSUM_MISMATCH }, ['primary', 'mirror']],
    ])('%s', async (_name, primary, mirror, expected, asked) => {
        f = await fixture();
        if (primary)
            f.responses.set(PRIMARY + GENERAL.file, primary(GENERAL));
        if (mirror)
            f.responses.set(MIRROR + GENERAL.file, mirror(GENERAL));
        const result = await downloadModel(GENERAL);
        const dest = `${DIR}/${GENERAL.file}`;
        expect(result).toEqual(expected.ok ? { ok: true, filePath: dest } : expected);
        expect(f.downloads).toEqual(asked.map((s) => (s === 'primary' ? PRIMARY : MIRROR) + GENERAL.file));
        // Never a .part left behind; the model only when it verified.
        expect(filesUnder(f.host)).toEqual(expected.ok ? [dest] : []);
        if (expected.ok)
            expect(bytesOf(f.host, dest)).toEqual([...contentOf(GENERAL.id)]);
    });
    it('a failed download leaves a working older file untouched', async () => {
        f = await fixture();
        const dest = `${DIR}/${GENERAL.file}`;
        f.host.writeFile(dest, contentOf(GENERAL.id));
        f.responses.set(PRIMARY + GENERAL.file, wrong(GENERAL));
        f.responses.set(MIRROR + GENERAL.file, wrong(GENERAL));
        const result = await downloadModel(GENERAL);
        expect(result).toEqual({ ok: false, error: CHECKSUM_MISMATCH });
        expect(filesUnder(f.host)).toEqual([dest]);
        expect(bytesOf(f.host, dest)).toEqual([...contentOf(GENERAL.id)]);
    });
    it('refuses an entry without a configured digest before asking the network', async () => {
        f = await fixture({ [GENERAL.id]: { sha256: '' } });
        f.responses.set(PRIMARY + GENERAL.file, good(GENERAL));
        expect(await downloadModel(GENERAL)).toEqual({ ok: false, error: DIGEST_MISSING });
        expect(f.downloads).toEqual([]);
    });
    it('a second call joins the download in flight', async () => {
        f = await fixture();
        let release;
        f.responses.set(PRIMARY + GENERAL.file, { pending: new Promise((r) => (release = r)), bytes: contentOf(GENERAL.id) });
        const first = downloadModel(GENERAL);
        const seen = [];
        const second = downloadModel(GENERAL, (received) => seen.push(received));
        await vi.waitFor(() => expect(f.downloads).toHaveLength(1));
        release();
        const [a, b] = await Promise.all([first, second]);
        expect(a).toEqual(b);
        expect(a.ok).toBe(true);
        expect(f.downloads).toHaveLength(1);
        expect(seen.at(-1)).toBe(GENERAL.sizeBytes);
    });
    it('reports progress of its own file only, and stops listening once it ends', async () => {
        f = await fixture();
        let release;
        f.responses.set(PRIMARY + GENERAL.file, { pending: new Promise((r) => (release = r)), bytes: contentOf(GENERAL.id) });
        const seen = [];
        const running = downloadModel(GENERAL, (r, t) => seen.push([r, t]));
        await vi.waitFor(() => expect(f.downloads).toHaveLength(1));
        // Another model's download (a different destination) runs beside it.
        dispatchLocal('download-progress', { id: `${DIR}/${ANIME.file}.part`, received: 5 });
        dispatchLocal('download-progress', { id: `${DIR}/${GENERAL.file}`, received: 6 });
        release();
        await running;
        const part = `${DIR}/${GENERAL.file}.part`;
        dispatchLocal('download-progress', { id: part, received: 7 });
        dispatchLocal('download-start', { id: part, total: 9 });
        expect(seen[0]).toEqual([0, GENERAL.sizeBytes]);
        expect(seen.slice(1).map(([r]) => r)).toEqual(Array.from({ length: Math.ceil(GENERAL.sizeBytes / 16) }, (_, i) => Math.min((i + 1) * 16, GENERAL.sizeBytes)));
        expect(seen.every(([, t]) => t === GENERAL.sizeBytes)).toBe(true);
    });
    it('a failing models folder is reported as the error, and asked again next time', async () => {
        f = await fixture();
        let calls = 0;
        f.host.on('get_model_dir', () => {
            calls++;
            if (calls === 1)
                throw 'no data folder';
            return DIR;
        });
        expect(await downloadModel(GENERAL)).toEqual({ ok: false, error: 'no data folder' });
        expect(await getModelDir()).toBe(DIR);
        expect(await getModelDir()).toBe(DIR);
        expect(calls).toBe(2);
    });
});
describe('status store', () => {
    let f;
    afterEach(() => f?.host.uninstall());
    const shape = (list) => list.map((s) => ({ id: typeof s.model === 'string' ? s.model : s.model.id, done: s.done, error: s.error, received: s.received }));
    it('subscribing while nothing runs gives one empty list', () => {
        const calls = [];
        subscribeModelStatus((l) => calls.push(l));
        expect(calls).toEqual([[]]);
    });
    it.each([
        ['success', true],
        ['failure', false],
    ])('a download (%s) publishes its final state exactly once, then the empty list', async (_n, succeeds) => {
        f = await fixture();
        if (succeeds)
            f.responses.set(PRIMARY + GENERAL.file, { bytes: contentOf(GENERAL.id) });
        const calls = [];
        subscribeModelStatus((l) => calls.push(shape(l)));
        await downloadModel(GENERAL);
        const finals = calls.filter((l) => l.some((s) => s.done));
        expect(finals).toEqual([[{ id: GENERAL.id, done: true, error: succeeds ? undefined : '下载失败，HTTP 状态码 404', received: succeeds ? GENERAL.sizeBytes : 0 }]]);
        expect(calls[1]).toEqual([{ id: GENERAL.id, done: false, error: undefined, received: 0 }]);
        expect(calls.at(-1)).toEqual([]);
        expect(calls.indexOf(finals[0])).toBe(calls.length - 2);
    });
    it('progress within one frame reaches subscribers at most once', async () => {
        f = await fixture();
        f.responses.set(PRIMARY + GENERAL.file, { bytes: contentOf(GENERAL.id) });
        const calls = [];
        subscribeModelStatus((l) => calls.push(l));
        await downloadModel(GENERAL);
        const midway = calls.filter((l) => l.some((s) => !s.done && s.received > 0));
        expect(midway.length).toBeLessThanOrEqual(1);
    });
    it('keeps a suppressed download out of the store', async () => {
        f = await fixture();
        f.responses.set(PRIMARY + GENERAL.file, { bytes: contentOf(GENERAL.id) });
        const calls = [];
        subscribeModelStatus((l) => calls.push(l));
        expect((await downloadModel(GENERAL, undefined, { suppressModuleState: true })).ok).toBe(true);
        expect(calls).toEqual([[]]);
    });
    it('"ocr-batch" stays, done or not, until cleared with null', () => {
        const calls = [];
        subscribeModelStatus((l) => calls.push(shape(l)));
        setModelStatus({ model: 'ocr-batch', received: 10, total: 20, done: true, error: 'x' });
        setModelStatus({ model: GENERAL, received: 1, total: 2, done: false });
        setModelStatus(null);
        expect(calls).toEqual([
            [],
            [{ id: 'ocr-batch', done: true, error: 'x', received: 10 }],
            [
                { id: 'ocr-batch', done: true, error: 'x', received: 10 },
                { id: GENERAL.id, done: false, error: undefined, received: 1 },
            ],
            [{ id: GENERAL.id, done: false, error: undefined, received: 1 }],
        ]);
    });
});
describe('presence and loading', () => {
    let f;
    afterEach(() => f.host.uninstall());
    it.each([
        ['exact size', (e) => contentOf(e.id), true],
        ['one byte short', (e) => contentOf(e.id).slice(1), false],
        ['missing', null, false],
    ])('isModelDownloaded: %s', async (_n, content, expected) => {
        f = await fixture();
        if (content)
            f.host.writeFile(`${DIR}/${GENERAL.file}`, content(GENERAL));
        expect(await isModelDownloaded(GENERAL)).toBe(expected);
    });
    it('a same-size file with other bytes fails its first load and then counts as missing', async () => {
        f = await fixture();
        const other = contentOf(GENERAL.id).map((b) => b ^ 0x20);
        f.host.writeFile(`${DIR}/${GENERAL.file}`, other);
        expect(await isModelDownloaded(GENERAL)).toBe(true);
        await expect(loadModelBytes(GENERAL)).rejects.toThrow(CHECKSUM_MISMATCH);
        expect(cachedModelIds()).toEqual([]);
        expect(await isModelDownloaded(GENERAL)).toBe(false);
        // A fresh download makes it present again.
        f.responses.set(PRIMARY + GENERAL.file, { bytes: contentOf(GENERAL.id) });
        expect((await downloadModel(GENERAL)).ok).toBe(true);
        expect(await isModelDownloaded(GENERAL)).toBe(true);
        expect([...(await loadModelBytes(GENERAL))]).toEqual([...contentOf(GENERAL.id)]);
    });
    it('loading one model twice reads the disk once', async () => {
        f = await fixture();
        f.host.writeFile(`${DIR}/${GENERAL.file}`, contentOf(GENERAL.id));
        const a = await loadModelBytes(GENERAL);
        const b = await loadModelBytes(GENERAL);
        expect(b).toBe(a);
        expect(f.reads).toEqual([`${DIR}/${GENERAL.file}`]);
    });
    describe('cache at real sizes', () => {
        // Zero-filled buffers of the real sizes, without digests: the pages are
        // never touched, so the sizes cost no memory.
        const REAL = { lama_remove: 92_591_623, birefnet_general_lite: 191_877_254, realesr_general_x4v3: 4_866_395, realesr_anime_6b_x4: 17_961_299 };
        const big = () => Object.fromEntries(Object.entries(REAL).map(([id, sizeBytes]) => [id, { sha256: '', sizeBytes }]));
        beforeEach(async () => {
            f = await fixture(big());
            f.host.on('read_file_binary', (a) => {
                const path = String(a.filePath);
                f.reads.push(path);
                const e = modelRegistry.find((m) => path === `${DIR}/${m.file}`);
                if (!e)
                    throw `File not found: ${path}`;
                return new ArrayBuffer(REAL[e.id]);
            });
        });
        it.each([
            // [case, load order, cached ids afterwards, disk reads]
            ['matting after erasing evicts erasing', ['lama_remove', 'birefnet_general_lite'], ['birefnet_general_lite'], 2],
            ['a hit does not move an entry: eviction follows load order', ['realesr_general_x4v3', 'lama_remove', 'realesr_general_x4v3', 'birefnet_general_lite'], ['birefnet_general_lite'], 3],
            ['small models stay beside the matting model', ['realesr_general_x4v3', 'realesr_anime_6b_x4', 'birefnet_general_lite'], ['realesr_general_x4v3', 'realesr_anime_6b_x4', 'birefnet_general_lite'], 3],
        ])('%s', async (_n, order, cached, reads) => {
            for (const id of order)
                await loadModelBytes(byId(id));
            expect(cachedModelIds()).toEqual(cached);
            expect(f.reads).toHaveLength(reads);
        });
        it('a file over the limit is returned but not kept', async () => {
            f.host.on('read_file_binary', () => new ArrayBuffer(268_435_457));
            expect((await loadModelBytes(GENERAL)).byteLength).toBe(268_435_457);
            expect(cachedModelIds()).toEqual([]);
        });
    });
    it.each([
        ['the host deletes it', true, true, []],
        ['the host answers false', false, false, [GENERAL.id]],
        ['the call fails', 'throw', false, [GENERAL.id]],
    ])('deleteModel: %s', async (_n, answer, expected, cachedAfter) => {
        f = await fixture();
        f.host.writeFile(`${DIR}/${GENERAL.file}`, contentOf(GENERAL.id));
        await loadModelBytes(GENERAL);
        f.host.on('delete_model_file', () => {
            if (answer === 'throw')
                throw 'disk gone';
            return answer;
        });
        const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
        expect(await deleteModel(GENERAL)).toBe(expected);
        expect(cachedModelIds()).toEqual(cachedAfter);
        expect(log.mock.calls.map((c) => c[0])).toEqual(answer === 'throw' ? ['[modelManager] 删除模型失败:'] : []);
        log.mockRestore();
    });
});
