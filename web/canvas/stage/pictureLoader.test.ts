// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { hostFirst } from './pictureLoader';

const DISK = 'app://localhost/@disk/' + encodeURIComponent('/photos/相片 2.jpg');
const PASTED = 'blob:app://localhost/1';
const failing = (name: string) => Object.assign(new Error(name), { name });

describe('stage pictures from the host first', () => {
  it.each([
    { name: 'a disk photo comes from the reduced decode at the shorter side asked', src: DISK, host: 'ok', via: 'host', checked: null },
    { name: 'a disk file the host refuses takes the web view road once checked whole', src: DISK, host: 'DecodeRefused', via: 'web', checked: 'filePath' },
    { name: 'a damaged disk file of another format fails, never drawn by the web view', src: DISK, host: 'DecodeRefused', damage: 'Premature end', via: 'failed', checked: 'filePath' },
    { name: 'a damaged disk photo fails (placeholder), never drawn by the web view', src: DISK, host: 'DecodeDamaged', via: 'failed', checked: null },
    { name: 'pasted or dropped bytes are checked as bytes, then decoded by the web view', src: PASTED, host: 'ok', via: 'web', checked: 'data' },
    { name: 'damaged pasted or dropped bytes fail (placeholder)', src: PASTED, host: 'ok', damage: 'Corrupt JPEG data', via: 'failed', checked: 'data' },
    { name: 'a photo zoomed into, past 4 MP, is left to the workers once checked', src: DISK, host: 'ok', via: 'web', size: [4096, 2048], checked: 'filePath' },
    { name: 'an address whose bytes the page cannot read is left to the workers unchecked', src: 'blob:app://localhost/borrowed', host: 'ok', via: 'web', checked: null },
  ] as const)('$name', async (road) => {
    const { src, host, via, checked } = road;
    const [w, h] = ('size' in road && road.size) || [256, 128];
    const reduced = vi.fn(async (_path: string, edge: number) => {
      if (host !== 'ok') throw failing(host);
      return { width: edge * 2, height: edge, data: new Uint8Array(edge * 2 * edge * 4) };
    });
    const web = { source: {} as CanvasImageSource, width: 1, height: 1 };
    const load = vi.fn(async () => web);
    const drawable = vi.fn(async (px: { width: number; height: number }) => ({ source: {} as CanvasImageSource, width: px.width, height: px.height }));
    const damage = vi.fn(async (_source: { filePath: string } | { data: Uint8Array }): Promise<string | null> => ('damage' in road ? road.damage : null) ?? null);
    const bytes = vi.fn(async (address: string) => (address === PASTED ? new Uint8Array([address.length]) : null));
    const loader = hostFirst(load, { reduced, drawable, damage, bytes });
    const result = loader(src, w, h);
    if (via === 'failed') {
      await expect(result).rejects.toMatchObject({ name: 'DecodeDamaged' });
      expect(load).not.toHaveBeenCalled();
    } else {
      const picture = await result;
      if (via === 'host') {
        expect(reduced).toHaveBeenCalledWith('/photos/相片 2.jpg', 128);
        expect(picture).toMatchObject({ width: 256, height: 128 });
        expect(load).not.toHaveBeenCalled();
      } else {
        expect(picture).toBe(web);
        expect(load).toHaveBeenCalledWith(src, w, h);
        if (src === DISK && host === 'ok') expect(reduced).not.toHaveBeenCalled();
        // Drawn again at another zoom: the data is not checked again.
        await loader(src, w * 2, h * 2);
      }
    }
    expect(damage.mock.calls.map(([s]) => ('filePath' in s ? 'filePath' : 'data'))).toEqual(checked ? [checked] : []);
    if (checked === 'filePath') expect(damage).toHaveBeenCalledWith({ filePath: '/photos/相片 2.jpg' });
    if (checked === 'data') expect(damage).toHaveBeenCalledWith({ data: new Uint8Array([PASTED.length]) });
  });
});
