// Stand-in model files under registry names, for end-to-end tests and
// benchmarks that run models in the app.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { modelFixtures } from '../models/fixtures';
/** Places stand-in files under registry names and tells the host their digests. */
export function standInModels(home, files) {
    const models = join(home, '.local/share/com.velmora.desk/models');
    mkdirSync(models, { recursive: true });
    const settings = Object.entries(files).map(([id, f]) => {
        const bytes = readFileSync(join(modelFixtures(), f.source));
        writeFileSync(join(models, f.file), bytes);
        return { id, file: f.file, sizeBytes: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex'), url: 'http://127.0.0.1:9/unused' };
    });
    const settingsFile = join(home, 'models.json');
    writeFileSync(settingsFile, JSON.stringify({ mirrorBase: '', models: settings }));
    return { VELMORA_TEST_MODELS: settingsFile };
}
/** Serves one model file from loopback, standing in for the code-hosting site. */
export async function modelSite(path, bytes) {
    const asked = [];
    const server = createServer((req, res) => {
        asked.push(`${req.method} ${req.url}`);
        if (req.url !== path)
            return void res.writeHead(404).end();
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(bytes.length) });
        res.end(req.method === 'HEAD' ? undefined : bytes);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const addr = server.address();
    return { server, url: `http://127.0.0.1:${typeof addr === 'object' && addr ? addr.port : 0}${path}`, asked };
}
