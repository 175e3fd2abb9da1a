// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it, vi } from 'vitest';
import { image } from '../testing/fixtures';
import { FEED_AHEAD, feedPictures, PictureFeed, planPictures, PlannedPictures, readBoardPicture, type Drawable, type FedPicture, type FeedItem, type PictureReadDeps } from './pictures';

const DISK = 'app://localhost/@disk/' + encodeURIComponent('/photos/相片 1.jpg');
const failing = (name: string, message: string) => Object.assign(new Error(message), { name });

interface Road {
  name: string;
  el: ReturnType<typeof image>;
  host: boolean;
  reduced?: 'pixels' | 'refused' | 'damaged';
  damage?: string | null;
  /** What comes out: the kind fed, or the error's name. */
  out: 'pixels' | 'blob' | 'DecodeDamaged' | 'PictureDamaged';
  checked?: 'filePath' | 'data' | null;
}

describe('readBoardPicture', () => {
  const roads: Road[] = [
    { name: 'a disk JPEG comes decoded at the drawn size', el: image('a', { src: DISK }), host: true, reduced: 'pixels', out: 'pixels', checked: null },
    { name: 'a disk file the host refuses goes as bytes once checked whole', el: image('a', { src: DISK }), host: true, reduced: 'refused', damage: null, out: 'blob', checked: 'filePath' },
    { name: 'a damaged disk JPEG fails without the web view seeing it', el: image('a', { src: DISK }), host: true, reduced: 'damaged', out: 'DecodeDamaged', checked: null },
    { name: 'a damaged disk file of another format fails', el: image('a', { src: DISK }), host: true, reduced: 'refused', damage: 'Premature end', out: 'PictureDamaged', checked: 'filePath' },
    { name: 'pasted bytes are checked as bytes', el: image('a', { src: 'blob:x', blob: new Blob([new Uint8Array([1, 2, 3])]) }), host: true, damage: null, out: 'blob', checked: 'data' },
    { name: 'damaged pasted bytes fail', el: image('a', { src: 'blob:x', blob: new Blob([new Uint8Array([9])]) }), host: true, damage: 'Corrupt JPEG data', out: 'PictureDamaged', checked: 'data' },
    { name: 'a board copy with its own bytes is read from them, not from disk', el: image('a', { src: DISK, blob: new Blob([new Uint8Array([4])]) }), host: true, damage: null, out: 'blob', checked: 'data' },
    { name: 'without a host the web view decodes unchecked', el: image('a', { src: DISK }), host: false, out: 'blob', checked: null },
  ];

  it.each(roads)('$name', async (road) => {
    const decodeReduced = vi.fn(async (_path: string, edge: number) => {
      if (road.reduced === 'refused') throw failing('DecodeRefused', 'JPEG with an ICC profile');
      if (road.reduced === 'damaged') throw failing('DecodeDamaged', '图片解码失败：Corrupt JPEG data');
      return { width: 2 * edge, height: edge, data: new Uint8Array(2 * edge * edge * 4) };
    });
    const damage = vi.fn(async (_source: { filePath: string } | { data: Uint8Array }) => road.damage ?? null);
    const fetchBlob = vi.fn(async () => new Blob([new Uint8Array([7])]));
    const deps: PictureReadDeps = { decodeReduced: road.host ? decodeReduced : null, damage: road.host ? damage : null, fetchBlob };
    const read = readBoardPicture(road.el, { width: 210, height: 105 }, deps);
    if (road.out === 'DecodeDamaged' || road.out === 'PictureDamaged') {
      await expect(read).rejects.toMatchObject({ name: road.out });
    } else {
      const fed = await read;
      expect(fed.kind).toBe(road.out);
      if (fed.kind === 'pixels') {
        expect(decodeReduced).toHaveBeenCalledWith('/photos/相片 1.jpg', 105);
        expect(fed.data.byteLength).toBe(210 * 105 * 4);
      }
      if (fed.kind === 'blob' && road.el.blob) expect(fed.blob).toBe(road.el.blob);
    }
    const asked = damage.mock.calls[0]?.[0];
    expect(asked === undefined ? null : 'filePath' in asked ? 'filePath' : 'data').toBe(road.checked ?? null);
    if (road.checked === 'filePath') expect(asked).toEqual({ filePath: '/photos/相片 1.jpg' });
  });
});

/** A promise settled from outside. */
function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: Error) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const items = (n: number): FeedItem[] => Array.from({ length: n }, (_, k) => ({ el: image(`i${k}`), size: { width: 10 + k, height: 10 } }));
const blobIndex = new WeakMap<Blob, number>();
const blobOf = (k: number): FedPicture => {
  const blob = new Blob([String(k)]);
  blobIndex.set(blob, k);
  return { kind: 'blob', blob };
};
const indexOf = (p: FedPicture | null) => (p?.kind === 'blob' ? blobIndex.get(p.blob) : p ? -1 : null);
const flush = async () => {
  for (let i = 0; i < 20; i++) await Promise.resolve();
};

describe('feeding pictures to the drawing', () => {
  it('delivers every picture in drawing order, failures as null, with few decoded at once', async () => {
    await fc.assert(
      fc.asyncProperty(fc.integer({ min: 0, max: 12 }), fc.array(fc.nat(), { minLength: 12, maxLength: 12 }), fc.array(fc.boolean(), { minLength: 12, maxLength: 12 }), async (n, order, fails) => {
        const feed = new PictureFeed();
        const reads = new Map<number, ReturnType<typeof deferred<FedPicture>>>();
        let alive = 0;
        let most = 0;
        const read = (item: FeedItem) => {
          const k = Number(item.el.id.slice(1));
          const d = deferred<FedPicture>();
          reads.set(k, d);
          alive += 1;
          most = Math.max(most, alive);
          return d.promise;
        };
        const feeding = feedPictures(items(n), read, (index, picture) => feed.put(index, picture));
        const got: (FedPicture | null)[] = [];
        const drawing = (async () => {
          for (let k = 0; k < n; k++) {
            const picture = await feed.take(k);
            got.push(picture);
            // Drawn and let go.
            alive -= 1;
          }
        })();
        // Reads finish in any order the arbitrary picks among those started.
        for (let step = 0; step < 4 * n + 4; step++) {
          await flush();
          const open = [...reads.entries()];
          if (open.length === 0) continue;
          const [k, d] = open[order[step % order.length]! % open.length]!;
          reads.delete(k);
          if (fails[k]) d.reject(new Error('unreadable'));
          else d.resolve(blobOf(k));
        }
        await Promise.all([feeding, drawing]);
        expect(got.map(indexOf)).toEqual(Array.from({ length: n }, (_, i) => (fails[i] ? null : i)));
        // The reads in flight and the one being handed over.
        expect(most).toBeLessThanOrEqual(FEED_AHEAD + 1);
      }),
      { numRuns: 60 },
    );
  });

  it('big pictures are read one at a time within the byte budget', async () => {
    const big = Array.from({ length: 5 }, (_, k) => ({ el: image(`b${k}`), size: { width: 4000, height: 3000 } }));
    let alive = 0;
    let most = 0;
    const read = async (item: FeedItem) => {
      most = Math.max(most, ++alive);
      await flush();
      return blobOf(Number(item.el.id.slice(1)));
    };
    const feed = new PictureFeed();
    const feeding = feedPictures(big, read, (index, picture) => feed.put(index, picture), FEED_AHEAD, 64 << 20);
    for (let k = 0; k < big.length; k++) {
      expect(indexOf(await feed.take(k))).toBe(k);
      alive -= 1;
    }
    await feeding;
    // 48 MB each: a second one would pass the 64 MiB budget.
    expect(most).toBeLessThanOrEqual(2);
  });

  it('stops reading once the drawing ended', async () => {
    const feed = new PictureFeed();
    const read = vi.fn(async (item: FeedItem) => blobOf(Number(item.el.id.slice(1))));
    const feeding = feedPictures(items(10), read, (index, picture) => feed.put(index, picture));
    await feed.take(0);
    feed.close();
    await expect(feeding).rejects.toThrow('画布导出已结束');
    expect(read.mock.calls.length).toBeLessThanOrEqual(FEED_AHEAD + 2);
    await expect(feed.take(5)).rejects.toThrow('画布导出已结束');
  });
});

describe('the same photo at the same size is read once per export', () => {
  const placed = (src: string, width: number, height = width): FeedItem => ({ el: image(src, { src: `blob:${src}` }), size: { width, height } });

  it.each([
    ['200 placements of 20 photos at one size: 20 reads', Array.from({ length: 200 }, (_, i) => placed(`p${i % 20}`, 210, 140)), Infinity, 20],
    ['one photo at two sizes is read at each', [placed('a', 100), placed('a', 50), placed('a', 100), placed('a', 50)], Infinity, 2],
    ['a picture past the budget is read again', [placed('a', 100), placed('b', 100), placed('a', 100), placed('b', 100)], 100 * 100 * 4, 3],
    ['nothing held without a budget', [placed('a', 10), placed('a', 10)], 0, 2],
  ] as const)('%s', (_name, items, budget, reads) => {
    expect(planPictures(items, budget).reads).toHaveLength(reads);
  });

  it('every placement draws its own photo at its size, held within the budget and each picture let go once', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.array(fc.record({ photo: fc.integer({ min: 0, max: 4 }), side: fc.constantFrom(10, 20), fails: fc.boolean() }), { maxLength: 30 }),
        fc.integer({ min: 0, max: 4000 }),
        async (placements, budget) => {
          const items = placements.map((p) => placed(`p${p.photo}`, p.side));
          const failing = new Set(placements.filter((p) => p.fails).map((p) => `p${p.photo}/${p.side}`));
          const { steps, reads } = planPictures(items, budget);
          const open = new Map<number, string>();
          let opened = 0;
          let heldBytes = 0;
          const pictures = new PlannedPictures(steps, async (index, width, height) => {
            const item = reads[index]!;
            const key = `${item.el.id}/${item.size.width}`;
            expect([width, height]).toEqual([item.size.width, item.size.height]);
            if (failing.has(key)) throw new Error('unreadable');
            const id = opened++;
            open.set(id, key);
            return { source: { id, key } as unknown as CanvasImageSource, width, height, close: () => expect(open.delete(id)).toBe(true) };
          });
          for (const [i, item] of items.entries()) {
            const key = `${item.el.id}/${item.size.width}`;
            let picture: Drawable | null = null;
            try {
              picture = await pictures.decode(item.el, item.size.width, item.size.height);
            } catch {
              expect(failing.has(key)).toBe(true);
              continue;
            }
            const source = picture.source as unknown as { id: number; key: string };
            // Drawn while open, from its own photo at its own size.
            expect(source.key).toBe(key);
            expect(open.has(source.id)).toBe(true);
            picture.close?.();
            heldBytes = 0;
            for (const k of new Set(open.values())) heldBytes += Number(k.split('/')[1]) ** 2 * 4;
            expect(heldBytes).toBeLessThanOrEqual(budget);
            // Nothing is kept past its last placement.
            if (!items.slice(i + 1).some((later) => `${later.el.id}/${later.size.width}` === key)) expect([...open.values()]).not.toContain(key);
          }
          pictures.close();
          expect(open.size).toBe(0);
        },
      ),
      { numRuns: 200 },
    );
  });
});
