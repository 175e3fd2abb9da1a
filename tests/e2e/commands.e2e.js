import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { APP_BINARY, callHost, launchApp, waitFor } from './harness';
// The body: every byte differs from its neighbours so a dropped or repeated
// chunk shows.
const SIZE = 300_000;
const body = Buffer.alloc(SIZE);
for (let i = 0; i < SIZE; i++)
    body[i] = (i * 31 + (i >> 8)) & 0xff;
function startServer() {
    const server = createServer((req, res) => {
        if (req.url === '/model.bin') {
            res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(SIZE) });
            if (req.method === 'HEAD')
                return res.end();
            // Several writes with pauses so the host sees several chunks.
            let off = 0;
            const next = () => {
                if (off >= SIZE)
                    return res.end();
                const chunk = body.subarray(off, off + 50_000);
                off += chunk.length;
                res.write(chunk, () => setTimeout(next, 5));
            };
            return next();
        }
        res.writeHead(404).end('no such file');
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
/** A private session bus with the stand-in file manager the host tests build. */
async function startFileManagerBus(log) {
    const fake = join(dirname(APP_BINARY), 'tests/host/velmora_fake_file_manager');
    if (!existsSync(fake))
        return null;
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
    const address = await new Promise((resolve) => createInterface({ input: bus.stdout }).once('line', resolve));
    const fm = spawn(fake, [log], { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address }, stdio: ['ignore', 'pipe', 'ignore'] });
    await new Promise((resolve) => createInterface({ input: fm.stdout }).once('line', resolve));
    return {
        address,
        stop: () => {
            fm.kill('SIGTERM');
            bus.kill('SIGTERM');
        },
    };
}
describe('native commands in the real app', () => {
    let app;
    let server;
    let bus;
    const dir = mkdtempSync(join(tmpdir(), 'velmora-commands-'));
    const dialogScript = join(dir, 'dialogs.json');
    const fileManagerLog = join(dir, 'file-manager.log');
    const url = (path) => `http://127.0.0.1:${server.address().port}${path}`;
    beforeAll(async () => {
        server = await startServer();
        bus = await startFileManagerBus(fileManagerLog);
        writeFileSync(dialogScript, '[]');
        app = await launchApp({
            env: { VELMORA_TEST_DIALOGS: dialogScript, ...(bus ? { DBUS_SESSION_BUS_ADDRESS: bus.address } : {}) },
        });
    });
    afterAll(async () => {
        await app?.stop();
        bus?.stop();
        server?.close();
        rmSync(dir, { recursive: true, force: true });
    });
    // Listens through the interface's own event module, then downloads.
    const download = (src, dest) => app.driver.executeAsyncScript(`const [src, dest, done] = arguments;
       const T = window.__velmoraTest;
       const events = [];
       const record = (e) => { if (e.payload && e.payload.id === dest) events.push([e.event, e.payload]); };
       // The host delivers events in the order it emits them: once an event
       // emitted after the reply is here, every download event is too.
       const barrier = async () => {
         let arrived;
         const here = new Promise((r) => (arrived = r));
         const stop = await T.listen('e2e-barrier', () => arrived());
         await T.emit('e2e-barrier');
         await here;
         stop();
       };
       Promise.all([T.listen('download-start', record), T.listen('download-progress', record)]).then((unlisten) =>
         T.commands.downloadFile(src, dest).then(
           (value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }))
           .then((reply) => barrier().then(() => reply))
           .then((reply) => { unlisten.forEach((u) => u()); done({ reply, events }); }));`, src, dest);
    it('delivers download-start and download-progress to the page and writes the file', async () => {
        const dest = join(dir, 'models dir', '模型.bin');
        const run = await download(url('/model.bin'), dest);
        expect(run.reply).toEqual({ ok: true, value: SIZE });
        expect(readFileSync(dest).equals(body)).toBe(true);
        expect(run.events[0]).toEqual(['download-start', { id: dest, total: SIZE }]);
        const progress = run.events.slice(1);
        expect(progress.length).toBeGreaterThan(1);
        expect(progress.every(([name]) => name === 'download-progress')).toBe(true);
        const counts = progress.map(([, p]) => p.received);
        expect(counts).toEqual([...counts].sort((a, b) => a - b));
        expect(new Set(counts).size).toBe(counts.length);
        expect(counts.at(-1)).toBe(SIZE);
    });
    it('answers a missing resource with the status text and no event', async () => {
        const dest = join(dir, 'never', 'x.bin');
        const run = await download(url('/nothing-here'), dest);
        expect(run.reply).toEqual({ ok: false, error: '下载失败，HTTP 状态码 404' });
        expect(run.events).toEqual([]);
        expect(existsSync(dirname(dest))).toBe(false);
    });
    it('keeps model files in the data folder, not beside the executable, and deletes one by name', async () => {
        const modelDir = await callHost(app.driver, 'get_model_dir');
        expect(modelDir).toEqual({ ok: true, value: join(app.appDataDir, 'models') });
        const file = join(modelDir.value, 'e2e-probe-model.onnx');
        mkdirSync(modelDir.value, { recursive: true });
        writeFileSync(file, 'weights');
        expect(await callHost(app.driver, 'delete_model_file', { fileName: 'e2e-probe-model.onnx' })).toEqual({ ok: true, value: true });
        expect(await callHost(app.driver, 'delete_model_file', { fileName: 'e2e-probe-model.onnx' })).toEqual({ ok: true, value: false });
        expect(await callHost(app.driver, 'delete_model_file', { fileName: '../velmora' })).toEqual({ ok: false, error: '非法文件名' });
        expect(existsSync(APP_BINARY)).toBe(true);
    });
    it('asks the file manager to show a file selected', async () => {
        expect(bus, 'a private session bus for the stand-in file manager').toBeTruthy();
        const file = join(dir, 'shown photo.jpg');
        writeFileSync(file, 'x');
        expect(await callHost(app.driver, 'open_file_location', { filePath: file })).toEqual({ ok: true, value: true });
        const logged = await waitFor('the file manager call', () => existsSync(fileManagerLog) && readFileSync(fileManagerLog, 'utf8'));
        expect(logged).toBe(`ShowItems file://${dir.split('/').map(encodeURIComponent).join('/')}/shown%20photo.jpg\n`);
    });
    it('asks for an output folder in an unowned folder dialog: a choice, then a cancel', async () => {
        writeFileSync(dialogScript, JSON.stringify([{ open: ['/srv/导出'] }, { open: null }]));
        expect(await callHost(app.driver, 'select_output_folder')).toEqual({ ok: true, value: '/srv/导出' });
        expect(await callHost(app.driver, 'select_folder')).toEqual({ ok: true, value: null });
        const log = readFileSync(`${dialogScript}.log`, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
        expect(log.map((l) => [l.kind, l.title, l.directory, l.attachToMain, l.multiple, l.outcome])).toEqual([
            ['open', '选择输出文件夹', true, false, false, 'answered'],
            ['open', '选择文件夹', true, false, false, 'answered'],
        ]);
    });
});
