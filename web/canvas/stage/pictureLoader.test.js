// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { hostFirst } from './pictureLoader';
const DISK = 'app://localhost/@disk/' + encodeURIComponent('/photos/相片 2.jpg');
const failing = (name) => Object.assign(new Error(name), { name });
describe('stage pictures from the host first', () => {
    it.each([
        { name: 'a disk photo comes from the reduced decode at the shorter side asked', src: DISK, host: 'ok', via: 'host' },
        { name: 'a disk file the host refuses takes the web view road', src: DISK, host: 'DecodeRefused', via: 'web' },
        { name: 'a damaged disk photo fails (placeholder), never drawn by the web view', src: DISK, host: 'DecodeDamaged', via: 'failed' },
        { name: 'a board-owned address never asks the host', src: 'blob:app://localhost/1', host: 'ok', via: 'web' },
        { name: 'a photo zoomed into, past 4 MP, is left to the workers', src: DISK, host: 'ok', via: 'web', size: [4096, 2048] },
    ])('$name', async (road) => {
        const { src, host, via } = road;
        const [w, h] = ('size' in road && road.size) || [256, 128];
        const reduced = vi.fn(async (_path, edge) => {
            if (host !== 'ok')
                throw failing(host);
            return { width: edge * 2, height: edge, data: new Uint8Array(edge * 2 * edge * 4) };
        });
        const web = { source: {}, width: 1, height: 1 };
        const load = vi.fn(async () => web);
        const drawable = vi.fn(async (px) => ({ source: {}, width: px.width, height: px.height }));
        const result = hostFirst(load, { reduced, drawable })(src, w, h);
        if (via === 'failed') {
            await expect(result).rejects.toMatchObject({ name: 'DecodeDamaged' });
            expect(load).not.toHaveBeenCalled();
            return;
        }
        const picture = await result;
        if (via === 'host') {
            expect(reduced).toHaveBeenCalledWith('/photos/相片 2.jpg', 128);
            expect(picture).toMatchObject({ width: 256, height: 128 });
            expect(load).not.toHaveBeenCalled();
        }
        else {
            expect(picture).toBe(web);
            expect(load).toHaveBeenCalledWith(src, w, h);
            if (src === DISK && host === 'ok')
                expect(reduced).not.toHaveBeenCalled();
        }
    });
});
