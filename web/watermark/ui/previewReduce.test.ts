// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import type { WorkerLike } from '../../framework/workers';
import { MissingPictureError, PictureStore, PreviewReducer, reducePicture, type BitmapMaker, type PreviewRequest } from './previewReduce';

class FakeBitmap {
  closed = false;
  constructor(
    readonly width: number,
    readonly height: number,
  ) {}
  close() {
    this.closed = true;
  }
}

// Decodes a "photo" of the given size, honouring the resize options as the web view does.
function maker(width: number, height: number) {
  const made: FakeBitmap[] = [];
  const make = vi.fn<BitmapMaker>(async (_source, options) => {
    const b = new FakeBitmap(options?.resizeWidth ?? width, options?.resizeHeight ?? height);
    made.push(b);
    return b as unknown as ImageBitmap;
  });
  return { make, made };
}

describe('reducePicture', () => {
  const blob = new Blob([new Uint8Array(4)], { type: 'image/jpeg' });

  it.each([
    // photo, long side, reduced copy
    { photo: [6000, 4000], long: 2048, copy: [2048, 1365] },
    { photo: [4000, 6000], long: 2048, copy: [1365, 2048] },
    { photo: [800, 600], long: 2048, copy: [800, 600] },
  ])('reduces a $photo photo to $copy and reports the photo size', async ({ photo, long, copy }) => {
    const known = maker(photo[0], photo[1]);
    const withSize = await reducePicture(blob, long, { width: photo[0], height: photo[1] }, known.make);
    const unknown = maker(photo[0], photo[1]);
    const withoutSize = await reducePicture(blob, long, null, unknown.make);
    for (const r of [withSize, withoutSize]) {
      expect([r.bitmap.width, r.bitmap.height]).toEqual(copy);
      expect([r.width, r.height]).toEqual(photo);
      expect((r.bitmap as unknown as FakeBitmap).closed).toBe(false);
    }
    // A known size decodes once, straight to the small size.
    expect(known.make).toHaveBeenCalledTimes(1);
    // Otherwise the full decode that told the size is let go.
    expect(unknown.made[0].closed).toBe(true);
  });

  it('lets the full decode go when the resize fails', async () => {
    const full = new FakeBitmap(6000, 4000);
    const make = vi.fn<BitmapMaker>().mockResolvedValueOnce(full as unknown as ImageBitmap).mockRejectedValueOnce(new Error('out of memory'));
    await expect(reducePicture(new Blob([]), 1024, null, make)).rejects.toThrow('out of memory');
    expect(full.closed).toBe(true);
  });
});

describe('PictureStore', () => {
  const blob = new Blob([new Uint8Array(4)], { type: 'image/jpeg' });
  const make = vi.fn<BitmapMaker>(async (source, options) => {
    const s = source as unknown as FakeBitmap;
    return new FakeBitmap(options?.resizeWidth ?? s.width ?? 6000, options?.resizeHeight ?? s.height ?? 4000) as unknown as ImageBitmap;
  });
  const render = vi.fn(async (base: ImageBitmap) => new FakeBitmap(base.width, base.height) as unknown as ImageBitmap);
  const store = () => new PictureStore({ make, render });

  it.each([
    // shown at, bitmap handed to the page
    { asked: [960, 640], got: [960, 640] },
    { asked: [4000, 3000], got: [1920, 1280] },
    { asked: [0, 0], got: [1, 1] },
  ])('shows a 1920 × 1280 preview asked at $asked as $got', async ({ asked, got }) => {
    const s = store();
    await s.reduce('copy', blob, 1920, { width: 6000, height: 4000 });
    const info = await s.render('preview', 'copy', [], false);
    expect(info).toEqual({ width: 1920, height: 1280 });
    const b = await s.show('preview', asked[0], asked[1]);
    expect([b.width, b.height]).toEqual(got);
  });

  it('closes what it lets go and refuses a picture it no longer holds', async () => {
    const s = store();
    const first = await s.reduce('copy', blob, 1920, { width: 6000, height: 4000 });
    expect(first).toEqual({ width: 1920, height: 1280, photoWidth: 6000, photoHeight: 4000 });
    const made = (await make.mock.results.at(-1)?.value) as FakeBitmap;
    // A key made again replaces its picture and closes the old one.
    await s.reduce('copy', blob, 1280, { width: 6000, height: 4000 });
    expect(made.closed).toBe(true);
    const again = (await make.mock.results.at(-1)?.value) as FakeBitmap;
    s.drop(['copy']);
    expect(again.closed).toBe(true);
    expect(s.size).toBe(0);
    await expect(s.render('preview', 'copy', [], false)).rejects.toBeInstanceOf(MissingPictureError);
    await expect(s.show('copy', 10, 10)).rejects.toBeInstanceOf(MissingPictureError);
  });
});

/** A stand-in preview worker: records requests and answers when told. */
class FakeWorker implements WorkerLike {
  onmessage: WorkerLike['onmessage'] = null;
  onerror: WorkerLike['onerror'] = null;
  onmessageerror: WorkerLike['onmessageerror'] = null;
  readonly sent: { id: number; request: PreviewRequest }[] = [];
  terminated = false;
  postMessage(message: unknown): void {
    this.sent.push(message as { id: number; request: PreviewRequest });
  }
  terminate(): void {
    this.terminated = true;
  }
  answer(index: number, value: unknown): void {
    this.onmessage?.({ data: { id: this.sent[index].id, ok: true, value } });
  }
}

describe('PreviewReducer', () => {
  it('tells a picture the worker no longer holds from a failure, and forgets what a broken worker held', async () => {
    const workers: FakeWorker[] = [];
    const reducer = new PreviewReducer(() => (workers.push(new FakeWorker()), workers.at(-1)!));
    const blob = new Blob([]);
    const reduced = reducer.reduce('a', blob, 512, null);
    workers[0].answer(0, { info: { width: 512, height: 341, photoWidth: 6000, photoHeight: 4000 } });
    await reduced;

    const shown = reducer.show('gone', 100, 100);
    workers[0].answer(1, { missing: '预览图已不在：gone' });
    await expect(shown).rejects.toBeInstanceOf(MissingPictureError);

    const rendering = reducer.render('b', 'a', [], false);
    workers[0].onerror?.({ message: 'out of memory' });
    await expect(rendering).rejects.toThrow('out of memory');
    await expect(rendering).rejects.not.toBeInstanceOf(MissingPictureError);
    expect(workers[0].terminated).toBe(true);

    // 'a' died with the worker: dropping it asks nothing of anyone.
    reducer.drop(['a']);
    expect(workers).toHaveLength(1);
    const again = reducer.reduce('c', blob, 512, null);
    expect(workers).toHaveLength(2);
    expect(workers[1].sent.map((m) => m.request.kind)).toEqual(['reduce']);
    workers[1].answer(0, { info: { width: 1, height: 1, photoWidth: 1, photoHeight: 1 } });
    await again;
  });
});
