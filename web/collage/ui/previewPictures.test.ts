// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PREVIEW_MAX_SIDE, PreviewCache, previewDecodeSize, previewLongSide } from './previewPictures';

const photo = { width: 6000, height: 4000 };

describe('previewLongSide', () => {
  it.each([
    // A 1200-unit cell at the fit zoom of a 3600 canvas: a few hundred pixels, not the photo's 6000.
    [{ width: 1200, height: 800 }, 0.25, 1, photo, 512],
    [{ width: 1200, height: 800 }, 0.25, 2, photo, 1024],
    [{ width: 1200, height: 800 }, 1, 1, photo, 2048],
    // Zoomed in far: the cap, never the whole photo.
    [{ width: 3600, height: 2400 }, 4, 2, photo, PREVIEW_MAX_SIDE],
    // A small photo is never blown up past itself.
    [{ width: 900, height: 900 }, 1, 1, { width: 640, height: 480 }, 640],
    // Unknown size (1 × 1 placeholder) leaves only the cap.
    [{ width: 900, height: 900 }, 1, 1, { width: 1, height: 1 }, 1024],
    [{ width: 10, height: 10 }, 0.1, 1, photo, 128],
  ])('shown %o at zoom %d, ratio %d of %o needs %d', (shown, zoom, dpr, original, expected) => {
    expect(previewLongSide(shown, zoom, dpr, original)).toBe(expected);
  });

  it('keeps the aspect when decoding', () => {
    expect(previewDecodeSize(photo, 512)).toEqual({ width: 512, height: 341 });
    expect(previewDecodeSize({ width: 3000, height: 4500 }, 1024)).toEqual({ width: 683, height: 1024 });
  });
});

/** A decoder whose decodes finish when the test says so. */
function controlledDecoder() {
  const calls: { url: string; longSide: number; finish: () => void }[] = [];
  const closed: string[] = [];
  const decode = vi.fn(
    (url: string, longSide: number) =>
      new Promise<ImageBitmap>((resolve) => {
        const bitmap = { width: longSide, height: longSide, close: () => closed.push(`${url}@${longSide}`) } as unknown as ImageBitmap;
        calls.push({ url, longSide, finish: () => resolve(bitmap) });
      }),
  );
  return { decode, calls, closed };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('PreviewCache', () => {
  afterEach(() => vi.useRealTimers());

  it('decodes one photo at a time, so a batch of drops holds one full decode at once', async () => {
    const d = controlledDecoder();
    const cache = new PreviewCache(d.decode, 0);
    for (const url of ['a', 'b', 'c']) {
      cache.subscribe(url, photo, () => undefined);
      cache.want(url, 512);
    }
    await settle();
    expect(d.calls.map((c) => c.url)).toEqual(['a']);
    d.calls[0].finish();
    await settle();
    expect(d.calls.map((c) => c.url)).toEqual(['a', 'b']);
    d.calls[1].finish();
    await settle();
    d.calls[2].finish();
    await settle();
    expect(['a', 'b', 'c'].map((u) => cache.bitmap(u)?.width)).toEqual([512, 512, 512]);
  });

  it('makes a larger copy only when the view needs more, and lets the smaller one go', async () => {
    const d = controlledDecoder();
    const cache = new PreviewCache(d.decode, 0);
    const changed = vi.fn();
    cache.subscribe('a', photo, changed);
    cache.want('a', 512);
    await settle();
    d.calls[0].finish();
    await settle();
    cache.want('a', 256);
    cache.want('a', 512);
    await settle();
    expect(d.calls).toHaveLength(1);
    cache.want('a', 2048);
    await settle();
    d.calls[1].finish();
    await settle();
    expect(cache.bitmap('a')?.width).toBe(2048);
    expect(d.closed).toEqual(['a@512']);
    expect(changed).toHaveBeenCalledTimes(2);
  });

  it('releases a copy once nothing shows it, but not while another view still does', async () => {
    vi.useFakeTimers();
    const d = controlledDecoder();
    const cache = new PreviewCache(d.decode, 1000);
    const stopCell = cache.subscribe('a', photo, () => undefined);
    const stopGhost = cache.subscribe('a', photo, () => undefined);
    cache.want('a', 512);
    await vi.runAllTimersAsync();
    d.calls[0].finish();
    await vi.runAllTimersAsync();
    stopCell();
    await vi.runAllTimersAsync();
    expect(cache.bitmap('a')).not.toBeNull();
    stopGhost();
    // A photo moved to another cell subscribes again before the delay: its copy is kept.
    const again = cache.subscribe('a', photo, () => undefined);
    await vi.runAllTimersAsync();
    expect(cache.bitmap('a')?.width).toBe(512);
    again();
    await vi.runAllTimersAsync();
    expect(cache.size).toBe(0);
    expect(d.closed).toEqual(['a@512']);
  });

  it('a photo removed while its copy is being made closes the late copy', async () => {
    vi.useFakeTimers();
    const d = controlledDecoder();
    const cache = new PreviewCache(d.decode, 0);
    const stop = cache.subscribe('a', photo, () => undefined);
    cache.want('a', 512);
    await vi.runAllTimersAsync();
    stop();
    await vi.runAllTimersAsync();
    d.calls[0].finish();
    await vi.runAllTimersAsync();
    expect(cache.size).toBe(0);
    expect(d.closed).toEqual(['a@512']);
  });
});
