// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  EMPTY_ENCODE_TEXT,
  canvasToBytes,
  compositeFileName,
  saveBytesToFolder,
  saveComposite,
  stripExtension,
  uniqueFileName,
  type SaveHost,
} from './save';

interface Disk {
  files: Map<string, { bytes?: Uint8Array; encodedAs?: string }>;
  downloads: string[];
  dialogs: { name: string; ext: string }[];
}

function fakeHost(over: Partial<SaveHost> & { dialogAnswer?: string | null } = {}): SaveHost & Disk {
  const disk: Disk = { files: new Map(), downloads: [], dialogs: [] };
  return {
    ...disk,
    native: true,
    encode: async (_s, type) => new TextEncoder().encode(type),
    encodeToFile: async (_s, type, _q, path) => void disk.files.set(path, { encodedAs: type }),
    write: async (bytes, _n, path) => (disk.files.set(path, { bytes }), true),
    saveDialog: async (name, ext) => (disk.dialogs.push({ name, ext }), over.dialogAnswer === undefined ? `/picked/${name}` : over.dialogAnswer),
    download: (_b, name) => void disk.downloads.push(name),
    ...over,
  };
}

const picture = { width: 4, height: 3, data: new Uint8Array(48) };

describe('stripExtension and uniqueFileName', () => {
  it.each([
    ['a.png', 'a'],
    ['scan.2024.png', 'scan.2024'],
    ['photo', 'photo'],
    ['dir.v2/photo', 'dir.v2/photo'],
    ['a.', 'a'],
    ['weird.x\\y', 'weird.x\\y'],
  ])('stripExtension(%j) = %j', (name, expected) => {
    expect(stripExtension(name)).toBe(expected);
  });

  it('numbers repeated names before the extension, in the order they come', () => {
    const used = new Set<string>();
    const names = ['a_批注.png', 'a_批注.png', 'b.png', 'a_批注.png', '.hidden', '.hidden', 'noext', 'noext'];
    expect(names.map((n) => uniqueFileName(n, used))).toEqual([
      'a_批注.png',
      'a_批注(1).png',
      'b.png',
      'a_批注(2).png',
      '.hidden',
      '.hidden(1)',
      'noext',
      'noext(1)',
    ]);
    expect(used.size).toBe(8);
  });

  it('skips a numbered name that is already taken', () => {
    const used = new Set(['x.png', 'x(1).png']);
    expect(uniqueFileName('x.png', used)).toBe('x(2).png');
  });
});

describe('compositeFileName', () => {
  it.each([
    ['批注图', 'image/jpeg', '批注图.jpg'],
    ['批注图', 'image/webp', '批注图.webp'],
    ['批注图', 'image/png', '批注图.png'],
    ['scan.2024', 'image/png', 'scan.2024'],
    ['scan.2024.png', 'image/png', 'scan.2024.png'],
    ['.png', 'image/png', '.png.png'],
    ['draft.', 'image/png', 'draft..png'],
    ['a.b-c', 'image/jpeg', 'a.b-c.jpg'],
  ])('%j as %s → %j', (base, type, expected) => {
    expect(compositeFileName(base, type)).toBe(expected);
  });
});

describe('saving', () => {
  it('fails with the empty-result text when the encoder gives nothing or the picture has no pixels', async () => {
    const host = fakeHost({ encode: async () => new Uint8Array(0) });
    await expect(canvasToBytes(picture, 'image/png', 0.9, host)).rejects.toThrow(EMPTY_ENCODE_TEXT);
    const empty = { width: 0, height: 0, data: new Uint8Array(0) };
    await expect(canvasToBytes(empty, 'image/png', 0.9, fakeHost())).rejects.toThrow(EMPTY_ENCODE_TEXT);
    await expect(saveComposite(empty, 'image/png', 0.9, 'x', null, fakeHost())).rejects.toThrow(EMPTY_ENCODE_TEXT);
  });

  it.each([
    ['/out', 'a.png', '/out/a.png'],
    ['/out/', 'a.png', '/out/a.png'],
    ['/out\\sub', 'a.png', '/out\\sub/a.png'],
  ])('joins folder %j and %j with "/"', async (folder, name, path) => {
    const host = fakeHost();
    expect(await saveBytesToFolder(new Uint8Array([1]), folder, name, host)).toBe(path);
    expect([...host.files.keys()]).toEqual([path]);
  });

  it('passes a failed write on to the caller', async () => {
    const host = fakeHost({ write: async () => Promise.reject(new Error('Is a directory')) });
    await expect(saveBytesToFolder(new Uint8Array([1]), '/out', 'a.png', host)).rejects.toThrow('Is a directory');
  });

  it('encodes and writes on the host into a folder, with the planned name kept', async () => {
    const host = fakeHost();
    expect(await saveComposite(picture, 'image/png', 0.9, 'scan.2024.png', '/out', host)).toBe(true);
    expect([...host.files]).toEqual([['/out/scan.2024.png', { encodedAs: 'image/png' }]]);
  });

  it('asks for a path with one filter named 图片 and writes there; a cancel saves nothing', async () => {
    const host = fakeHost();
    expect(await saveComposite(picture, 'image/jpeg', 0.9, '批注图', null, host)).toBe(true);
    expect(host.dialogs).toEqual([{ name: '批注图.jpg', ext: 'jpg' }]);
    expect([...host.files]).toEqual([['/picked/批注图.jpg', { encodedAs: 'image/jpeg' }]]);

    const canceled = fakeHost({ dialogAnswer: null });
    expect(await saveComposite(picture, 'image/png', 0.9, 'x', null, canceled)).toBe(false);
    expect(canceled.files.size).toBe(0);
  });

  it('writes bytes when the chosen path lacks the type extension the host encoder needs', async () => {
    const host = fakeHost({ dialogAnswer: '/picked/scan.2024' });
    expect(await saveComposite(picture, 'image/png', 0.9, 'scan.2024', null, host)).toBe(true);
    const file = host.files.get('/picked/scan.2024');
    expect(new TextDecoder().decode(file?.bytes)).toBe('image/png');
  });

  it('downloads outside the app', async () => {
    const host = fakeHost({ native: false });
    expect(await saveComposite(picture, 'image/webp', 0.9, 'x', '/ignored', host)).toBe(true);
    expect(host.downloads).toEqual(['x.webp']);
    expect(host.files.size).toBe(0);
  });
});
