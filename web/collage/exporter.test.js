import { describe, expect, it, vi } from 'vitest';
import { exportCollage, exportSplitTiles, relayCounts } from './exporter';
import { applyTemplateState, initialCollageState, placeSplit, settle } from './model/state';
// A canvas whose 2D context accepts every call: the names and paths are under test here, not pixels.
function fakeCanvas() {
    const ctx = new Proxy({}, { get: (_t, key) => (key === 'canvas' ? undefined : () => ({ addColorStop: () => undefined })) });
    return { width: 0, height: 0, getContext: () => ctx };
}
function deps(over = {}) {
    const written = [];
    return {
        written,
        now: () => new Date(2024, 4, 6, 14, 7, 0),
        native: true,
        alert: vi.fn(),
        saveDialog: async () => null,
        startFolder: async () => undefined,
        write: async (_b, _n, path) => void written.push(path),
        download: vi.fn(),
        load: async () => ({ naturalWidth: 4000, naturalHeight: 3000, src: '' }),
        makeCanvas: fakeCanvas,
        encode: async () => new Uint8Array([1]),
        ...over,
    };
}
const photo = { id: 'lib-1', name: 'a.jpg', url: 'blob:a', originalWidth: 4000, originalHeight: 3000, isExternalUrl: true };
function split(templateId, over = {}) {
    const s = applyTemplateState(initialCollageState(), templateId);
    return settle(s, { ...placeSplit(s, photo, { width: 4000, height: 3000 }, 'p1'), ...over });
}
describe('split tile export', () => {
    it('writes nine tiles named 分图1_9_<HHMM>_01…09 into the output folder', async () => {
        const d = deps();
        const result = await exportSplitTiles(split('split-3x3', { outputFolder: '/out/' }), d);
        expect(result).toEqual({ ok: true, canceled: false, count: 9 });
        expect(d.written).toEqual(Array.from({ length: 9 }, (_, i) => `/out/分图1_9_1407_0${i + 1}.jpg`));
    });
    it.each([
        ['/pics/trip.jpg', ['/pics/trip.jpg', '/pics/trip_02.jpg', '/pics/trip_04.jpg']],
        ['/pics/trip01.jpg', ['/pics/trip01.jpg', '/pics/trip02.jpg', '/pics/trip04.jpg']],
    ])('a save-dialog answer %s names the tiles after it', async (chosen, expected) => {
        const d = deps({ saveDialog: async () => chosen });
        await exportSplitTiles(split('split-2x2'), d);
        expect([d.written[0], d.written[1], d.written[3]]).toEqual(expected);
    });
    it("opens the save dialog in the folder of the split photo's source", async () => {
        const asked = [];
        const from = [];
        const d = deps({
            startFolder: async (id) => (from.push(id), '/home/u/trip'),
            saveDialog: async (path) => (asked.push(path), null),
        });
        await exportSplitTiles(split('split-2x2'), d);
        expect(from).toEqual(['lib-1']);
        expect(asked).toEqual(['/home/u/trip/分图1_4_1407_01.jpg']);
    });
    it('a cancelled save dialog writes nothing', async () => {
        const d = deps();
        expect(await exportSplitTiles(split('split-2x2'), d)).toEqual({ ok: false, canceled: true, count: 0 });
        expect(d.written).toEqual([]);
    });
    it('without a split image asks for one', async () => {
        const d = deps();
        const s = applyTemplateState(initialCollageState(), 'split-2x2');
        expect((await exportSplitTiles(s, d)).canceled).toBe(true);
        expect(d.alert).toHaveBeenCalledWith('请先上传图片');
    });
    it.each([
        ['jpg', 'image/jpeg'],
        ['png', 'image/png'],
        ['webp', 'image/webp'],
    ])('tiles chosen as %s are encoded as %s and carry its extension', async (format, type) => {
        const encoded = [];
        const d = deps({ encode: async (_c, t) => (encoded.push(t), new Uint8Array([1])), saveDialog: async () => '/pics/trip.webp' });
        // A rounded split keeps PNG and WebP; JPEG tiles need square corners.
        const s = split('split-2x2', { exportFormat: format, cellBorderRadius: format === 'jpg' ? 0 : 12 });
        expect(s.exportFormat).toBe(format);
        expect(await exportSplitTiles(s, d)).toMatchObject({ ok: true, count: 4 });
        expect(d.written).toEqual(['trip', 'trip_02', 'trip_03', 'trip_04'].map((n) => `/pics/${n}.${format}`));
        expect(encoded).toEqual(Array(4).fill(type));
    });
    it('relays one file per tile once the image is there', () => {
        expect(relayCounts(applyTemplateState(initialCollageState(), 'split-2x3'))).toEqual({ origin: 0, relay: 0 });
        expect(relayCounts(split('split-2x3'))).toEqual({ origin: 6, relay: 0 });
    });
});
describe('collage export', () => {
    const withImage = (over) => ({
        ...applyTemplateState(initialCollageState(), 'puzzle-2-1'),
        images: [{ ...photo, id: 'i1', x: 0, y: 0, width: 900, height: 450, initialWidth: 900, initialHeight: 450, rotation: 0, zIndex: 1, opacity: 1, cellId: 'layout-cell-0' }],
        ...over,
    });
    it.each([
        [{ outputFolder: '/out' }, '/out/拼图_1715000000000.jpg'],
        [{ outputFolder: '/out/', fileNameMode: 'rename', renameBase: 'poster' }, '/out/poster.jpg'],
        [{ outputFolder: '/out\\', fileNameMode: 'custom', customSuffix: '海报', exportFormat: 'png' }, '/out/海报_1715000000000.png'],
    ])('settings %o write %s', async (over, path) => {
        const d = deps({ now: () => new Date(1_715_000_000_000) });
        expect(await exportCollage(withImage(over), d)).toEqual({ ok: true, canceled: false, count: 1 });
        expect(d.written).toEqual([path]);
    });
    it.each([
        ['jpg', 'image/jpeg'],
        ['png', 'image/png'],
        ['webp', 'image/webp'],
    ])('a collage chosen as %s is encoded as %s, offered to the save dialog and downloaded as such', async (format, type) => {
        const asked = [];
        const encoded = [];
        const d = deps({
            now: () => new Date(1_715_000_000_000),
            encode: async (_c, t) => (encoded.push(t), new Uint8Array([1])),
            saveDialog: async (name, ext) => (asked.push([name, ext]), `/pics/${name}`),
        });
        await exportCollage(withImage({ exportFormat: format }), d);
        expect(asked).toEqual([[`拼图_1715000000000.${format}`, format]]);
        expect(d.written).toEqual([`/pics/拼图_1715000000000.${format}`]);
        expect(encoded).toEqual([type]);
        const web = deps({ native: false, now: () => new Date(1_715_000_000_000) });
        await exportCollage(withImage({ exportFormat: format, fileNameMode: 'rename', renameBase: 'cat' }), web);
        expect(web.download).toHaveBeenCalledWith(expect.any(Uint8Array), `cat.${format}`, type);
    });
    it('reports a failing write with its message', async () => {
        const d = deps({ write: async () => Promise.reject(new Error('disk full')) });
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        const result = await exportCollage(withImage({ outputFolder: '/out' }), d);
        expect(result).toEqual({ ok: false, canceled: false, count: 0, error: 'disk full' });
        expect(d.alert).toHaveBeenCalledWith('保存失败：disk full\n请检查控制台获取详细信息。');
    });
});
