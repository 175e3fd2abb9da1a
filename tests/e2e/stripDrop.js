// Dropping photo files onto the library strip the way the file manager does,
// shared by the end-to-end tests and benchmarks that import through a drop.
import { statSync } from 'node:fs';
const typeOf = (path) => (path.toLowerCase().endsWith('.png') ? 'image/png' : 'image/jpeg');
/**
 * A drag carrying File objects (built in the page from the files' bytes, with
 * their names and modification times) enters, moves over and is dropped on
 * the strip's drop area. Resolves once the drop is dispatched; the caller
 * waits for what it expects the strip to show.
 */
export async function dropOnStrip(driver, files) {
    const described = files.map((f) => {
        const { path, type } = typeof f === 'string' ? { path: f, type: typeOf(f) } : f;
        return { path, type, name: path.split('/').pop(), mtime: Math.round(statSync(path).mtimeMs) };
    });
    const result = await driver.executeAsyncScript(`const [files, done] = arguments;
     Promise.all(files.map((f) => window.__velmoraTest.invoke('read_file_binary', { filePath: f.path })
         .then((buf) => new File([buf], f.name, { type: f.type, lastModified: f.mtime }))))
       .then((list) => {
         const dt = new DataTransfer();
         list.forEach((f) => dt.items.add(f));
         const target = document.querySelector('.library-drop-zone') || document.querySelector('.library-row');
         const r = target.getBoundingClientRect();
         const init = { bubbles: true, cancelable: true, dataTransfer: dt, clientX: r.left + 10, clientY: r.top + 10 };
         for (const type of ['dragenter', 'dragover', 'drop']) target.dispatchEvent(new DragEvent(type, init));
         done(true);
       })
       .catch((e) => done(String(e)));`, described);
    if (result !== true)
        throw new Error(`dropping ${described.map((f) => f.name).join(', ')} on the strip failed: ${result}`);
}
