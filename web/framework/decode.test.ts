// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

const invoke = vi.fn();
vi.mock('./bridge', () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { decodeImageInto, DecodeRefused } = await import('./decode');

afterEach(() => invoke.mockReset());

describe('decodeImageInto', () => {
  it.each([
    ['the host let the held picture go', 'no decoded picture 7: it was let go to keep the pictures held under 1024 MiB', true],
    ['any other read failure', 'not enough memory for 8388608 bytes', false],
  ])('when %s, the photo %s the page road', async (_what, text, refused) => {
    invoke.mockImplementation(async (command: string) => {
      if (command === 'plugin:encoder|decode') return { width: 2, height: 2, handle: 7 };
      if (command === 'plugin:encoder|decode_read') throw text;
      return null;
    });
    const decoding = decodeImageInto('/p/a.jpg', (n) => new Uint8Array(n));
    await expect(decoding).rejects.toSatisfy((err: unknown) => (err instanceof DecodeRefused) === refused);
    await expect(decoding).rejects.toSatisfy((err: unknown) => String(err instanceof Error ? err.message : err).includes(text));
  });
});
