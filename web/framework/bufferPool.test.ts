// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BufferPool, bufferPoolStats } from './bufferPool';

const KB = 1024;

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('BufferPool', () => {
  it('holds at most its cap over a batch of 40 photo sizes, reusing larger buffers through views', () => {
    const cap = 300 * KB;
    const pool = new BufferPool({ capBytes: cap, name: 'photos' });
    // 40 distinct sizes between 20 and 100 KB, in no particular order, twice
    // over with two photos in flight at a time.
    const sizes = Array.from({ length: 40 }, (_, i) => (20 + ((i * 37) % 81)) * KB);
    let made = 0;
    let mostHeld = 0;
    for (const round of [sizes, [...sizes].reverse()]) {
      for (let i = 0; i < round.length; i += 2) {
        const inFlight = round.slice(i, i + 2).map((size) => {
          const buffer = pool.take(size, { larger: true }) ?? (made++, new ArrayBuffer(size));
          expect(buffer.byteLength).toBeGreaterThanOrEqual(size);
          return buffer;
        });
        for (const b of inFlight) pool.give(b);
        mostHeld = Math.max(mostHeld, pool.heldBytes);
      }
    }
    expect(mostHeld).toBeLessThanOrEqual(cap);
    // Without reuse through views every size would have needed its own buffer in each round.
    expect(made).toBeLessThan(40);
    // What a probe reads agrees with what the batch saw.
    const stats = bufferPoolStats().photos;
    expect(stats).toMatchObject({ capBytes: cap, takes: 80, misses: made, heldBytes: pool.heldBytes });
    expect(stats.peakBytes).toBeGreaterThanOrEqual(mostHeld);
    expect(stats.peakBytes).toBeLessThanOrEqual(cap);
  });

  it.each<[string, number[], number, boolean, number | undefined]>([
    ['an exact size first, even when a larger one fits', [64 * KB, 32 * KB], 32 * KB, true, 32 * KB],
    ['the smallest larger one when views are allowed', [96 * KB, 48 * KB, 64 * KB], 40 * KB, true, 48 * KB],
    ['nothing larger when the caller needs the exact size', [96 * KB], 40 * KB, false, undefined],
    ['nothing smaller, ever', [16 * KB], 40 * KB, true, undefined],
  ])('takes %s', (_what, kept, wanted, larger, expected) => {
    const pool = new BufferPool({ capBytes: 1024 * KB });
    for (const size of kept) pool.give(new ArrayBuffer(size));
    expect(pool.take(wanted, { larger })?.byteLength).toBe(expected);
  });

  it('lets the oldest buffers go first when a new one would pass the cap', () => {
    const pool = new BufferPool({ capBytes: 100 * KB });
    const [a, b, c] = [new ArrayBuffer(40 * KB), new ArrayBuffer(30 * KB), new ArrayBuffer(50 * KB)];
    pool.give(a);
    pool.give(b);
    pool.give(c);
    expect(pool.heldBytes).toBe(80 * KB);
    expect(pool.take(40 * KB)).toBeUndefined();
    expect(pool.take(30 * KB)).toBe(b);
    expect(pool.take(50 * KB)).toBe(c);
    // One larger than the whole cap is not kept at all.
    pool.give(new ArrayBuffer(200 * KB));
    expect(pool.heldBytes).toBe(0);
  });

  it('lets go of a buffer nobody took again within a few seconds, even while others circulate', () => {
    const pool = new BufferPool({ capBytes: 1024 * KB, keepMs: 5000 });
    pool.give(new ArrayBuffer(10 * KB));
    vi.advanceTimersByTime(3000);
    // Another size keeps going round; it must not keep the first one alive.
    for (let t = 0; t < 6; t++) {
      pool.give(pool.take(20 * KB) ?? new ArrayBuffer(20 * KB));
      vi.advanceTimersByTime(1000);
    }
    expect(pool.take(10 * KB)).toBeUndefined();
    expect(pool.heldBytes).toBe(20 * KB);
    vi.advanceTimersByTime(5000);
    expect(pool.heldBytes).toBe(0);
    expect(pool.take(20 * KB)).toBeUndefined();
  });

  it('ignores emptied (transferred) buffers and a buffer given twice', () => {
    const pool = new BufferPool({ capBytes: 1024 * KB });
    const b = new ArrayBuffer(8 * KB);
    pool.give(b);
    pool.give(b);
    pool.give(new ArrayBuffer(0));
    expect(pool.heldBytes).toBe(8 * KB);
  });
});
