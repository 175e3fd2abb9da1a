// Without its web-process extension the app still moves bytes, over ipc://.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { chmodSync, copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { APP_BINARY, launchApp, type AppSession } from './harness';

let app: AppSession;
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
  const r = await app.driver.executeAsyncScript<{ channel: string; echoed: boolean; fetches: number }>(
    `const [photo, out, done] = arguments;
     let fetches = 0;
     const original = window.fetch;
     window.fetch = function (url, ...rest) { if (String(url).startsWith('ipc:')) fetches++; return original.call(this, url, ...rest); };
     const t = window.__velmoraTest.commands;
     (async () => {
       const buf = await t.readFileBinary(photo);
       await t.writeFileContent(out, new Uint8Array(buf));
       return { channel: typeof window.__VELMORA_CHANNEL__, echoed: buf.byteLength === 5000000, fetches };
     })().then(done, (e) => done({ channel: String(e), echoed: false, fetches: -1 }));`,
    photo,
    join(dir, 'copy.bin'),
  );
  expect(r).toEqual({ channel: 'undefined', echoed: true, fetches: 2 });
  expect(readFileSync(join(dir, 'copy.bin')).equals(bytes)).toBe(true);
});
