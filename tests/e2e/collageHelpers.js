import { expect } from 'vitest';
import { waitFor } from './harness';
import { dropOnStrip } from './stripDrop';
/** Drops photo files onto the library strip the way the file manager would; resolves once their thumbnails show. */
export async function importPhotos(driver, paths) {
    await dropOnStrip(driver, paths);
    return waitFor('imported photos', async () => {
        const ids = await driver.executeScript(`const t = [...document.querySelectorAll('.shared-image-thumb')];
       if (t.length !== arguments[0] || !t.every((x) => x.classList.contains('loaded'))) return null;
       return t.map((x) => x.getAttribute('data-image-id') || x.dataset.id || '');`, paths.length);
        return ids;
    }, 300000);
}
/** Drags a library thumbnail (by its index in the strip) onto an element of the canvas. */
export async function dropThumb(driver, index, selector, at) {
    const ok = await driver.executeScript(`const [index, selector, at] = arguments;
     const thumb = [...document.querySelectorAll('.shared-image-thumb')][index];
     const target = document.querySelector(selector);
     if (!thumb || !target) return false;
     const dt = new DataTransfer();
     thumb.dispatchEvent(new DragEvent('dragstart', { bubbles: true, cancelable: true, dataTransfer: dt }));
     const r = target.getBoundingClientRect();
     const init = { bubbles: true, cancelable: true, dataTransfer: dt, clientX: at ? at.x : r.left + r.width / 2, clientY: at ? at.y : r.top + r.height / 2 };
     for (const type of ['dragenter', 'dragover', 'drop']) target.dispatchEvent(new DragEvent(type, init));
     thumb.dispatchEvent(new DragEvent('dragend', { bubbles: true, dataTransfer: dt }));
     return true;`, index, selector, at ?? null);
    expect(ok).toBe(true);
}
export async function chooseTemplate(driver, id) {
    await driver.executeScript(`document.querySelector('.collage-dropdown-button').click();`);
    const count = /^puzzle-(\d)/.exec(id)?.[1];
    if (count) {
        await waitFor('the sub-menus', () => driver.executeScript(`return !!document.querySelector('.collage-submenu')`));
        await driver.executeScript(`const sub = [...document.querySelectorAll('.collage-submenu')].find((s) => s.textContent.startsWith(arguments[0] + '图模式'));
       sub.dispatchEvent(new MouseEvent('mouseover', { bubbles: true }));`, count);
    }
    await waitFor(`the entry ${id}`, () => driver.executeScript(`const b = document.querySelector('[data-template="${id}"]'); if (!b) return false; b.click(); return true;`));
    await waitFor('the cells', () => driver.executeScript(`return document.querySelectorAll('[data-cell-id]').length > 0 || !!document.querySelector('.collage-split-drop')`));
}
export async function setField(driver, label, value) {
    await driver.executeScript(`const [label, value] = arguments;
     const input = document.querySelector('.collage-settings input[aria-label="' + label + '"]');
     const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
     input.focus(); set.call(input, value); input.dispatchEvent(new Event('input', { bubbles: true })); input.blur();`, label, value);
}
export async function exportNow(driver) {
    return driver.executeAsyncScript(`const done = arguments[0]; window.__VELMORA_TEST__.collage.handleDownload().then(done, (e) => done({ ok: false, error: String(e) }));`);
}
/** Chooses the export format in the sidebar's export settings. */
export async function chooseFormat(driver, format) {
    await driver.executeScript(`const s = document.querySelector('.collage-settings select.export-format-select');
     const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
     set.call(s, arguments[0]); s.dispatchEvent(new Event('change', { bubbles: true }));`, format);
    await waitFor(`the format ${format}`, () => driver.executeScript(`return window.__VELMORA_TEST__.collage.state().exportFormat === arguments[0]`, format));
}
/** Resolves once every photo on the canvas is drawn from its preview copy. */
export async function waitForPreviews(driver, count, timeout) {
    await waitFor(`${count} drawn previews`, () => driver.executeScript(`const p = document.querySelectorAll('.collage-stage canvas[data-src]:not(.collage-bg-image)'); return p.length === arguments[0] && [...p].every((c) => c.dataset.ready);`, count), timeout);
}
