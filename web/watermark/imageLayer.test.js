import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { defaultWatermarkConfig } from './layers';
import { addImageWatermark, addTiledWatermark, loadImageFromDataUrl, watermarkImageCache } from './renderer';
import { fakeContext } from './testing/fakeContext';
let decoded = [];
class FakeImage {
    src = '';
    complete = false;
    naturalWidth = 0;
    naturalHeight = 0;
    async decode() {
        if (this.src.includes('broken'))
            throw new Error('bad data');
        decoded.push(this.src);
        this.complete = true;
        this.naturalWidth = this.naturalHeight = 8;
    }
}
beforeEach(() => {
    decoded = [];
    watermarkImageCache.clear();
    vi.stubGlobal('Image', FakeImage);
});
afterEach(() => vi.unstubAllGlobals());
it('decodes each picture once; the 21st different picture empties the cache', async () => {
    for (let i = 0; i < 20; i++)
        await loadImageFromDataUrl(`data:image/png,${i}`);
    await loadImageFromDataUrl('data:image/png,0');
    expect(decoded).toHaveLength(20);
    await loadImageFromDataUrl('data:image/png,20');
    expect(watermarkImageCache.size).toBe(1);
    await loadImageFromDataUrl('data:image/png,0');
    expect(decoded).toHaveLength(22);
});
it('two layers asking for one picture at once share one decode; a failure is not cached', async () => {
    await Promise.all([loadImageFromDataUrl('data:image/png,x'), loadImageFromDataUrl('data:image/png,x')]);
    expect(decoded).toEqual(['data:image/png,x']);
    await expect(loadImageFromDataUrl('data:image/png,broken')).rejects.toThrow('bad data');
    expect(watermarkImageCache.has('data:image/png,broken')).toBe(false);
});
const imageLayer = (extra) => ({
    ...defaultWatermarkConfig,
    id: 'img',
    visible: true,
    type: 'image',
    whiteWatermarkImage: 'data:image/png,light',
    blackWatermarkImage: 'data:image/png,dark',
    ...extra,
});
it.each([
    ['a dark photo takes the light variant', [30, 30, 30], 'data:image/png,light'],
    ['a bright photo takes the dark variant', [220, 220, 220], 'data:image/png,dark'],
])('%s', async (_n, pixel, used) => {
    const ctx = fakeContext(400, 300, [...pixel]);
    await addImageWatermark(ctx, imageLayer({}), 400, 300);
    expect(decoded).toEqual([used]);
    expect(ctx.drawn.filter((d) => d.op === 'image')).toHaveLength(1);
});
it('a picture that cannot be decoded fails the layer with the user-facing text; in tiles only that tile stays empty', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const broken = imageLayer({ whiteWatermarkImage: 'data:image/png,broken', blackWatermarkImage: undefined });
    const ctx = fakeContext(400, 300);
    await expect(addImageWatermark(ctx, broken, 400, 300)).rejects.toThrow('水印图片加载失败: bad data');
    await addTiledWatermark(ctx, { ...broken, position: 'tile', tileCols: 2, tileRows: 2 }, 400, 300);
    expect(ctx.drawn).toEqual([]);
});
