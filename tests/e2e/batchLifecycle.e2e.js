// A batch's life around it in the real app: started while the import is
// still reading its photos, it waits for them; run again and again through
// the automation road, it leaves the web process's memory where it was, and
// the render workers it started are let go once it is over.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appProcess, launchApp, processMemoryMb, scriptDialogs, waitFor } from './harness';
import { importPhotos, listDir, makePhoto, runBatch, TEXT_LAYER } from './processingRoad';
import { waitForShell } from './shellHelpers';
/** Resident memory of this app's web process, in MB. */
function webProcessRssMb(home) {
    const pid = appProcess(home, 'WebKitWebProcess');
    return pid === null ? 0 : Math.round(processMemoryMb(pid, 'VmRSS'));
}
describe('a batch and the life around it, in the real app', () => {
    let app;
    let dir;
    let script;
    let photos;
    beforeAll(async () => {
        dir = mkdtempSync(join(tmpdir(), 'velmora-life-'));
        script = join(dir, 'dialogs.json');
        scriptDialogs(script, []);
        mkdirSync(join(dir, 'in'));
        photos = Array.from({ length: 24 }, (_, i) => {
            const p = join(dir, 'in', `p${String(i).padStart(2, '0')}.jpg`);
            makePhoto(p, 1600 + i * 8, 1200, i + 1);
            return p;
        });
        app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        if (dir)
            rmSync(dir, { recursive: true, force: true });
    });
    it('a batch started while the import is still reading waits for every photo; none fails for being late', async () => {
        await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
        await waitFor('an empty library', () => app.driver.executeScript('return window.__VELMORA_TEST__.library.images().length === 0'));
        const out = join(dir, 'early');
        mkdirSync(out);
        scriptDialogs(script, [{ open: photos }]);
        // Clicked, and the batch started in the same task as the placeholders appear.
        const run = await app.driver.executeAsyncScript(`const [settings, count, done] = arguments;
       [...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === '选择图片').click();
       const t = window.__VELMORA_TEST__;
       const poll = () => {
         const images = t.library.images();
         if (images.length < count) return setTimeout(poll, 0);
         const unreadAtStart = images.filter((i) => !i.objectUrl).length;
         t.processing.runBatch(settings).then(
           (st) => done({ statuses: st.statuses, failures: st.failures, unreadAtStart }),
           (e) => done({ statuses: [], failures: [{ name: '*', error: String(e) }], unreadAtStart }),
         );
       };
       poll();`, { layers: [TEXT_LAYER], processingOptions: { format: 'jpeg', quality: 0.8, autoFormat: false }, outputFolder: out, workers: 2, depth: 3 }, photos.length);
        expect(run.unreadAtStart).toBeGreaterThan(0);
        expect(run.failures).toEqual([]);
        expect(listDir(out)).toHaveLength(photos.length);
    });
    it('five batches through the automation road keep memory flat, and the workers are let go after', async () => {
        await importPhotos(app, script, photos.slice(0, 8));
        const idle = webProcessRssMb(app.home);
        expect(idle).toBeGreaterThan(0);
        const after = [];
        for (let round = 0; round < 5; round++) {
            const out = join(dir, `round${round}`);
            mkdirSync(out);
            const run = await runBatch(app.driver, { processingOptions: { format: 'jpeg', quality: 0.8, autoFormat: false }, outputFolder: out, workers: 3, depth: 4 });
            expect(run.failures).toEqual([]);
            after.push(webProcessRssMb(app.home));
        }
        // Each run's engine, workers and canvases go with it. A leaked engine holds 0.5 GB or more, so
        // four more runs would add 2 GB; the bound leaves room for the allocator and the collector, whose
        // timing on a loaded machine moves a single sample by more than 150 MB.
        expect(Math.max(...after.slice(1)) - after[0]).toBeLessThan(400);
        // Back near its idle size once the batch is over.
        await waitFor('the web process back near its idle size', () => webProcessRssMb(app.home) < idle + 100, 20_000);
    });
});
