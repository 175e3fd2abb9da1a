import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useExifContext, ExifProvider } from '../adjust/exif';
import { CollageProvider, useCollageContext } from '../collage';
import { applyTemplateState } from '../collage';
import { installWatermarkStandIn } from '../common/sidebarStandIn';
import { LibraryStore, SharedImageProvider } from '../library';
import { ProcessingSidebar } from '../export';
import { createPageHandles, entryOf } from './registry';
// No object URL: the EXIF context then reads no bytes (jsdom has no blob: fetch).
// Whether the app runs under WebDriver, as the host would report it.
const automation = vi.hoisted(() => ({ on: false }));
vi.mock('../framework/automation', async (actual) => ({
    ...(await actual()),
    underAutomation: () => automation.on,
}));
const photo = (id) => ({ id, name: `${id}.jpg`, objectUrl: '', size: 1, width: 40, height: 30, mimeType: 'image/jpeg' });
const NO_STATS = { total: 0, completed: 0, processing: 0, failed: 0 };
/** Puts the page contexts into the state a test asks for, as the pages would. */
function PageStateProbe({ state }) {
    const exif = useExifContext();
    const collage = useCollageContext();
    useEffect(() => {
        for (const [id, edits] of Object.entries(state.edits ?? {}))
            exif.replaceEditsOf([id], edits);
        if (state.collage)
            collage.update(state.collage);
        // Once, with the contexts as they were mounted.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, []);
    const { selectedImageId, removeAll, setRemoveAll } = exif;
    useEffect(() => {
        if (!removeAll && state.clearAll?.includes(selectedImageId ?? ''))
            setRemoveAll(true);
    }, [removeAll, selectedImageId, setRemoveAll, state.clearAll]);
    return null;
}
/** The sidebar as the shell draws it for the page on show, with the buttons of that page's entry. */
function Sidebar({ shown, handles }) {
    return _jsx(ProcessingSidebar, { currentPage: shown.page, mainSubMode: shown.mainSubMode, stats: shown.stats, handles: handles, Buttons: entryOf(shown.page, shown.tab)?.Sidebar });
}
/** A handle with only the calls a test gives it, where the page's own would be. */
function fill(ref, handle) {
    ref.current = handle;
}
function mount(state, props = {}, options = {}) {
    const store = new LibraryStore();
    store.addImages([photo('a'), photo('b'), photo('c')]);
    if (options.relay)
        store.upsertRelayImages(options.relay.map((id) => ({ ...photo(id), library: 'relay' })));
    store.setSelectedImageId(options.selected ?? 'a');
    const handles = createPageHandles();
    const all = { page: 'main', tab: 'modify', mainSubMode: 'exif', stats: NO_STATS, ...props };
    const view = render(_jsx(SharedImageProvider, { store: store, children: _jsx(ExifProvider, { children: _jsxs(CollageProvider, { children: [_jsx(PageStateProbe, { state: state }), _jsx(Sidebar, { shown: all, handles: handles })] }) }) }));
    return { ...view, handles, props: all };
}
const buttons = () => screen.getAllByRole('button').map((b) => ({ label: b.textContent, title: b.getAttribute('title'), enabled: !b.disabled }));
const collageImage = (id, cellId) => ({ id, name: `${id}.jpg`, url: `blob:${id}`, cellId, x: 0, y: 0, width: 60, height: 40 });
describe('the processing sidebar', { timeout: 20_000 }, () => {
    beforeEach(() => localStorage.clear());
    afterEach(() => {
        cleanup();
        vi.useRealTimers();
    });
    describe('EXIF buttons follow the edits of the library on show', () => {
        const NONE_CURRENT = '当前图片没有任何 EXIF 修改';
        const NONE_ALL = '还没有带 EXIF 修改的图';
        const CURRENT = '将当前图片的 EXIF 修改写入并另存为新文件';
        it.each([
            ['no edits anywhere', {}, {}, [false, NONE_CURRENT], [false, NONE_ALL]],
            ['the selected image and one more edited', { edits: { a: { artist: 'x' }, c: { copyright: 'y' } } }, {}, [true, CURRENT], [true, '把所有带 EXIF 修改的图（2 张）一次性写入']],
            ['only another image edited', { edits: { b: { artist: 'x' } } }, {}, [false, NONE_CURRENT], [true, '把所有带 EXIF 修改的图（1 张）一次性写入']],
            ['the selected image marked only for clearing', { clearAll: ['a'] }, {}, [true, CURRENT], [true, '把所有带 EXIF 修改的图（1 张）一次性写入']],
            ['an edited image of a library not on show is not counted', { edits: { r: { artist: 'x' } } }, { relay: ['r'] }, [false, NONE_CURRENT], [false, NONE_ALL]],
            ['an edit set back to nothing is no edit', { edits: { a: {} } }, {}, [false, NONE_CURRENT], [false, NONE_ALL]],
        ])('%s', async (_label, state, options, [currentOn, currentTitle], [allOn, allTitle]) => {
            mount(state, {}, options);
            const current = await screen.findByRole('button', { name: '写入当前图片' });
            const all = screen.getByRole('button', { name: '批量写入图片' });
            await vi.waitFor(() => expect([!current.disabled, current.title]).toEqual([currentOn, currentTitle]));
            await vi.waitFor(() => expect([!all.disabled, all.title]).toEqual([allOn, allTitle]));
        });
        it('shows the main buttons when the remembered sub-mode is EXIF but the watermark tab shows', () => {
            mount({ edits: { a: { artist: 'x' } } }, { tab: 'watermark' });
            expect(buttons().map((b) => b.label)).toEqual(['导出当前图片', '批量处理图片']);
        });
        it('a batch write shows its progress on the button, then its note for four seconds', async () => {
            let finish;
            let progress;
            const view = mount({ edits: { a: { artist: 'x' }, b: { artist: 'y' } } });
            fill(view.handles.exif, {
                startBatchProcessing: ((p) => {
                    progress = p;
                    return new Promise((resolve) => (finish = resolve));
                }),
            });
            const all = screen.getByRole('button', { name: '批量写入图片' });
            await vi.waitFor(() => expect(all.disabled).toBe(false));
            vi.useFakeTimers();
            fireEvent.click(all);
            act(() => progress(1, 2));
            expect(buttons().map((b) => [b.label, b.enabled])).toEqual([
                ['写入当前图片', false],
                ['写入中 1/2', false],
            ]);
            await act(async () => finish({ total: 2, success: 1, failed: 1, canceled: 0 }));
            expect(screen.getByRole('status').textContent).toBe('1 张成功、1 张失败');
            act(() => vi.advanceTimersByTime(3_999));
            expect(screen.getByRole('status').textContent).toBe('1 张成功、1 张失败');
            act(() => vi.advanceTimersByTime(1));
            expect(screen.queryByRole('status')).toBeNull();
        });
        it('the shell counts take the badge over from a note', async () => {
            const view = mount({ edits: { a: { artist: 'x' } } });
            fill(view.handles.exif, { exportCurrentImage: async () => true });
            const current = screen.getByRole('button', { name: '写入当前图片' });
            await vi.waitFor(() => expect(current.disabled).toBe(false));
            fireEvent.click(current);
            await screen.findByText('已写入 1 张');
            view.rerender(_jsx(SharedImageProvider, { store: new LibraryStore(), children: _jsx(ExifProvider, { children: _jsx(CollageProvider, { children: _jsx(Sidebar, { shown: { ...view.props, stats: { total: 3, completed: 1, processing: 1, failed: 0 } }, handles: view.handles }) }) }) }));
            expect(screen.getByRole('status').textContent).toBe('正在处理 2/3');
        });
    });
    describe('the automation stand-in for the watermark page', () => {
        afterEach(() => {
            automation.on = false;
        });
        // The page writes its handle after the stand-in is installed, as an import makes it do.
        it.each([
            ['under automation the stand-in answers until it is removed', true, ['stand-in export', 'stand-in batch', 'page export']],
            ['in a normal run the page answers', false, ['page export', 'page batch', 'page export']],
        ])('%s', (_label, on, expected) => {
            automation.on = on;
            const calls = [];
            const view = mount({}, { tab: 'watermark' });
            const uninstall = installWatermarkStandIn({ exportCurrentImage: () => calls.push('stand-in export'), startBatchProcessing: () => calls.push('stand-in batch') });
            const page = { exportCurrentImage: () => calls.push('page export'), startBatchProcessing: () => calls.push('page batch') };
            fill(view.handles.watermark, page);
            fireEvent.click(screen.getByRole('button', { name: '导出当前图片' }));
            fireEvent.click(screen.getByRole('button', { name: '批量处理图片' }));
            uninstall();
            fireEvent.click(screen.getByRole('button', { name: '导出当前图片' }));
            expect(calls).toEqual(expected);
            expect(view.handles.watermark.current).toBe(page);
        });
    });
    describe('the collage button follows the collage page', () => {
        const inCells = (s) => ({ ...applyTemplateState(s, 'split-2x3'), images: [] });
        it.each([
            ['a collage with no pictures', (s) => s, '导出拼图', '请先把图片添加到画布'],
            ['a collage with a picture', (s) => ({ ...s, images: [collageImage('p', 'cell-1')] }), '导出拼图', '导出拼图（把所有图合成为一张）'],
            ['a split with no picture', inCells, '导出分图(0)', '请先把图片添加到画布'],
            ['a 2 × 3 split of a picture', (s) => ({ ...inCells(s), images: [collageImage('p')] }), '导出分图(6)', '按当前模板把这张图拆成 6 张分别导出'],
            ['a 2 × 2 split of a picture', (s) => ({ ...applyTemplateState(s, 'split-2x2'), images: [collageImage('p')] }), '导出分图(4)', '按当前模板把这张图拆成 4 张分别导出'],
        ])('%s', async (_label, collage, label, title) => {
            mount({ collage }, { page: 'collage' });
            await vi.waitFor(() => expect(buttons()).toEqual([{ label, title, enabled: true }]));
        });
    });
});
