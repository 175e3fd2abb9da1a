// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

const invoke = vi.fn();
vi.mock('./bridge', () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { composite, compositeToFile, CompositeError, photoInfo, regionMeans } = await import('./composite');
const { DecodeDamaged, DecodeRefused } = await import('./decode');

afterEach(() => invoke.mockReset());

const block = (w: number, h: number, fill: number) => ({ x: 0, y: 0, width: w, height: h, data: new Uint8Array(w * h * 4).fill(fill) });

describe('compositeToFile', () => {
  it('sends the placements as JSON and every block end to end as one lent body', async () => {
    invoke.mockResolvedValue({ width: 30, height: 20, size: 1234 });
    const text = { ...block(2, 1, 7), x: -3, y: 4 };
    // A view into a larger buffer: only its own bytes may travel.
    const shared = new Uint8ClampedArray(64).fill(9);
    const tile = { x: 1, y: 2, width: 1, height: 2, data: shared.subarray(8, 16), premultiplied: true, repeat: { stepX: 5, stepY: 6 } };
    const reply = await compositeToFile({ source: '/p/a.jpg' }, [text, tile], 'image/jpeg', 0.9, '/out/a.jpg');
    expect(reply).toEqual({ width: 30, height: 20, size: 1234 });
    const [command, args, options] = invoke.mock.calls[0] as [string, Record<string, unknown>, { lend?: boolean }];
    expect(command).toBe('plugin:encoder|composite');
    expect(options.lend).toBe(true);
    expect(args).toMatchObject({
      source: '/p/a.jpg',
      type: 'image/jpeg',
      quality: 90,
      output: '/out/a.jpg',
      overlays: [
        { x: -3, y: 4, width: 2, height: 1 },
        { x: 1, y: 2, width: 1, height: 2, premultiplied: true, repeat: { stepX: 5, stepY: 6 } },
      ],
    });
    expect(Array.from(args.data as Uint8Array)).toEqual([...Array<number>(8).fill(7), ...Array<number>(8).fill(9)]);
  });

  it.each([
    ['lying end to end in one buffer go as a view of it, lent as the caller says', [0, 8], true],
    ['out of order in one buffer are gathered into a lent body of their own', [8, 0], false],
  ] as const)('blocks %s', async (_name, [first, second], asIs) => {
    invoke.mockResolvedValue({ width: 30, height: 20, size: 1234 });
    const buffer = new Uint8ClampedArray(20).map((_, i) => i);
    const a = { x: 0, y: 0, width: 1, height: 2, data: buffer.subarray(first, first + 8) };
    const b = { x: 5, y: 0, width: 2, height: 1, data: buffer.subarray(second, second + 8) };
    for (const lendPixels of [false, true]) {
      invoke.mockClear();
      await compositeToFile({ source: '/p/a.jpg' }, [a, b], 'image/jpeg', 0.9, '/out/a.jpg', { lendPixels });
      const [, args, options] = invoke.mock.calls[0] as [string, { data: Uint8Array }, { lend?: boolean }];
      expect(Array.from(args.data)).toEqual([...a.data, ...b.data]);
      expect(args.data.buffer === buffer.buffer).toBe(asIs);
      expect(options.lend).toBe(asIs ? lendPixels : true);
    }
  });

  it('sends no body and no quality for a PNG without marks', async () => {
    invoke.mockResolvedValue({ width: 3, height: 2, size: 99 });
    await compositeToFile({ handle: 4 }, [], 'image/png', 0.9, '/out/a.png');
    const args = invoke.mock.calls[0][1] as Record<string, unknown>;
    expect(args).toEqual({ handle: 4, overlays: [], type: 'image/png', output: '/out/a.png' });
  });

  it.each([
    ['a body shorter than the block', { ...block(2, 2, 0), data: new Uint8Array(15) }],
    ['a fractional placement', { ...block(1, 1, 0), x: 0.5 }],
    ['an empty block', { ...block(1, 1, 0), width: 0, data: new Uint8Array(0) }],
    ['a zero step', { ...block(1, 1, 0), repeat: { stepX: 0, stepY: 1 } }],
  ])('refuses %s before the host is asked, and lets the held decode go', async (_what, overlay) => {
    invoke.mockResolvedValue(null);
    await expect(compositeToFile({ handle: 8 }, [overlay], 'image/jpeg', 0.9, '/o.jpg')).rejects.toBeInstanceOf(CompositeError);
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(['plugin:encoder|decode_release']);
    expect(invoke.mock.calls[0][1]).toEqual({ handle: 8 });
  });

  it.each([
    ['damaged image: Premature end of JPEG file (/p/a.jpg)', DecodeDamaged],
    ['no decoded picture 3: it was let go to keep the pictures held under 1024 MiB', DecodeRefused],
    ['JPEG with an ICC profile (/p/a.jpg)', DecodeRefused],
    ['cannot write /out/a.jpg: No space left on device', CompositeError],
    ['invalid args `overlays` for command `composite`: the body holds 15 bytes, fewer than…', CompositeError],
  ])('reports the host saying "%s" as its kind', async (text, kind) => {
    invoke.mockRejectedValue(text);
    await expect(compositeToFile({ source: '/p/a.jpg' }, [], 'image/jpeg', 0.9, '/out/a.jpg')).rejects.toBeInstanceOf(kind);
  });

  it.each([[null], [{ width: 3, height: 2 }], [{ width: 3, height: 2, size: 0 }], [{ width: '3', height: 2, size: 5 }]])(
    'refuses the reply %j',
    async (reply) => {
      invoke.mockResolvedValue(reply);
      await expect(compositeToFile({ source: '/p/a.jpg' }, [], 'image/jpeg', 0.9, '/o.jpg')).rejects.toBeInstanceOf(CompositeError);
    },
  );
});

describe('composite', () => {
  it('gives the bytes only when they are a file of the asked type', async () => {
    invoke.mockResolvedValueOnce(new Uint8Array([0xff, 0xd8, 0xff, 0xe0]).buffer);
    expect(Array.from(await composite({ source: '/p/a.jpg' }, [], 'image/jpeg', 0.9))).toEqual([0xff, 0xd8, 0xff, 0xe0]);
    invoke.mockResolvedValueOnce(new Uint8Array([0x89, 0x50, 0x4e, 0x47]).buffer);
    await expect(composite({ source: '/p/a.jpg' }, [], 'image/jpeg', 0.9)).rejects.toBeInstanceOf(CompositeError);
    invoke.mockResolvedValueOnce({ size: 3 });
    await expect(composite({ source: '/p/a.jpg' }, [], 'image/jpeg', 0.9)).rejects.toBeInstanceOf(CompositeError);
  });
});

describe('photoInfo', () => {
  it.each([
    [{ width: 4, height: 3, orientation: 6 }, null],
    [{ width: 4, height: 3, orientation: 9 }, DecodeRefused],
    [{ width: 0, height: 3, orientation: 1 }, DecodeRefused],
    [null, DecodeRefused],
  ])('checks the reply %j', async (reply, failure) => {
    invoke.mockResolvedValue(reply);
    if (failure) await expect(photoInfo('/p/a.jpg')).rejects.toBeInstanceOf(failure);
    else expect(await photoInfo('/p/a.jpg')).toEqual(reply);
  });

  it('maps the host refusing the file as decodeImageInto does', async () => {
    invoke.mockRejectedValueOnce('CMYK JPEG (/p/a.jpg)');
    await expect(photoInfo('/p/a.jpg')).rejects.toBeInstanceOf(DecodeRefused);
    invoke.mockRejectedValueOnce('damaged image: not a readable JPEG (/p/a.jpg)');
    await expect(photoInfo('/p/a.jpg')).rejects.toBeInstanceOf(DecodeDamaged);
  });
});

describe('regionMeans', () => {
  const regions = [
    { x: 0, y: 0, width: 2, height: 2 },
    { x: 9, y: 9, width: 1, height: 1 },
  ];

  it.each([
    [{ means: [12.5, null] }, null],
    [{ means: [12.5] }, CompositeError],
    [{ means: [12.5, '3'] }, CompositeError],
    [{ means: [Number.NaN, null] }, CompositeError],
    [{}, CompositeError],
  ])('checks the reply %j', async (reply, failure) => {
    invoke.mockResolvedValue(reply);
    if (failure) await expect(regionMeans(3, regions)).rejects.toBeInstanceOf(failure);
    else expect(await regionMeans(3, regions)).toEqual(reply.means);
    expect(invoke.mock.calls[0][1]).toEqual({ handle: 3, regions });
  });
});
