// Bridge figures of the real app. Prints a table; asserts nothing about
// speed. A round trip is timed over batches of calls that succeed (a single
// call is below the page clock's resolution, and a failing call takes a
// shorter road); each transfer says where it wrote. Cold start is measured
// by bench/cold_start.sh on the release build, beside MiniBrowser.
import { afterAll, beforeAll, it } from 'vitest';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, type AppSession } from '../tests/e2e/harness';

let app: AppSession;
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-'));

beforeAll(async () => {
  app = await launchApp();
});

/** What kind of file system holds `path`, from /proc/mounts (longest mount prefix). */
function fileSystemOf(path: string): string {
  let best = { mount: '', type: 'unknown' };
  for (const line of readFileSync('/proc/mounts', 'utf8').split('\n')) {
    const [, mount, type] = line.split(' ');
    if (mount && (path === mount || path.startsWith(mount.endsWith('/') ? mount : mount + '/')) && mount.length > best.mount.length) best = { mount, type };
  }
  return best.type;
}
afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

it('bridge round trips and 20 MB transfers', async () => {
  const file = join(dir, 'big.bin');
  writeFileSync(file + '.small', 'x');
  const r = await app.driver.executeAsyncScript<Record<string, number>>(
    `const [file, done] = arguments;
     const t = window.__velmoraTest;
     const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
     (async () => {
       const batches = [];
       for (let b = 0; b < 20; b++) {
         const s = performance.now();
         for (let i = 0; i < 100; i++) { const st = await t.commands.getFileStats(file + '.small'); if (!st.is_file) throw new Error('stats'); }
         batches.push((performance.now() - s) / 100);
       }
       const size = 20 * 1024 * 1024;
       const bytes = new Uint8Array(size); for (let i = 0; i < size; i += 4096) bytes[i] = i & 255;
       const raw = [], write = [], read = [], numbers = [];
       for (let k = 0; k < 5; k++) {
         let s = performance.now();
         await fetch('ipc://localhost/bench_raw_upload', { method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream', 'Velmora-Invoke-Key': window.__VELMORA_IPC__.invokeKey } }).then((x) => x.arrayBuffer());
         raw.push(performance.now() - s);
         s = performance.now(); await t.commands.writeFileContent(file, bytes); write.push(performance.now() - s);
         s = performance.now(); await t.commands.readFileBinary(file); read.push(performance.now() - s);
       }
       const mb = size / 1e6;
       done({ smallMedianMs: median(batches), smallMinMs: Math.min(...batches), smallMaxMs: Math.max(...batches), rawUploadMBs: mb / (median(raw) / 1000), writeMBs: mb / (median(write) / 1000), readBinaryMBs: mb / (median(read) / 1000) });
     })();`,
    file,
  );
  console.log(
    [
      `get_file_stats round trip (succeeding), per call over batches of 100, median of 20 batches: ${r.smallMedianMs.toFixed(3)} ms (batches ${r.smallMinMs.toFixed(3)}-${r.smallMaxMs.toFixed(3)})`,
      `raw 20 MB ipc:// upload (memory only, nothing written): ${r.rawUploadMBs.toFixed(0)} MB/s`,
      `write_file_content 20 MB to ${dir} (${fileSystemOf(dir)}; temporary file, fsync, rename): ${r.writeMBs.toFixed(0)} MB/s`,
      `read_file_binary 20 MB from ${dir} (${fileSystemOf(dir)}, in the page cache after the write): ${r.readBinaryMBs.toFixed(0)} MB/s`,
    ].join('\n'),
  );
});
