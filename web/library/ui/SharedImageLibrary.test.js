import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { act, cleanup, createEvent, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../../framework/memoryHost';
import { LibraryStore } from '../libraryStore';
import { RelayProvider, useRelay } from '../RelayProvider';
import { SharedImageProvider } from '../SharedImageProvider';
import { StashProvider, useStash } from '../StashProvider';
import { setThumbnailMaker } from '../thumbnails';
import { buildJpeg } from '../testing/jpegFixture';
import { CLEAR_QUESTIONS, SharedImageLibrary } from './SharedImageLibrary';
let host = null;
let store;
let urlCount = 0;
const { createObjectURL, revokeObjectURL } = URL;
beforeEach(() => {
    urlCount = 0;
    URL.createObjectURL = () => `blob:test-${++urlCount}`;
    URL.revokeObjectURL = () => undefined;
    const urls = { create: () => `blob:copy-${++urlCount}`, revoke: () => undefined };
    store = new LibraryStore({ urls, flushDelayMs: 0 });
    setThumbnailMaker(async () => null);
    // jsdom decodes no images: every picture "decodes" to 640×480 and gets no thumbnail.
    Object.defineProperty(HTMLImageElement.prototype, 'decode', { configurable: true, value: () => Promise.resolve() });
    vi.spyOn(HTMLImageElement.prototype, 'naturalWidth', 'get').mockReturnValue(640);
    vi.spyOn(HTMLImageElement.prototype, 'naturalHeight', 'get').mockReturnValue(480);
    vi.stubGlobal('createImageBitmap', async () => {
        throw new Error('no bitmaps in tests');
    });
});
afterEach(() => {
    cleanup();
    host?.uninstall();
    host = null;
    setThumbnailMaker(null);
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    delete HTMLImageElement.prototype.decode;
    vi.useRealTimers();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
});
/** A stand-in page: registers its relay and stash functions like a mounted tool page. */
function Page({ relayFn = null, counts = { origin: 0, relay: 0 }, stashFn = null, stashHint }) {
    const { registerRelay } = useRelay();
    const { registerStash } = useStash();
    useEffect(() => registerRelay(relayFn, counts), [registerRelay, relayFn, counts]);
    useEffect(() => registerStash(stashFn, stashHint), [registerStash, stashFn, stashHint]);
    return null;
}
function renderStrip(page = {}, extra) {
    return render(_jsx(SharedImageProvider, { store: store, children: _jsx(StashProvider, { children: _jsxs(RelayProvider, { children: [_jsx(Page, { ...page }), extra, _jsx(SharedImageLibrary, {})] }) }) }));
}
const img = (id, extra = {}) => ({
    id,
    name: `${id}.jpg`,
    objectUrl: `blob:${id}`,
    size: 10,
    width: 40,
    height: 30,
    mimeType: 'image/jpeg',
    sourceBlob: new Blob([id]),
    ...extra,
});
const thumbs = () => [...document.querySelectorAll('.shared-image-thumb')];
const thumbSummary = () => thumbs().map((t) => [t.title.split('\n')[0], t.querySelector('.shared-image-badge')?.textContent ?? '']);
const strip = () => document.querySelector('.shared-library');
const hintText = () => document.querySelector('.hint-toast')?.textContent ?? null;
describe('SharedImageLibrary', () => {
    it.each([
        ['origin', '清空', true],
        ['origin', '清空', false],
        ['relay', '清空接力库', true],
    ])('clearing the %s library with %s asks its question (answer %s)', async (library, button, answer) => {
        host = new MemoryHost().install();
        host.dialogAnswers.push(answer);
        store.addImages([img('a')]);
        store.upsertRelayImages([img('r', { library: 'relay', relayFrom: 'a' })]);
        renderStrip();
        if (library === 'relay')
            fireEvent.click(screen.getByRole('tab', { name: /接力库/ }));
        await act(async () => fireEvent.click(screen.getByRole('button', { name: button })));
        const ask = host.calls.find((c) => c.command === 'plugin:dialog|confirm');
        expect(ask.args).toMatchObject({ message: CLEAR_QUESTIONS[library], title: 'Velmora', kind: 'warning' });
        expect(CLEAR_QUESTIONS.origin).toBe('确定要清空「源图库」吗？接力库不受影响。此操作将影响所有功能模块。');
        const left = store.images.map((i) => i.id);
        expect(left).toEqual(answer ? (library === 'origin' ? ['r'] : ['a']) : ['a', 'r']);
    });
    it('Ctrl+C then Ctrl+V twice over the strip adds 副本 and 副本2 after the original', () => {
        store.addImages([img('a'), img('b')]);
        renderStrip();
        fireEvent.mouseEnter(strip());
        const press = (key) => fireEvent.keyDown(document.body, { key, ctrlKey: true });
        expect(press('c')).toBe(false);
        expect(hintText()).toBe('已复制这张图 · 按 Ctrl+V 粘贴一份');
        press('v');
        press('v');
        expect(thumbSummary()).toEqual([
            ['a.jpg', ''],
            ['a.jpg', '副本2'],
            ['a.jpg', '副本'],
            ['b.jpg', ''],
        ]);
        expect(hintText()).toBe('已复制一份');
    });
    it('leaves Ctrl+C in a text field and shortcuts away from the strip to the page', () => {
        store.addImages([img('a')]);
        renderStrip({}, _jsx("input", { "aria-label": "page field" }));
        const field = screen.getByLabelText('page field');
        fireEvent.mouseEnter(strip());
        expect(fireEvent.keyDown(field, { key: 'c', ctrlKey: true })).toBe(true);
        fireEvent.mouseLeave(strip());
        expect(fireEvent.keyDown(document.body, { key: 'v', ctrlKey: true })).toBe(true);
        expect(store.images).toHaveLength(1);
    });
    describe('dropping onto the row', () => {
        beforeEach(() => {
            vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
                left: 0, top: 500, width: 400, height: 90, right: 400, bottom: 590, x: 0, y: 500, toJSON: () => ({}),
            });
        });
        // jsdom has no DragEvent, so the pointer position is put on the plain event.
        const dragAt = (el, type, dataTransfer, clientX) => {
            const ev = createEvent[type](el, { dataTransfer });
            Object.defineProperty(ev, 'clientX', { value: clientX });
            fireEvent(el, ev);
        };
        const thumbDrag = (id) => ({
            types: ['application/json'],
            getData: (t) => (t === 'application/json' ? JSON.stringify({ imageId: id }) : ''),
            files: [],
            dropEffect: 'none',
        });
        it.each([
            ['left', 100, 'a copy right after the original and the left half lit', ['a', 'copy', 'b']],
            ['right', 300, 'nothing', ['a', 'b']],
        ])('a thumbnail dropped on the %s half (x %d) adds %s', (_side, x, _what, expected) => {
            store.addImages([img('a'), img('b')]);
            renderStrip();
            const row = document.querySelector('.library-row');
            dragAt(row, 'dragOver', thumbDrag('a'), x);
            const lit = document.querySelector('.mask-half.lit')?.textContent;
            expect(lit).toBe(x < 200 ? '松开即可复制一份' : '松开即取消复制');
            dragAt(row, 'drop', thumbDrag('a'), x);
            expect(store.images.map((i) => (i.copyRootId ? 'copy' : i.id))).toEqual(expected);
            expect(document.querySelector('.library-drop-mask')).toBeNull();
        });
        it('dropping three files of which one is text imports two', async () => {
            vi.spyOn(console, 'warn').mockImplementation(() => undefined);
            renderStrip();
            const zone = document.querySelector('.library-drop-zone');
            const files = [
                new File([buildJpeg()], 'a.jpg', { type: 'image/jpeg' }),
                new File(['x'], 'b.txt', { type: 'text/plain' }),
                new File([buildJpeg()], 'c.jpg', { type: 'image/jpeg', lastModified: 2 }),
            ];
            fireEvent.dragOver(zone, { dataTransfer: { types: ['Files'], files: [], getData: () => '' } });
            expect(document.querySelector('.library-drop-mask')?.textContent).toBe('松开即可导入图片');
            await act(async () => {
                fireEvent.drop(zone, { dataTransfer: { types: ['Files'], files, getData: () => '' } });
            });
            expect(thumbSummary().map(([n]) => n)).toEqual(['a.jpg', 'c.jpg']);
        });
    });
    it('选择文件夹 imports the images of the folder and shows their size in the tooltip', async () => {
        host = new MemoryHost().install();
        host.writeFile('/home/u/pics/A.JPG', buildJpeg({ width: 640, height: 480 }));
        host.writeFile('/home/u/pics/b.txt', 'text');
        host.writeFile('/home/u/pics/sub/c.png', 'png');
        host.dialogAnswers.push('/home/u/pics');
        renderStrip();
        await act(async () => fireEvent.click(screen.getByRole('button', { name: '选择文件夹' })));
        await waitFor(() => expect(thumbs().map((t) => t.title.split('\n').slice(0, 3))).toEqual([['A.JPG', '640×480', '✓ 已选中']]));
        const open = host.calls.find((c) => c.command === 'plugin:dialog|open');
        expect(open.args.options).toMatchObject({ directory: true, multiple: false, title: '选择文件夹' });
    });
    it('选择图片 asks with the image filter and imports a single path answer', async () => {
        host = new MemoryHost().install();
        host.writeFile('/p/x.webp', new Uint8Array(30));
        host.dialogAnswers.push('/p/x.webp');
        renderStrip();
        await act(async () => fireEvent.click(screen.getByRole('button', { name: '选择图片' })));
        const open = host.calls.find((c) => c.command === 'plugin:dialog|open');
        expect(open.args.options).toEqual({
            multiple: true,
            title: '选择图片',
            filters: [{ name: '图片', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp'] }],
        });
        expect(store.images.map((i) => [i.name, i.mimeType])).toEqual([['x.webp', 'image/webp']]);
    });
    describe('batch relay', () => {
        it('shows progress, then the done state, and returns to ready when the page changes', async () => {
            store.addImages([img('a'), img('b')]);
            let finish;
            const relayA = (_lib, onProgress) => {
                onProgress(0, 2);
                onProgress(1, 2);
                return new Promise((r) => (finish = r));
            };
            const counts = { origin: 2, relay: 0 };
            const view = renderStrip({ relayFn: relayA, counts });
            const button = screen.getByRole('button', { name: '批量接力 2 张' });
            expect(button.title).toBe('按当前设置把源图库这一批处理一遍，结果直接进接力库（不写磁盘）');
            expect(screen.getByRole('img', { name: '有内容待接力' })).toBeTruthy();
            await act(async () => fireEvent.click(button));
            expect(button.textContent).toBe('批量接力中 1/2');
            await act(async () => finish(2));
            expect(button.textContent).toBe('已批量接力 2 张 ✓');
            expect(button.disabled).toBe(true);
            expect(screen.queryByRole('img', { name: '有内容待接力' })).toBeNull();
            const relayB = async () => 0;
            view.rerender(_jsx(SharedImageProvider, { store: store, children: _jsx(StashProvider, { children: _jsxs(RelayProvider, { children: [_jsx(Page, { relayFn: relayB, counts: counts }), _jsx(SharedImageLibrary, {})] }) }) }));
            expect(screen.getByRole('button', { name: '批量接力 2 张' })).toBeTruthy();
        });
        it('a relay that produced nothing says so and stays ready', async () => {
            store.addImages([img('a')]);
            renderStrip({ relayFn: async () => 0, counts: { origin: 1, relay: 0 } });
            await act(async () => fireEvent.click(screen.getByRole('button', { name: '批量接力 1 张' })));
            expect(hintText()).toBe('这一批没有可接力的图');
            expect(screen.getByRole('button', { name: '批量接力 1 张' })).toBeTruthy();
        });
        it('the empty relay library relays the origin library into it', async () => {
            store.addImages([img('a')]);
            const fn = vi.fn(async (library) => {
                store.upsertRelayImages([img('r', { library: 'relay', relayFrom: 'a' })]);
                return library === 'origin' ? 1 : 0;
            });
            renderStrip({ relayFn: fn, counts: { origin: 1, relay: 0 } });
            fireEvent.click(screen.getByRole('tab', { name: /接力库/ }));
            expect(screen.getByText('有可处理的内容，点一下就能按当前设置处理进来')).toBeTruthy();
            await act(async () => fireEvent.click(screen.getByRole('button', { name: '批量接力 1 张' })));
            expect(fn.mock.calls[0][0]).toBe('origin');
            expect(thumbSummary()).toEqual([['r.jpg', '']]);
        });
    });
    describe('single relay', () => {
        it('without a stash function shows the page hint', () => {
            store.addImages([img('a')]);
            renderStrip({ stashHint: '画布还是空的，先加点内容再接力' });
            fireEvent.click(screen.getByRole('button', { name: '单张接力' }));
            expect(hintText()).toBe('画布还是空的，先加点内容再接力');
        });
        it('on a selected stash result offers to update it or save a new one', async () => {
            store.addImages([img('s', { stashed: true })]);
            const fn = vi.fn(async () => 'ok');
            renderStrip({ stashFn: fn });
            fireEvent.click(screen.getByRole('button', { name: '单张接力' }));
            const bubble = document.querySelector('.library-stash-bubble');
            await act(async () => fireEvent.click(within(bubble).getByText('更新这张接力')));
            expect(fn).toHaveBeenCalledWith({ mode: 'replace', replaceId: 's' });
            expect(hintText()).toBe('已更新这张接力图');
            expect(document.querySelector('.library-stash-bubble')).toBeNull();
        });
        it.each([
            ['empty', '当前功能页还没有图片，先导入一张'],
            ['error', '接力失败，请重试'],
            ['ok', '已接力 · 切到其他功能页可直接选它继续改'],
        ])('answers %s with its hint', async (answer, text) => {
            store.addImages([img('a')]);
            renderStrip({ stashFn: async () => answer });
            await act(async () => fireEvent.click(screen.getByRole('button', { name: '单张接力' })));
            expect(hintText()).toBe(text);
        });
    });
    it('a thumbnail shows its badge, copy button once loaded, and deselects on a second click', async () => {
        store.addImages([img('a', { stashed: true, copyIndex: 3, copyRootId: 'x' })]);
        renderStrip();
        const thumb = thumbs()[0];
        expect(thumb.querySelector('.shared-image-badge')?.textContent).toBe('接力·副本3');
        expect(thumb.querySelector('.shared-image-copy')).toBeNull();
        // The thumbnail is made off the render; the picture shows once it is.
        const picture = await waitFor(() => {
            const el = thumb.querySelector('img');
            if (!el)
                throw new Error('no picture yet');
            return el;
        });
        fireEvent.load(picture);
        const copy = thumb.querySelector('.shared-image-copy');
        expect(copy.className).toContain('centred');
        expect(thumb.title).toBe('a.jpg\n40×30\n✓ 已选中\n拖拽到拼图格子中使用\n拖回图库内：左半 = 复制一份，右半 = 取消\n拖到左右箭头 = 复制一份');
        await act(async () => fireEvent.click(thumb));
        expect(store.selectedImageId).toBeNull();
    });
});
