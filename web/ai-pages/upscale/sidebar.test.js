import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LibraryStore, SharedImageProvider } from '../../library';
import { ProcessingSidebar } from '../../export';
import { upscalePage } from './pageEntry';
import { UpscaleProvider, useUpscaleContext } from './ui/UpscaleProvider';
const photo = (id) => ({ id, name: `${id}.jpg`, objectUrl: '', size: 1, width: 40, height: 30, mimeType: 'image/jpeg' });
const NO_STATS = { total: 0, completed: 0, processing: 0, failed: 0 };
function Cached({ on }) {
    const { setPreviewCached } = useUpscaleContext();
    useEffect(() => setPreviewCached(on), [on, setPreviewCached]);
    return null;
}
function mount(ids, cached = false) {
    const store = new LibraryStore();
    store.addImages(ids.map(photo));
    if (ids.length > 0)
        store.setSelectedImageId(ids[0]);
    const handles = { upscale: { current: null } };
    render(_jsx(SharedImageProvider, { store: store, children: _jsxs(UpscaleProvider, { children: [_jsx(Cached, { on: cached }), _jsx(ProcessingSidebar, { currentPage: "upscale", mainSubMode: "adjust", stats: NO_STATS, handles: handles, Buttons: upscalePage.Sidebar })] }) }));
    return handles;
}
const shown = () => screen.getAllByRole('button').map((b) => [b.textContent, b.getAttribute('title'), !b.disabled]);
describe('the upscale page’s sidebar buttons', () => {
    beforeEach(() => localStorage.clear());
    afterEach(() => cleanup());
    it.each([
        [
            'before a result',
            ['a', 'b', 'c'],
            false,
            [
                ['放大并导出图片', '尚未放大：将先放大当前图片，再按导出设置保存', true],
                ['批量放大并导出', '把图片库里所有图（3 张）一次性放大并导出', true],
            ],
        ],
        [
            'with a result for the selected image',
            ['a', 'b'],
            true,
            [
                ['导出当前放大图片', '当前图已放大过：直接保存结果，不用重新放大', true],
                ['批量放大并导出', '把图片库里所有图（2 张）一次性放大并导出', true],
            ],
        ],
        [
            'with an empty library',
            [],
            false,
            [
                ['放大并导出图片', '图片库里还没有图片', false],
                ['批量放大并导出', '图片库里没有可放大的图', false],
            ],
        ],
    ])('%s', async (_name, ids, cached, want) => {
        mount(ids, cached);
        await vi.waitFor(() => expect(shown()).toEqual(want));
    });
    const batch = (r) => ({ startBatchProcessing: async () => r });
    it.each([
        ['a written single export', '放大并导出图片', { exportCurrentImage: async () => true }, '已导出 1 张'],
        ['a cancelled single export', '放大并导出图片', { exportCurrentImage: async () => false }, null],
        ['a failing single export', '放大并导出图片', { exportCurrentImage: () => Promise.reject(new Error('x')) }, '导出失败'],
        ['a batch with a failure', '批量放大并导出', batch({ total: 3, success: 2, failed: 1, canceled: 0 }), '2 张成功、1 张失败'],
        ['a whole batch', '批量放大并导出', batch({ total: 3, success: 3, failed: 0, canceled: 0 }), '已放大 3 张'],
        ['a cancelled batch', '批量放大并导出', batch({ total: 0, success: 0, failed: 0, canceled: 3 }), null],
        ['a failing batch', '批量放大并导出', { startBatchProcessing: () => Promise.reject(new Error('x')) }, '批量失败'],
    ])('%s leaves its note', async (_name, label, handle, note) => {
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        const handles = mount(['a', 'b', 'c']);
        handles.upscale.current = handle;
        await act(async () => fireEvent.click(screen.getByRole('button', { name: label })));
        await vi.waitFor(() => expect(screen.getAllByRole('button').every((b) => !b.disabled)).toBe(true));
        expect(screen.queryByRole('status')?.textContent?.replace(/^✓ /, '') ?? null).toBe(note);
    });
});
