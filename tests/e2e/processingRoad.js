// Steps the processing end-to-end tests and the batch benchmark share:
// importing photos through the strip and driving the panel's automation entry.
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { scriptDialogs, waitFor } from './harness';
export const TEXT_LAYER = {
    id: 'mark',
    visible: true,
    type: 'text',
    text: 'Velmora 水印',
    fontSizePercent: 5,
    color: '#ffffff',
    opacity: 0.8,
    position: 'bottom-right',
};
export function makePhoto(path, width, height, seed) {
    // Noise makes the encoder work as it does on a photo; the seed keeps files distinct.
    execFileSync('convert', ['-seed', String(seed), '-size', `${width}x${height}`, 'plasma:', '-quality', '92', path]);
}
export function sizeOf(path) {
    return execFileSync('identify', ['-format', '%wx%h', path]).toString();
}
export const listDir = (dir) => readdirSync(dir).sort();
export async function importPhotos(app, script, paths) {
    await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
    await waitFor('an empty strip', async () => (await app.driver.executeScript("return document.querySelectorAll('.shared-image-thumb').length")) === 0);
    scriptDialogs(script, [{ open: paths }]);
    const clicked = await app.driver.executeScript(`const b = [...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === '选择图片');
     if (!b) return false; b.click(); return true;`);
    if (!clicked)
        throw new Error('no 选择图片 button');
    // The strip draws only the cells near view, so the library counts the
    // photos; every cell it does draw has loaded its thumbnail.
    await waitFor(`${paths.length} imported photos`, () => app.driver.executeScript(`const images = window.__VELMORA_TEST__.library.images();
         const cells = document.querySelectorAll('.shared-image-thumb');
         return images.length === arguments[0] && images.every((i) => i.objectUrl) &&
           cells.length > 0 && document.querySelectorAll('.shared-image-thumb.loaded').length === cells.length;`, paths.length), 60_000);
}
export async function configurePanel(driver, settings) {
    await waitFor('the panel probe', () => driver.executeScript('return !!window.__VELMORA_TEST__?.processing'));
    await driver.executeScript('window.__VELMORA_TEST__.processing.configure(arguments[0])', { layers: [TEXT_LAYER], ...settings });
    await waitFor('the panel in place', () => driver.executeScript('return window.__VELMORA_TEST__.processing.ready()'));
}
export async function clickSidebar(driver, label) {
    await waitFor(`sidebar button ${label}`, () => driver.executeScript(`const b = [...document.querySelectorAll('.processing-sidebar button')].find((x) => x.textContent.trim() === arguments[0]);
       if (!b || b.disabled) return false; b.click(); return true;`, label));
}
export const badgeText = (driver) => driver.executeScript("return document.querySelector('.processing-badge')?.textContent ?? null");
/** A batch on a fresh engine: `workers` 1 and `depth` 1 is the one-at-a-time road. */
/** `mode` and `config` run that page's export with that configuration instead of the watermark probe's layers. */
export async function runBatch(driver, settings) {
    await waitFor('the panel probe', () => driver.executeScript('return !!window.__VELMORA_TEST__?.processing'));
    return driver.executeAsyncScript(`const [s, done] = arguments;
     window.__VELMORA_TEST__.processing.runBatch(s).then((st) => done({ statuses: st.statuses, failures: st.failures, composited: st.composited }), (e) => done({ statuses: [], failures: [{ name: '*', error: String(e) }] }));`, { layers: [TEXT_LAYER], ...settings });
}
