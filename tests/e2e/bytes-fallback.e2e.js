// Without its web-process extension the app still moves bytes, over ipc://.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { chmodSync, copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { APP_BINARY, launchApp } from './harness';
let app;
// A copy of the executable alone: no web-extensions folder beside it.
const bare = mkdtempSync(join(tmpdir(), 'velmora-bare-'));
const dir = mkdtempSync(join(tmpdir(), 'velmora-fallback-'));
beforeAll(async () => {
    const binary = join(bare, 'velmora');
    copyFileSync(APP_BINARY, binary);
    chmodSync(binary, 0o755);
    app = await launchApp({ binary });
});
afterAll(async () => {
    await app?.stop();
    rmSync(bare, { recursive: true, force: true });
    rmSync(dir, { recursive: true, force: true });
});
it('writes and reads 5 MB byte for byte over ipc:// when the extension folder is missing', async () => {
    const photo = join(dir, 'photo.bin');
    const bytes = randomBytes(5_000_000);
    writeFileSync(photo, bytes);
    const r = await app.driver.executeAsyncScript(`const [photo, out, done] = arguments;
     // Per command: the page also queries the window state on focus and
     // resize events in the background, over the same scheme.
     const fetches = {};
     const original = window.fetch;
     window.fetch = function (url, ...rest) {
       const m = /^ipc:\\/\\/localhost\\/([^?]*)/.exec(String(url));
       if (m) { const name = decodeURIComponent(m[1]); fetches[name] = (fetches[name] ?? 0) + 1; }
       return original.call(this, url, ...rest);
     };
     const t = window.__velmoraTest.commands;
     (async () => {
       const buf = await t.readFileBinary(photo);
       await t.writeFileContent(out, new Uint8Array(buf));
       return { channel: typeof window.__VELMORA_CHANNEL__, echoed: buf.byteLength === 5000000, fetches };
     })().then(done, (e) => done({ channel: String(e), echoed: false, fetches }));`, photo, join(dir, 'copy.bin'));
    expect(r.channel).toBe('undefined');
    expect(r.echoed).toBe(true);
    expect([r.fetches.read_file_binary, r.fetches.write_file_content]).toEqual([1, 1]);
    expect(readFileSync(join(dir, 'copy.bin')).equals(bytes)).toBe(true);
});
