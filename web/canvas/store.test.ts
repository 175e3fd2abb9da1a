// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { FreeCanvasStore } from './store';
import { fakeText } from './testing/fixtures';

function setup() {
  let t = 0;
  let n = 0;
  const revoked: string[] = [];
  const store = new FreeCanvasStore({
    now: () => t,
    text: fakeText(),
    makeId: (p) => `${p}${++n}`,
    urls: { create: () => `blob:own-${++n}`, revoke: (u) => revoked.push(u) },
  });
  const later = (ms = 1000) => (t += ms);
  return { store, revoked, later };
}

const picture = (src: string, blob?: Blob) => ({ src, blob, imageId: 'lib1', naturalW: 400, naturalH: 300 });

describe('FreeCanvasStore', () => {
  it('keeps a disk photo at its disk address and gives any other picture an address of its own', () => {
    const { store } = setup();
    const disk = store.addImageFromShared(picture('app://localhost/@disk/%2Fp%2Fa.jpg'))!;
    const pasted = store.addImageFromShared(picture('blob:library-url', new Blob(['x'])))!;
    const src = (id: string) => store.doc.elements.find((e) => e.id === id)!;
    expect(src(disk)).toMatchObject({ src: 'app://localhost/@disk/%2Fp%2Fa.jpg' });
    expect(src(pasted)).toMatchObject({ src: expect.stringMatching(/^blob:own-/) });
  });

  it('revokes its own address only once no document of the history refers to it', () => {
    const { store, revoked, later } = setup();
    const bytes = new Blob(['x']);
    const id = store.addImageFromShared(picture('blob:lib', bytes))!;
    const own = (store.doc.elements[0] as { src: string }).src;
    later();
    store.deleteElement(id);
    store.undo();
    store.redo();
    expect(revoked).toEqual([]);
    // Its bytes stay readable while the address lives (the page cannot fetch its own object URLs).
    expect(store.pictures.blobOf(own)).toBe(bytes);
    // Fifty further steps push the last document holding it out of the history.
    for (let i = 0; i < 50; i++) {
      later();
      store.addShapeAt('rect', i * 10, 0, 10, 10);
    }
    expect(revoked).toEqual([own]);
    expect(store.pictures.blobOf(own)).toBeNull();
  });

  it('offers one snapshot per change, so a slice reader sees nothing new after a no-op', () => {
    const { store } = setup();
    const first = store.getSnapshot();
    store.setTool('select');
    store.updateElement('missing', { x: 1 });
    expect(store.getSnapshot()).toBe(first);
    store.setTool('text');
    expect(store.getSnapshot()).not.toBe(first);
    expect(store.getSnapshot()).toMatchObject({ tool: 'text', canUndo: false });
  });

  it('selects what it adds, and reset changes settings but not the board', () => {
    const { store } = setup();
    const id = store.addTextAt(100, 100);
    expect(store.getSnapshot().selectedId).toBe(id);
    const doc = store.doc;
    store.reset();
    expect(store.doc).toBe(doc);
    expect(store.getSnapshot()).toMatchObject({ labelFollowCurve: true, smartConnect: true });
  });

  it('removes board copies of photos that left the library, never while the library is empty', () => {
    const { store, later } = setup();
    store.setLibraryImageIds(['lib1', 'lib2']);
    store.addImageFromShared({ ...picture('app://localhost/@disk/a'), imageId: 'lib1' });
    later();
    store.addImageFromShared({ ...picture('app://localhost/@disk/b'), imageId: 'lib2' });
    later();
    store.setLibraryImageIds(['lib2']);
    expect(store.doc.elements.map((e) => (e as { imageId: string }).imageId)).toEqual(['lib2']);
    store.setLibraryImageIds([]);
    expect(store.doc.elements).toHaveLength(1);
    store.setLibraryImageIds(['other']);
    expect(store.doc.elements).toHaveLength(1);
  });

  it('tells subscribers once per change and survives a throwing subscriber', () => {
    const { store } = setup();
    const log = vi.fn();
    const errors: unknown[] = [];
    const quiet = new FreeCanvasStore({ text: fakeText(), logError: (_m, e) => errors.push(e) });
    quiet.subscribe(() => {
      throw new Error('boom');
    });
    quiet.subscribe(log);
    quiet.setShowGrid(true);
    expect(log).toHaveBeenCalledTimes(1);
    expect(errors).toHaveLength(1);
    expect(store.getSnapshot().showGrid).toBe(false);
  });
});
