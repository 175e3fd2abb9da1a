// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import { downloadFileWithDigest, getFileStats, readDirectory } from './commands';
import { MemoryHost } from './memoryHost';

let host: MemoryHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
});

describe('replies checked at the page boundary', () => {
  it.each([
    ['no is_file', { size: 1, is_dir: false }],
    ['is_file as text', { size: 1, is_file: 'true', is_dir: false }],
    ['negative size', { size: -1, is_file: true, is_dir: false }],
    ['size as text', { size: '12', is_file: true, is_dir: false }],
    ['null', null],
  ])('get_file_stats with %s is refused', async (_name, reply) => {
    host = new MemoryHost().install().on('get_file_stats', () => reply);
    await expect(getFileStats('/p/a.jpg')).rejects.toThrow('get_file_stats: unexpected reply');
  });

  it('get_file_stats keeps only the three fields of a good reply', async () => {
    host = new MemoryHost().install().on('get_file_stats', () => ({ size: 7, is_file: false, is_dir: true, extra: 1 }));
    expect(await getFileStats('/p')).toEqual({ size: 7, is_file: false, is_dir: true });
  });

  it('read_directory drops entries a caller could not use safely and keeps the rest in order', async () => {
    const good = (name: string, lastModified: unknown = 5) => ({ name, isDirectory: false, size: 3, lastModified });
    host = new MemoryHost().install().on('read_directory', () => [
      good('a.jpg'),
      good('../escape.jpg'),
      good('..'),
      good(''),
      good('nul\u0000.jpg'),
      { name: 'b.jpg', isDirectory: 'no', size: 3, lastModified: 5 },
      { name: 'c.jpg', isDirectory: false, size: Number.NaN, lastModified: 5 },
      null,
      good('d.jpg', null),
      { name: 'sub', isDirectory: true, size: 0, lastModified: 9 },
    ]);
    expect(await readDirectory('/p')).toEqual([
      { name: 'a.jpg', isDirectory: false, size: 3, lastModified: 5 },
      // A time that could not be read is 0, as the host itself reports it.
      { name: 'd.jpg', isDirectory: false, size: 3, lastModified: 0 },
      { name: 'sub', isDirectory: true, size: 0, lastModified: 9 },
    ]);
  });

  it('read_directory that answers no list is an error, not an empty folder', async () => {
    host = new MemoryHost().install().on('read_directory', () => ({ entries: [] }));
    await expect(readDirectory('/p')).rejects.toThrow('read_directory: unexpected reply');
  });

  const digest = 'ab'.repeat(32);
  it.each([
    ['a bare count', 5],
    ['an upper-case digest', { size: 5, sha256: digest.toUpperCase() }],
    ['a short digest', { size: 5, sha256: digest.slice(2) }],
    ['a negative size', { size: -1, sha256: digest }],
    ['null', null],
  ])('download_file with a digest asked and %s answered is refused', async (_name, reply) => {
    host = new MemoryHost().install().on('download_file', () => reply);
    await expect(downloadFileWithDigest('https://x/m.onnx', '/m/m.onnx.part')).rejects.toThrow('download_file: unexpected reply');
  });

  it('download_file asks for the digest and keeps size and digest', async () => {
    let asked: unknown;
    host = new MemoryHost().install().on('download_file', (a) => {
      asked = a.digest;
      return { size: 5, sha256: digest, extra: 1 };
    });
    expect(await downloadFileWithDigest('https://x/m.onnx', '/m/m.onnx.part')).toEqual({ size: 5, sha256: digest });
    expect(asked).toBe('sha256');
  });
});
