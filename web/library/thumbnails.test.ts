// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { primeThumbnail, releaseThumbnail, setThumbnailMaker, thumbnailCount, thumbnailFor } from './thumbnails';

let made = 0;
const revoked: string[] = [];

const { createObjectURL, revokeObjectURL } = URL;

beforeEach(() => {
  made = 0;
  revoked.length = 0;
  URL.createObjectURL = () => `blob:thumb-${++made}`;
  URL.revokeObjectURL = (u: string) => void revoked.push(u);
});

afterEach(() => {
  setThumbnailMaker(null);
  Object.assign(URL, { createObjectURL, revokeObjectURL });
});

describe('thumbnail cache', () => {
  it('decodes shared bytes once and releases the thumbnail with the last URL showing it', async () => {
    const maker = vi.fn(async () => new Blob(['t']));
    setThumbnailMaker(maker);
    const bytes = new Blob(['photo']);
    const [a, b] = await Promise.all([thumbnailFor('blob:orig', bytes), thumbnailFor('blob:copy', bytes)]);
    expect(a).toBe('blob:thumb-1');
    expect(b).toBe(a);
    expect(maker).toHaveBeenCalledTimes(1);
    releaseThumbnail('blob:orig');
    expect(revoked).toEqual([]);
    releaseThumbnail('blob:copy');
    expect(revoked).toEqual(['blob:thumb-1']);
    expect(thumbnailCount()).toBe(0);
  });

  it('makes nothing for an image removed before its turn came', async () => {
    let release!: () => void;
    const maker = vi.fn(() => new Promise<Blob>((resolve) => (release = () => resolve(new Blob(['t'])))));
    setThumbnailMaker(maker);
    const first = thumbnailFor('blob:1', new Blob(['1']));
    const second = thumbnailFor('blob:2', new Blob(['2']));
    releaseThumbnail('blob:2');
    await vi.waitFor(() => expect(maker).toHaveBeenCalledTimes(1), { timeout: 15_000 });
    release();
    await expect(first).resolves.toBe('blob:thumb-1');
    await expect(second).resolves.toBeNull();
    expect(maker).toHaveBeenCalledTimes(1);
    releaseThumbnail('blob:1');
  });

  it('uses a thumbnail made during import without decoding again', async () => {
    const maker = vi.fn(async () => new Blob(['t']));
    setThumbnailMaker(maker);
    const bytes = new Blob(['photo']);
    primeThumbnail('blob:p', bytes, new Blob(['small']));
    await expect(thumbnailFor('blob:p', bytes)).resolves.toBe('blob:thumb-1');
    expect(maker).not.toHaveBeenCalled();
    releaseThumbnail('blob:p');
    expect(revoked).toEqual(['blob:thumb-1']);
  });

  it.each([
    ['shown', true, ['blob:thumb-1']],
    ['never shown', false, []],
  ])('keeps an imported thumbnail as bytes until it is asked for (%s)', async (_label, shown, revokedAfter) => {
    const url = 'app://localhost/@disk/%2Fphotos%2Fa.jpg';
    primeThumbnail(url, url, { bytes: new Uint8Array([0xff, 0xd8, 1]), type: 'image/jpeg' });
    // An import of hundreds of photos makes no Blob or address for pictures nobody has scrolled to.
    expect(made).toBe(0);
    if (shown) {
      await expect(thumbnailFor(url)).resolves.toBe('blob:thumb-1');
      await expect(thumbnailFor(url)).resolves.toBe('blob:thumb-1');
      expect(made).toBe(1);
    }
    releaseThumbnail(url);
    expect(revoked).toEqual(revokedAfter);
    expect(thumbnailCount()).toBe(0);
  });
});
