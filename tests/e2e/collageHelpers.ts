// Steps on the collage page of the real app, shared by its end-to-end tests
// and its benchmark.
import type { WebDriver } from 'selenium-webdriver';
import { expect } from 'vitest';
import { waitFor } from './harness';
import { dropOnStrip } from './stripDrop';

/** Drops photo files onto the library strip the way the file manager would; resolves once their thumbnails show. */
export async function importPhotos(driver: WebDriver, paths: string[]): Promise<string[]> {
  await dropOnStrip(driver, paths);
  return waitFor('imported photos', async () => {
    const ids = await driver.executeScript<string[] | null>(
      `const t = [...document.querySelectorAll('.shared-image-thumb')];
       if (t.length !== arguments[0] || !t.every((x) => x.classList.contains('loaded'))) return null;
       return t.map((x) => x.getAttribute('data-image-id') || x.dataset.id || '');`,
      paths.length,
    );
    return ids;
  }, 300000);
}

/** Drags a library thumbnail (by its index in the strip) onto an element of the canvas. */
export async function dropThumb(driver: WebDriver, index: number, selector: string, at?: { x: number; y: number }): Promise<void> {
  const ok = await driver.executeScript<boolean>(
    `const [index, selector, at] = arguments;
     const thumb = [...document.querySelectorAll('.shared-image-thumb')][index];
     const target = document.querySelector(selector);
     if (!thumb || !target) return false;
     const dt = new DataTransfer();
     thumb.dispatchEvent(new DragEvent('dragstart', { bubbles: true, cancelable: true, dataTransfer: dt }));
     const r = target.getBoundingClientRect();
     const init = { bubbles: true, cancelable: true, dataTransfer: dt, clientX: at ? at.x : r.left + r.width / 2, clientY: at ? at.y : r.top + r.height / 2 };
     for (const type of ['dragenter', 'dragover', 'drop']) target.dispatchEvent(new DragEvent(type, init));
     thumb.dispatchEvent(new DragEvent('dragend', { bubbles: true, dataTransfer: dt }));
     return true;`,
    index,
    selector,
    at ?? null,
  );
  expect(ok).toBe(true);
}

export async function chooseTemplate(driver: WebDriver, id: string): Promise<void> {
  await driver.executeScript(`document.querySelector('.collage-dropdown-button').click();`);
  const count = /^puzzle-(\d)/.exec(id)?.[1];
  if (count) {
    await waitFor('the sub-menus', () => driver.executeScript<boolean>(`return !!document.querySelector('.collage-submenu')`));
    await driver.executeScript(
      `const sub = [...document.querySelectorAll('.collage-submenu')].find((s) => s.textContent.startsWith(arguments[0] + '图模式'));
       sub.dispatchEvent(new MouseEvent('mouseover', { bubbles: true }));`,
      count,
    );
  }
  await waitFor(`the entry ${id}`, () => driver.executeScript<boolean>(`const b = document.querySelector('[data-template="${id}"]'); if (!b) return false; b.click(); return true;`));
  await waitFor('the cells', () => driver.executeScript<boolean>(`return document.querySelectorAll('[data-cell-id]').length > 0 || !!document.querySelector('.collage-split-drop')`));
}

export async function setField(driver: WebDriver, label: string, value: string): Promise<void> {
  await driver.executeScript(
    `const [label, value] = arguments;
     const input = document.querySelector('.collage-settings input[aria-label="' + label + '"]');
     const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
     input.focus(); set.call(input, value); input.dispatchEvent(new Event('input', { bubbles: true })); input.blur();`,
    label,
    value,
  );
}

export async function exportNow(driver: WebDriver): Promise<{ ok: boolean; count: number; error?: string }> {
  return driver.executeAsyncScript(`const done = arguments[0]; window.__VELMORA_TEST__.collage.handleDownload().then(done, (e) => done({ ok: false, error: String(e) }));`);
}


/** Chooses the export format in the sidebar's export settings. */
export async function chooseFormat(driver: WebDriver, format: 'png' | 'jpg' | 'webp'): Promise<void> {
  await driver.executeScript(
    `const s = document.querySelector('.collage-settings select.export-format-select');
     const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
     set.call(s, arguments[0]); s.dispatchEvent(new Event('change', { bubbles: true }));`,
    format,
  );
  await waitFor(`the format ${format}`, () => driver.executeScript<boolean>(`return window.__VELMORA_TEST__.collage.state().exportFormat === arguments[0]`, format));
}

/** Resolves once every photo on the canvas is drawn from its preview copy. */
export async function waitForPreviews(driver: WebDriver, count: number, timeout?: number): Promise<void> {
  await waitFor(
    `${count} drawn previews`,
    () => driver.executeScript<boolean>(`const p = document.querySelectorAll('.collage-stage canvas[data-src]:not(.collage-bg-image)'); return p.length === arguments[0] && [...p].every((c) => c.dataset.ready);`, count),
    timeout,
  );
}
