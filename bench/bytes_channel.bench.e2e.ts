// Bytes between the page and the host, in the real app: the byte channel of
// the web-process extension beside ipc://, and a warm in-page memcpy as the
// ceiling. Prints a table (MB/s = 10^6 bytes per second, median of 5, every
// read checked against the file); asserts nothing about speed. Then a 20 MiB
// write_file_content to tmpfs and to disk, each beside node's own write +
// fsync + rename of the same bytes into the same folder, timed in turns in
// one run so both see the same load (printed with `uptime`). The app also
// flushes the folder after its rename; node's rename is flushed after its
// timing, so the app's flush never commits the journal for node's write.
//   npx vitest run --config vitest.bench.config.ts bench/bytes_channel
import { afterAll, beforeAll, it } from 'vitest';
import { closeSync, fsyncSync, mkdtempSync, openSync, renameSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, sleep, type AppSession } from '../tests/e2e/harness';

let app: AppSession;
// tmpfs, so reads and writes measure the transfer rather than a disk.
const dir = mkdtempSync(join('/dev/shm', 'velmora-bytes-bench-'));
// A folder on disk (the system's temporary folder; its file system is printed).
const diskDir = mkdtempSync(join(tmpdir(), 'velmora-bytes-bench-'));
const MiB = 1 << 20;
const SIZES = [1, 20, 80];

beforeAll(async () => {
  app = await launchApp();
  await app.driver.manage().setTimeouts({ script: 600_000 });
  for (const n of SIZES) writeFileSync(join(dir, `${n}.bin`), randomBytes(n * MiB));
  // Let the host and the web process finish pre-faulting the shared area.
  await sleep(2000);
});
afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
  rmSync(diskDir, { recursive: true, force: true });
});

interface Row {
  size: number;
  [figure: string]: number;
}

// Bounded like the page script: a loaded machine can pass the default, and the
// script would then still move bytes while the next test times its writes.
it('moves 1, 20 and 80 MiB each way', async () => {
  const rows = await app.driver.executeAsyncScript<Row[]>(
    `const [dir, sizes, done] = arguments;
     const key = window.__VELMORA_IPC__.invokeKey;
     const channel = window.__VELMORA_CHANNEL__;
     const commands = window.__velmoraTest.commands;
     const RUNS = 5;
     const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
     const sum = (u) => { let s = 0; for (let i = 0; i < u.length; i += 4093) s = (s + u[i] * (i + 1)) % 1000000007; return s; };
     // The page's clock ticks in whole milliseconds: small transfers are
     // timed in batches of about 64 MiB and reported per transfer. One
     // untimed call first warms the code path.
     let batch = 1;
     const time = async (fn) => { await fn(); const ts = []; for (let k = 0; k < RUNS; k++) { const s = performance.now(); for (let b = 0; b < batch; b++) await fn(); ts.push((performance.now() - s) / batch); } return median(ts); };
     const mbs = (bytes, ms) => Math.round(bytes / 1e6 / (ms / 1000));
     // A command the host does not know: the body reaches the bridge, which
     // answers "not found" without touching it, so only the transfer counts.
     const rawUpload = (bytes) => new Promise((resolve, reject) => channel.invoke('bench_raw_upload',
       { 'Content-Type': 'application/octet-stream', 'Velmora-Invoke-Key': key, 'Velmora-Bytes-Key': 'data', 'Velmora-Args': '%7B%7D' },
       bytes, (err, headers, body) => err ? reject(err) : resolve(body)));
     const ipcUpload = (bytes) => fetch('ipc://localhost/bench_raw_upload', { method: 'POST', body: bytes,
       headers: { 'Content-Type': 'application/octet-stream', 'Velmora-Invoke-Key': key, 'Velmora-Bytes-Key': 'data', 'Velmora-Args': '%7B%7D' } })
       .then((r) => r.text());
     const ipcRead = (path) => fetch('ipc://localhost/read_file_binary', { method: 'POST', body: JSON.stringify({ filePath: path }),
       headers: { 'Content-Type': 'application/json', 'Velmora-Invoke-Key': key, 'Velmora-Accept-Bytes': '1' } })
       .then((r) => r.arrayBuffer());
     (async () => {
       const rows = [];
       for (const n of sizes) {
         const size = n * 1048576;
         const bytes = new Uint8Array(size);
         for (let i = 0; i < size; i += 97) bytes[i] = (i * 31) & 255;
         const path = dir + '/' + n + '.bin';
         const expect = sum(new Uint8Array(await commands.readFileBinary(path)));
         const check = async (p) => { const b = await p; if (sum(new Uint8Array(b)) !== expect || b.byteLength !== size) throw new Error('corrupt read ' + n); };
         const row = { size: n };
         batch = Math.max(1, Math.round(64 / n));
         row.upChannel = mbs(size, await time(() => rawUpload(bytes)));
         row.upIpc = mbs(size, await time(() => ipcUpload(bytes)));
         row.writeChannel = mbs(size, await time(() => commands.writeFileContent(dir + '/out.bin', bytes)));
         row.downChannel = mbs(size, await time(() => check(commands.readFileBinary(path))));
         row.downIpc = mbs(size, await time(() => check(ipcRead(path))));
         rows.push(row);
       }
       batch = 1;
       const a = new Uint8Array(80 * 1048576), b = new Uint8Array(80 * 1048576);
       a.fill(1); b.fill(2);
       rows.push({ size: 80, memcpy: mbs(a.length, await time(async () => b.set(a))) });
       return rows;
     })().then(done, (e) => done([{ size: -1, error: String(e) }]));`,
    dir,
    SIZES,
  );
  const cell = (v: number | undefined) => (v === undefined ? '' : String(v)).padStart(9);
  const lines = [
    `files and "write ch" (write_file_content: temporary file, fsync, rename) in ${dir} (tmpfs, /dev/shm)`,
    '   MiB | up chan | up ipc  | write ch| down ch | down ipc| memcpy (MB/s)',
    ...rows.map((r) =>
      [String(r.size).padStart(6), cell(r.upChannel), cell(r.upIpc), cell(r.writeChannel), cell(r.downChannel), cell(r.downIpc), cell(r.memcpy)].join(' |'),
    ),
  ];
  console.log(lines.join('\n'));
  if (rows.some((r) => r.size < 0)) throw new Error(JSON.stringify(rows));
}, 600_000);

const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
const fsType = (path: string) => execFileSync('stat', ['-f', '-c', '%T', path], { encoding: 'utf8' }).trim();

/** Node's durable write: a temporary file, written and fsynced, renamed over the target. */
function nodeWrite(folder: string, bytes: Uint8Array): number {
  const t0 = performance.now();
  const temp = join(folder, 'node.tmp');
  const fd = openSync(temp, 'w');
  for (let off = 0; off < bytes.length; ) off += writeSync(fd, bytes, off);
  fsyncSync(fd);
  closeSync(fd);
  renameSync(temp, join(folder, 'node.bin'));
  const ms = performance.now() - t0;
  const dirFd = openSync(folder, 'r');
  fsyncSync(dirFd);
  closeSync(dirFd);
  return ms;
}

it('writes 20 MiB durably from the page, beside node writing the same bytes', async () => {
  const size = 20 * MiB;
  const bytes = new Uint8Array(randomBytes(size));
  // A disk's flush times scatter widely: more turns, the order alternating.
  const RUNS = 15;
  const median = (xs: number[]) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const lines = [`load before: ${uptime()}`];
  for (const folder of [dir, diskDir]) {
    const page: number[] = [];
    const node: number[] = [];
    // The page's bytes are made there once; each round times one write of each, in turns.
    await app.driver.executeAsyncScript(
      `const [size, done] = arguments;
       const b = new Uint8Array(size); for (let i = 0; i < size; i += 97) b[i] = (i * 31) & 255;
       window.__benchBytes = b;
       done(null);`,
      size,
    );
    for (let k = 0; k < RUNS + 1; k++) {
      const nodeFirst = k % 2 === 1 ? nodeWrite(folder, bytes) : 0;
      const ms = await app.driver.executeAsyncScript<number>(
        `const [path, done] = arguments;
         const s = performance.now();
         window.__velmoraTest.commands.writeFileContent(path, window.__benchBytes).then(() => done(performance.now() - s), (e) => done(-1));`,
        join(folder, 'page.bin'),
      );
      if (ms < 0) throw new Error(`write_file_content into ${folder} failed`);
      const nodeMs = k % 2 === 1 ? nodeFirst : nodeWrite(folder, bytes);
      // The first round warms both roads.
      if (k === 0) continue;
      page.push(ms);
      node.push(nodeMs);
    }
    const mbs = (ms: number) => Math.round(size / 1e6 / (ms / 1000));
    const p = median(page);
    const n = median(node);
    lines.push(
      `${folder} (${fsType(folder)}): write_file_content ${mbs(p)} MB/s (median ${p.toFixed(1)} ms of ${RUNS}), node write+fsync+rename ${mbs(n)} MB/s (${n.toFixed(1)} ms): ${(n / p).toFixed(2)}× node`,
    );
  }
  lines.push(`load after: ${uptime()}`);
  console.log(lines.join('\n'));
});
