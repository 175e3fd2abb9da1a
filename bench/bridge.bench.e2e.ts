// Bridge and cold-start figures of the real app. Prints a table; asserts
// nothing about speed.
import { afterAll, beforeAll, it } from 'vitest';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, type AppSession } from '../tests/e2e/harness';

let app: AppSession;
let launchStarted = 0;
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-'));

beforeAll(async () => {
  launchStarted = Date.now();
  app = await launchApp();
});
afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

// Wall-clock start of the app process, from /proc (jiffies since boot).
function appStartedAt(display: string): number {
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const env = readFileSync(`/proc/${pid}/environ`, 'utf8');
      if (!cmd.split('\0')[0].endsWith('/velmora') || !env.includes(`DISPLAY=${display}\0`)) continue;
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      const startTicks = Number(fields[19]);
      const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
      return Date.now() - (uptime - startTicks / 100) * 1000;
    } catch {
      // processes come and go while we look
    }
  }
  return NaN;
}

it('cold start: process start to first paint', async () => {
  const paint = await app.driver.executeScript<number>(
    `const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint') || performance.getEntriesByType('paint')[0];
     return performance.timeOrigin + (p ? p.startTime : performance.now());`,
  );
  const started = appStartedAt(app.display);
  console.log(`cold start, process start to first paint: ${Math.round(paint - started)} ms (±10 ms; driver launch to paint ${Math.round(paint - launchStarted)} ms)`);
});

it('bridge round trips and 20 MB transfers', async () => {
  const file = join(dir, 'big.bin');
  const r = await app.driver.executeAsyncScript<Record<string, number>>(
    `const [file, done] = arguments;
     const t = window.__velmoraTest;
     const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
     (async () => {
       const small = [];
       for (let i = 0; i < 1000; i++) { const s = performance.now(); await t.invoke('get_file_stats', { filePath: '/' }).catch(() => 0); small.push(performance.now() - s); }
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
       done({ smallMedianMs: median(small), rawUploadMBs: mb / (median(raw) / 1000), writeMBs: mb / (median(write) / 1000), readBinaryMBs: mb / (median(read) / 1000) });
     })();`,
    file,
  );
  console.log(
    [
      `small command round trip, median of 1000: ${r.smallMedianMs.toFixed(2)} ms`,
      `raw 20 MB ipc:// upload: ${r.rawUploadMBs.toFixed(0)} MB/s`,
      `write_file_content 20 MB: ${r.writeMBs.toFixed(0)} MB/s`,
      `read_file_binary 20 MB: ${r.readBinaryMBs.toFixed(0)} MB/s`,
    ].join('\n'),
  );
});
