import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { downloadReply, MemoryHost } from '../../framework/memoryHost';
import { modelRegistry } from '../registry';
import { resetModelFilesForTests, sha256Hex } from '../modelFiles';
import { resetModelStatusForTests, setModelStatus } from '../modelStatus';
import { ModelManagerModal } from './ModelManagerModal';
const DIR = '/home/user/.local/share/com.velmora.desk/models';
const PRIMARY = 'https://primary.test/models/';
const contentOf = (id) => new TextEncoder().encode(`${id}#`.repeat(3));
const entry = (id) => modelRegistry.find((e) => e.id === id);
let host;
let confirms;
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
    host.on('delete_model_file', (a) => host.files.delete(`${DIR}/${String(a.fileName)}`));
    host.on('open_model_folder', () => true);
    confirms = [];
    host.on('plugin:dialog|confirm', (a) => {
        confirms.push({ message: String(a.message), kind: a.kind, title: a.title });
        return true;
    });
});
afterEach(() => {
    cleanup();
    host.uninstall();
    vi.unstubAllGlobals();
});
const row = (container, title) => [...container.querySelectorAll('.mm-group')].find((g) => g.querySelector('.mm-group-title')?.textContent === title);
const badge = (container, title) => row(container, title).querySelector('.mm-badge')?.textContent;
const buttons = (container, title) => [...row(container, title).querySelectorAll('.mm-action button')].map((b) => b.textContent?.trim());
function place(...ids) {
    for (const id of ids)
        host.writeFile(`${DIR}/${entry(id).file}`, contentOf(id));
}
describe('ModelManagerModal', () => {
    it('draws nothing while closed', () => {
        const { container } = render(_jsx(ModelManagerModal, { isOpen: false, onClose: vi.fn() }));
        expect(container.innerHTML).toBe('');
    });
    it('shows presence per group, the folder and the storage totals', async () => {
        place('docalign_lcnet100', 'ppocrv5_mobile_det', 'lama_remove');
        const { container } = render(_jsx(ModelManagerModal, { isOpen: true, onClose: vi.fn() }));
        await waitFor(() => expect(badge(container, 'AI 消除')).toBe('已安装'));
        expect(badge(container, 'OCR 文字识别')).toBe('部分已下载');
        expect(buttons(container, 'OCR 文字识别')).toEqual(['下载']);
        expect(badge(container, '图片矫正（内置）')).toBe('内置 · 就绪');
        expect(buttons(container, '图片矫正（内置）')).toEqual([]);
        expect(badge(container, '无损放大')).toBe('未下载');
        expect(buttons(container, 'AI 消除')).toEqual(['删除']);
        await waitFor(() => expect(container.querySelector('.mm-dir')?.textContent).toBe(DIR));
        const used = ['docalign_lcnet100', 'ppocrv5_mobile_det', 'lama_remove'].reduce((s, id) => s + contentOf(id).length, 0);
        expect(container.querySelector('.mm-storage')?.textContent).toBe(`已占用 ${(used / 1_048_576).toFixed(1)} MB可下载 0.0 MB`);
    });
    it('downloads only what the OCR set lacks, and checks presence again afterwards', async () => {
        place('ppocrv5_mobile_det');
        const asked = [];
        host.on('download_file', async (a) => {
            asked.push(String(a.url));
            const e = modelRegistry.find((m) => PRIMARY + m.file === a.url);
            host.writeFile(String(a.destPath), contentOf(e.id));
            return downloadReply(a, contentOf(e.id));
        });
        const { container } = render(_jsx(ModelManagerModal, { isOpen: true, onClose: vi.fn() }));
        await waitFor(() => expect(badge(container, 'OCR 文字识别')).toBe('部分已下载'));
        fireEvent.click(row(container, 'OCR 文字识别').querySelector('button'));
        await waitFor(() => expect(badge(container, 'OCR 文字识别')).toBe('已安装'));
        expect(asked).toEqual([PRIMARY + entry('ppocrv5_mobile_rec').file, PRIMARY + entry('ppocrv5_dict').file]);
        expect(confirms).toEqual([]);
    });
    it('shows the first failure of a group download, then the row again', async () => {
        host.on('download_file', async (a) => {
            if (String(a.url).includes('anime'))
                throw '下载失败，HTTP 状态码 503';
            const e = modelRegistry.find((m) => PRIMARY + m.file === a.url);
            host.writeFile(String(a.destPath), contentOf(e.id));
            return downloadReply(a, contentOf(e.id));
        });
        const { container } = render(_jsx(ModelManagerModal, { isOpen: true, onClose: vi.fn() }));
        await waitFor(() => expect(buttons(container, '无损放大')).toEqual(['下载']));
        fireEvent.click(row(container, '无损放大').querySelector('button'));
        await waitFor(() => expect(confirms).toEqual([{ message: '模型下载失败：下载失败，HTTP 状态码 503', title: '模型管理', kind: 'error' }]));
        await waitFor(() => expect(badge(container, '无损放大')).toBe('部分已下载'));
        expect(buttons(container, '无损放大')).toEqual(['下载']);
    });
    it('asks before deleting with the size it frees, and ends with 未下载', async () => {
        place('realesr_general_x4v3', 'realesr_anime_6b_x4');
        const second = render(_jsx(ModelManagerModal, { isOpen: true, onClose: vi.fn() }));
        await waitFor(() => expect(buttons(second.container, '无损放大')).toEqual(['删除']));
        fireEvent.click(row(second.container, '无损放大').querySelector('button'));
        await waitFor(() => expect(badge(second.container, '无损放大')).toBe('未下载'));
        const bytes = contentOf('realesr_general_x4v3').length + contentOf('realesr_anime_6b_x4').length;
        expect(confirms).toEqual([
            {
                message: `确定删除「无损放大」的模型文件吗？将释放约 ${(bytes / 1_048_576).toFixed(1)} MB 磁盘空间，删除后需重新下载才能使用。`,
                title: '模型管理',
                kind: 'warning',
            },
        ]);
        expect([...host.files.keys()].filter((p) => p.startsWith(DIR))).toEqual([]);
    });
    it('shows a download started elsewhere without re-checking presence, and Escape closes', async () => {
        const onClose = vi.fn();
        const { container } = render(_jsx(ModelManagerModal, { isOpen: true, onClose: onClose }));
        await waitFor(() => expect(badge(container, 'OCR 文字识别')).toBe('未下载'));
        const stats = () => host.calls.filter((c) => c.command === 'get_file_stats').length;
        const before = stats();
        act(() => setModelStatus({ model: 'ocr-batch', received: 50, total: 200, done: false }));
        expect(row(container, 'OCR 文字识别').querySelector('.mm-progress')?.textContent).toBe('25%');
        place('ppocrv5_mobile_det', 'ppocrv5_mobile_rec', 'ppocrv5_dict');
        act(() => setModelStatus(null));
        expect(badge(container, 'OCR 文字识别')).toBe('未下载');
        expect(stats()).toBe(before);
        fireEvent.keyDown(window, { key: 'Escape' });
        expect(onClose).toHaveBeenCalledTimes(1);
    });
});
