import { afterEach, describe, expect, it } from 'vitest';
import { resetKeys, setStorageArea } from '../../common/storage';
import { defaultOcrExportSettings, exportOcrResults, ocrExportSettingsRecord, ocrFileBaseName, ocrLinesMarkdown, ocrLinesText, ocrOutputPath, } from './export';
function fakeHost(options = {}) {
    const written = [];
    const logs = [];
    const host = {
        isNative: true,
        askFolder: async () => '/picked',
        write: async (bytes, name, path) => {
            if (options.failOn?.(path))
                return false;
            written.push({ name, path, text: new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes) });
            return true;
        },
        log: (message) => logs.push(message),
        ...options,
    };
    return { host, written, logs };
}
const settings = (over = {}) => ({ ...defaultOcrExportSettings(), outputFolder: '/out', ...over });
const contract = { id: 'a', name: '合同.png', lines: ['L1', '   ', 'L2'] };
describe('text builders', () => {
    it('drops blank lines and writes the exact text and Markdown', () => {
        expect(ocrLinesText(contract.lines)).toBe('L1\nL2');
        expect(ocrLinesMarkdown(contract.lines, contract.name)).toBe('# 合同\n\nL1\n\nL2\n');
        expect(ocrLinesMarkdown(['x'])).toBe('x\n');
        expect(ocrLinesMarkdown(['a'], 'scan.v2.jpg')).toBe('# scan.v2\n\na\n');
    });
});
describe('ocrFileBaseName', () => {
    it.each([
        ['imageName', '', '合同_识别文字'],
        ['sequence', 'ignored', '3_识别文字'],
        ['custom', '   ', '3_识别文字'],
        ['custom', '发票', '发票_ 3'],
        ['custom', ' 发票 ', '发票_ 3'],
        ['custom', '../x', 'x_ 3'],
        ['custom', 'a/b\\c', 'abc_ 3'],
        ['custom', '\u0001..', '3_识别文字'],
    ])('%s with prefix %j gives %s', (naming, customPrefix, expected) => {
        expect(ocrFileBaseName({ name: '合同.png' }, 3, { naming, customPrefix })).toBe(expected);
    });
});
describe('ocrOutputPath', () => {
    it.each([
        ['D:\\out', 'D:\\out\\合同_识别文字.txt'],
        ['/home/u/out', '/home/u/out/合同_识别文字.txt'],
        ['/home/u/out/', '/home/u/out/合同_识别文字.txt'],
        ['D:\\out\\', 'D:\\out\\合同_识别文字.txt'],
        ['out/', 'out/合同_识别文字.txt'],
        // A Linux folder whose name holds a backslash stays that folder.
        ['/home/u/a\\b', '/home/u/a\\b/合同_识别文字.txt'],
        ['/home/u/a\\', '/home/u/a\\/合同_识别文字.txt'],
        ['', '合同_识别文字.txt'],
    ])('%j', (folder, expected) => {
        expect(ocrOutputPath(folder, '合同_识别文字.txt')).toBe(expected);
    });
});
describe('exportOcrResults', () => {
    it('writes one text or Markdown file per image with exact bytes', async () => {
        for (const [format, expected] of [
            ['txt', 'L1\nL2'],
            ['md', '# 合同\n\nL1\n\nL2\n'],
        ]) {
            const { host, written } = fakeHost();
            const progress = [];
            const r = await exportOcrResults([contract], settings({ format }), host, (d, t) => progress.push([d, t]));
            expect(r).toEqual({ ok: true, canceled: false, success: 1, failed: 0, folder: undefined });
            expect(written).toEqual([{ name: `合同_识别文字.${format}`, path: `/out/合同_识别文字.${format}`, text: expected }]);
            expect(progress).toEqual([[1, 1]]);
        }
    });
    it('writes UTF-8 without a byte-order mark', async () => {
        let first;
        const { host } = fakeHost({
            write: async (bytes) => {
                first = bytes;
                return true;
            },
        });
        await exportOcrResults([{ id: 'x', name: 'x.png', lines: ['字'] }], settings(), host);
        expect([...(first ?? [])]).toEqual([0xe5, 0xad, 0x97]);
    });
    it('puts a blank after the line break before each item in one file', async () => {
        const items = [contract, { id: 'b', name: 'b.jpg', lines: ['x', 'y'] }];
        const cases = [
            ['txt', '', '合并识别文字.txt', '===== 合同.png =====\n L1\nL2\n\n===== b.jpg =====\n x\ny'],
            ['md', '', '合并识别文字.md', '# 合同\n\n L1\nL2\n\n# b\n\n x\ny'],
            ['txt', '发票', '发票.txt', null],
            ['md', '../发票', '发票.md', null],
        ];
        for (const [format, customPrefix, name, text] of cases) {
            const { host, written } = fakeHost();
            const r = await exportOcrResults(items, settings({ format, mergeMode: 'onefile', naming: 'custom', customPrefix }), host);
            expect(r).toMatchObject({ ok: true, success: 1, failed: 0 });
            expect(written.map((w) => w.path)).toEqual([`/out/${name}`]);
            if (text !== null)
                expect(written[0].text).toBe(text);
        }
    });
    it('numbers equal names within a run instead of overwriting', async () => {
        const { host, written } = fakeHost();
        const items = ['a.png', 'a.jpg', 'a.webp', 'b.png'].map((name, i) => ({ id: String(i), name, lines: ['t'] }));
        const r = await exportOcrResults(items, settings(), host);
        expect(r.success).toBe(4);
        expect(written.map((w) => w.name)).toEqual(['a_识别文字.txt', 'a_识别文字 (2).txt', 'a_识别文字 (3).txt', 'b_识别文字.txt']);
    });
    it('counts a failing file and goes on with the others', async () => {
        const { host, written, logs } = fakeHost({ failOn: (path) => path.includes('/2_') });
        const items = ['a', 'b', 'c'].map((name) => ({ id: name, name: `${name}.png`, lines: ['t'] }));
        const progress = [];
        const r = await exportOcrResults(items, settings({ naming: 'sequence' }), host, (d) => progress.push(d));
        expect(r).toMatchObject({ ok: true, success: 2, failed: 1 });
        expect(written.map((w) => w.name)).toEqual(['1_识别文字.txt', '3_识别文字.txt']);
        expect(logs).toEqual(['[OCR] 导出单图失败:']);
        expect(progress).toEqual([1, 2, 3]);
    });
    it('reports a failed single file as a failed export', async () => {
        const { host, logs } = fakeHost({ failOn: () => true });
        const r = await exportOcrResults([contract], settings({ mergeMode: 'onefile' }), host);
        expect(r).toEqual({ ok: false, canceled: false, success: 0, failed: 1 });
        expect(logs).toEqual(['[OCR] 批量导出失败:']);
    });
    it('asks for a folder only in the desktop app without a stored one', async () => {
        const answers = [
            ['/picked', { ok: true, canceled: false, folder: '/picked' }, ['/picked/合同_识别文字.txt']],
            [null, { ok: false, canceled: true }, []],
            [['/a', '/b'], { ok: false, canceled: true }, []],
            ['', { ok: false, canceled: true }, []],
            [new Error('no dialog'), { ok: false, canceled: true }, []],
        ];
        for (const [answer, expected, paths] of answers) {
            const { host, written } = fakeHost({ askFolder: async () => (answer instanceof Error ? Promise.reject(answer) : answer) });
            const r = await exportOcrResults([contract], settings({ outputFolder: '' }), host);
            expect(r).toMatchObject(expected);
            expect(written.map((w) => w.path)).toEqual(paths);
        }
        let asked = false;
        const stored = fakeHost({ askFolder: async () => ((asked = true), '/x') });
        const r = await exportOcrResults([contract], settings(), stored.host);
        expect(asked).toBe(false);
        expect(r.folder).toBeUndefined();
        const browser = fakeHost({ isNative: false, askFolder: async () => ((asked = true), '/x') });
        await exportOcrResults([contract], settings({ outputFolder: '' }), browser.host);
        expect(asked).toBe(false);
        expect(browser.written.map((w) => w.path)).toEqual(['合同_识别文字.txt']);
    });
    it('exports nothing without items', async () => {
        const { host, written } = fakeHost();
        expect(await exportOcrResults([], settings({ outputFolder: '' }), host)).toEqual({ ok: false, canceled: false, success: 0, failed: 0 });
        expect(written).toEqual([]);
    });
    it('hands DOCX items to the packer with headings only in one file', async () => {
        const calls = [];
        const { host, written } = fakeHost({
            buildDocx: async (items, headings) => {
                calls.push([items, headings]);
                return new Uint8Array([1]);
            },
        });
        await exportOcrResults([contract], settings({ format: 'docx' }), host);
        await exportOcrResults([contract], settings({ format: 'docx', mergeMode: 'onefile', naming: 'custom', customPrefix: '发票' }), host);
        expect(calls).toEqual([
            [[{ lines: contract.lines }], false],
            [[{ name: '合同.png', lines: contract.lines }], true],
        ]);
        expect(written.map((w) => w.name)).toEqual(['合同_识别文字.docx', '发票.docx']);
    });
});
describe('ocrExportSettingsRecord', () => {
    afterEach(() => setStorageArea(undefined));
    it('reads each stored field over its default', () => {
        const store = new Map();
        setStorageArea({ getItem: (k) => store.get(k) ?? null, setItem: (k, v) => void store.set(k, v), removeItem: (k) => void store.delete(k) });
        const cases = [
            [null, defaultOcrExportSettings()],
            ['not json', defaultOcrExportSettings()],
            ['[1]', defaultOcrExportSettings()],
            [
                JSON.stringify({ format: 'md', mergeMode: 'onefile', naming: 'custom', customPrefix: 'P', outputFolder: '/o' }),
                { format: 'md', mergeMode: 'onefile', naming: 'custom', customPrefix: 'P', outputFolder: '/o' },
            ],
            [JSON.stringify({ format: 'pdf', naming: 'custom', customPrefix: 5 }), { ...defaultOcrExportSettings(), naming: 'custom' }],
        ];
        for (const [stored, expected] of cases) {
            if (stored === null)
                store.delete('ocr_export_settings');
            else
                store.set('ocr_export_settings', stored);
            expect(ocrExportSettingsRecord.load()).toEqual(expected);
        }
        expect(resetKeys()).toContain('ocr_export_settings');
    });
});
