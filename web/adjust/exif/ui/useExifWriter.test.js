import { jsx as _jsx } from "react/jsx-runtime";
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../../../framework/memoryHost';
import { defaultExportSettings, LibraryStore, SharedImageProvider } from '../../../library';
import { MAKER_NOTE_MOVED, readExifFields } from '../engine/exifService';
import { ExifProvider, useExifContext } from '../ExifProvider';
import { asc, buildJpeg, jpegWithTiff, richTiff, tiffWithAbsoluteNote } from '../testing/fixtures';
import { useExifWriter } from './useExifWriter';
const image = (id, path) => ({
    id,
    name: path.split('/').pop(),
    path,
    objectUrl: `blob:${id}`,
    size: 10,
    width: 16,
    height: 8,
    mimeType: 'image/jpeg',
});
describe('batch writes of the EXIF page', () => {
    let host;
    beforeEach(() => {
        host = new MemoryHost().install();
        host.writeFile('/a/IMG_1.jpg', buildJpeg({ tiff: richTiff('II') }));
        host.writeFile('/b/IMG_1.jpg', buildJpeg({ tiff: richTiff('MM') }));
        vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    });
    afterEach(() => {
        host.uninstall();
        vi.restoreAllMocks();
    });
    function setup(settings) {
        const store = new LibraryStore({ urls: { create: () => 'blob:new', revoke: () => undefined } });
        store.addImages([image('a', '/a/IMG_1.jpg'), image('b', '/b/IMG_1.jpg')]);
        const toast = vi.fn();
        const report = vi.fn();
        const wrapper = ({ children }) => (_jsx(SharedImageProvider, { store: store, children: _jsx(ExifProvider, { children: children }) }));
        const hook = renderHook(() => ({ ctx: useExifContext(), writer: useExifWriter({ ...defaultExportSettings, ...settings }, report, toast) }), {
            wrapper,
        });
        const select = async (id) => {
            act(() => store.setSelectedImageId(id));
            await waitFor(() => expect(hook.result.current.ctx.loading).toBe(false));
        };
        return { hook, select, toast, report, store };
    }
    it('numbers two same-named photos from two folders instead of writing one over the other', async () => {
        const { hook, select } = setup({ outputFolder: '/out/' });
        await select('a');
        act(() => hook.result.current.ctx.setEditField('artist', '张三'));
        await select('b');
        act(() => hook.result.current.ctx.setEditField('artist', '李四'));
        const result = await act(() => hook.result.current.writer.startBatchProcessing());
        expect(result).toEqual({ success: 2, failed: 0, total: 2, canceled: 0 });
        expect(readExifFields(host.files.get('/out/IMG_1_exif.jpg').bytes).artist).toBe('张三');
        expect(readExifFields(host.files.get('/out/IMG_1_exif_01.jpg').bytes).artist).toBe('李四');
    });
    it('a clear-all mark alone counts 1 and takes the image into the batch', async () => {
        const { hook, select } = setup({ outputFolder: '/out' });
        await select('b');
        act(() => hook.result.current.ctx.setRemoveAll(true));
        expect(hook.result.current.ctx.allModifiedCounts).toEqual({ b: 1 });
        await act(() => hook.result.current.writer.startBatchProcessing());
        expect([...host.files.keys()].filter((p) => p.startsWith('/out/'))).toEqual(['/out/IMG_1_exif.jpg']);
        const fields = readExifFields(host.files.get('/out/IMG_1_exif.jpg').bytes);
        expect([fields.make, fields.orientation]).toEqual([undefined, 6]);
    });
    it('without an output folder writes nothing and answers canceled', async () => {
        const { hook, select, report } = setup({ outputFolder: '' });
        await select('a');
        act(() => hook.result.current.ctx.setEditField('make', 'X'));
        const result = await act(() => hook.result.current.writer.startBatchProcessing());
        expect(result).toMatchObject({ success: 0, failed: 0, canceled: 1 });
        expect(report).toHaveBeenLastCalledWith({ completed: 0, processing: 0, failed: 0, total: 0 });
        expect([...host.files.keys()].filter((p) => p.startsWith('/out'))).toEqual([]);
    });
    it('overwrite replaces the source file itself', async () => {
        const { hook, select } = setup({ naming: 'overwrite' });
        await select('a');
        act(() => hook.result.current.ctx.setEditField('model', 'Replaced'));
        expect(await act(() => hook.result.current.writer.exportCurrentImage())).toBe(true);
        expect(readExifFields(host.files.get('/a/IMG_1.jpg').bytes).model).toBe('Replaced');
        expect(readExifFields(host.files.get('/b/IMG_1.jpg').bytes).model).toBe('Model Z9');
    });
    it('relays only the changed images, with the capture time read back from the written bytes', async () => {
        // jsdom has no object URLs.
        URL.createObjectURL = vi.fn(() => 'blob:written');
        const { hook, select, store } = setup({});
        await select('b');
        act(() => hook.result.current.ctx.setEditField('datetimeOriginal', '2024-05-01 08:30:00'));
        const progress = [];
        const n = await act(() => hook.result.current.writer.relayExifBatch('origin', (d, t) => progress.push([d, t])));
        expect(n).toBe(1);
        expect(progress).toEqual([
            [0, 1],
            [1, 1],
        ]);
        const relayed = store.getSnapshot().images.filter((i) => i.library === 'relay');
        expect(relayed).toHaveLength(1);
        expect(relayed[0]).toMatchObject({ name: 'IMG_1_exif.jpg', relayFrom: 'b', mimeType: 'image/jpeg', exifDateTime: '2024-05-01 08:30:00' });
    });
    it('says in the written file\'s report when its maker note had to move, and only then', async () => {
        // The note sits behind a long description; a longer artist in its place fits one segment only if the note moves.
        const spec = richTiff('II');
        const exif = { ...spec.exif };
        delete exif[37500];
        host.writeFile('/a/IMG_1.jpg', jpegWithTiff(tiffWithAbsoluteNote({ ...spec, ifd0: { 270: asc('d'.repeat(30_000)), 271: asc('M') }, exif, thumbnail: undefined }).tiff));
        const { hook, select, toast } = setup({ outputFolder: '/out' });
        await select('a');
        act(() => {
            hook.result.current.ctx.setEditField('description', '');
            hook.result.current.ctx.setEditField('artist', 'a'.repeat(36_000));
        });
        await select('b');
        act(() => hook.result.current.ctx.setEditField('artist', '李四'));
        await act(() => hook.result.current.writer.startBatchProcessing());
        expect(toast).toHaveBeenLastCalledWith(`已批量写入 2 张图片；其中 1 张的${MAKER_NOTE_MOVED}`, 'info');
        expect(console.warn).toHaveBeenCalledWith(`[ExifContainer] IMG_1_exif.jpg: ${MAKER_NOTE_MOVED}`);
        await select('b');
        expect(await act(() => hook.result.current.writer.exportCurrentImage())).toBe(true);
        expect(toast).toHaveBeenLastCalledWith(expect.not.stringContaining(MAKER_NOTE_MOVED), 'ok');
    });
});
