// An in-memory host for interface tests: the same command names and reply
// shapes as the desktop host, with files, dialogs and the window kept in
// plain objects a test can inspect and script.
import { setTransport } from './bridge';
import { dispatchLocal } from './events';
function parentOf(path) {
    const i = path.lastIndexOf('/');
    return i <= 0 ? '/' : path.slice(0, i);
}
/** POSIX normalisation, as the host's path plug-in does it. */
export function posixNormalize(path) {
    if (path === '')
        return '.';
    const absolute = path.startsWith('/');
    const out = [];
    for (const part of path.split('/')) {
        if (part === '..') {
            if (out.length > 0 && out[out.length - 1] !== '..')
                out.pop();
            else if (!absolute)
                out.push('..');
        }
        else if (part !== '' && part !== '.') {
            out.push(part);
        }
    }
    let s = out.join('/');
    if (s === '' && !absolute)
        s = '.';
    if (s !== '' && path.endsWith('/'))
        s += '/';
    return absolute ? `/${s}` : s;
}
function posixBasename(path, ext) {
    const trimmed = path.replace(/\/+$/, '');
    let base = trimmed.slice(trimmed.lastIndexOf('/') + 1);
    if (ext && base.length > ext.length && base.endsWith(ext))
        base = base.slice(0, -ext.length);
    return base;
}
function posixDirname(path) {
    if (path === '')
        return '.';
    let end = path.length;
    while (end > 1 && path[end - 1] === '/')
        end--;
    const slash = path.lastIndexOf('/', end - 1);
    if (slash < 0)
        return '.';
    let cut = slash;
    while (cut > 0 && path[cut - 1] === '/')
        cut--;
    return cut === 0 ? '/' : path.slice(0, cut);
}
function posixExtname(path) {
    const base = posixBasename(path);
    const dot = base.lastIndexOf('.');
    return dot <= 0 ? '' : base.slice(dot + 1);
}
/** A copy whose buffer belongs to this realm, so replies pass `instanceof ArrayBuffer`. */
function localBytes(view) {
    return new Uint8Array(new Uint8Array(view.buffer, view.byteOffset, view.byteLength));
}
function toBytes(data) {
    // isView, not instanceof: under jsdom, TextEncoder's arrays come from
    // another realm and fail an instanceof Uint8Array test.
    if (ArrayBuffer.isView(data))
        return localBytes(data);
    if (data instanceof ArrayBuffer)
        return new Uint8Array(data.slice(0));
    if (Array.isArray(data))
        return Uint8Array.from(data);
    throw `invalid args \`data\` for command: expected bytes`;
}
const STAND_IN_SIGNATURES = {
    'image/png': [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a],
    'image/jpeg': [0xff, 0xd8, 0xff],
    'image/webp': [0x52, 0x49, 0x46, 0x46, 0, 0, 0, 0, 0x57, 0x45, 0x42, 0x50],
};
/** What `download_file` answers for the bytes it wrote: their count, or count and SHA-256 when the call asks. */
export async function downloadReply(args, bytes) {
    if (args.digest !== 'sha256')
        return bytes.length;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return { size: bytes.length, sha256: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('') };
}
/**
 * What the in-memory host's encoder answers: no real codec runs in tests,
 * so the "file" is the type's signature followed by a JSON description of
 * what was asked for, which `readStandInImage` reads back.
 */
function standInImage(image) {
    const text = new TextEncoder().encode(JSON.stringify(image));
    const sig = STAND_IN_SIGNATURES[image.type];
    const out = new Uint8Array(sig.length + text.length);
    out.set(sig);
    out.set(text, sig.length);
    return out;
}
/** The description inside a stand-in file, or null for anything else. */
export function readStandInImage(bytes) {
    for (const sig of Object.values(STAND_IN_SIGNATURES)) {
        if (bytes.length > sig.length && sig.every((b, i) => bytes[i] === b)) {
            try {
                return JSON.parse(new TextDecoder().decode(bytes.subarray(sig.length)));
            }
            catch {
                return null;
            }
        }
    }
    return null;
}
export class MemoryHost {
    files = new Map();
    dirs = new Set(['/']);
    /** Every call in order, for assertions. */
    calls = [];
    /** Answers the next native dialogs take, first in first out. */
    dialogAnswers = [];
    window = { maximized: false, minimized: false, closed: false, focused: true, width: 1255, height: 1073, x: 0, y: 0, scale: 1 };
    /** The screen the window is on, physical pixels. */
    monitor = { width: 1920, height: 1080, workWidth: 1920, workHeight: 1040 };
    /** Targets given to the shell plug-in's open, in order. */
    opened = [];
    /** What plugin:fonts|list answers. */
    fonts = [];
    /**
     * Answers the HTTP plug-in's requests. The default refuses every address,
     * like the host does outside its URL scope.
     */
    http = (req) => {
        throw `url not allowed on the configured scope: ${req.url}`;
    };
    appDataDir = '/home/user/.local/share/com.velmora.desk';
    desktopDir = '/home/user/Desktop';
    handlers = new Map();
    constructor() {
        this.installDefaults();
    }
    /** Overrides or adds one command. */
    on(command, handler) {
        this.handlers.set(command, handler);
        return this;
    }
    install() {
        setTransport(this);
        return this;
    }
    uninstall() {
        setTransport(null);
    }
    writeFile(path, bytes, mtime = Date.now()) {
        const data = localBytes(typeof bytes === 'string' ? new TextEncoder().encode(bytes) : bytes);
        this.mkdirs(parentOf(path));
        this.files.set(path, { bytes: data, mtime });
    }
    readText(path) {
        const f = this.files.get(path);
        return f ? new TextDecoder().decode(f.bytes) : undefined;
    }
    emit(event, payload) {
        dispatchLocal(event, payload);
    }
    mkdirs(path) {
        let p = path;
        while (p && !this.dirs.has(p)) {
            this.dirs.add(p);
            p = parentOf(p);
        }
    }
    async invoke(command, args, options) {
        this.calls.push({ command, args, ...(options ? { options } : {}) });
        const handler = this.handlers.get(command);
        if (!handler)
            throw `Command ${command} not found`;
        return handler(args);
    }
    pendingHttp = new Map();
    httpBodies = new Map();
    nextRid = 1;
    nextDialogAnswer(fallback) {
        return this.dialogAnswers.length > 0 ? this.dialogAnswers.shift() : fallback;
    }
    installDefaults() {
        const file = (args, key = 'filePath') => {
            const path = String(args[key]);
            if (this.dirs.has(path))
                throw `Path is a directory: ${path}`;
            const f = this.files.get(path);
            if (!f)
                throw `File not found: ${path}`;
            return f;
        };
        this.on('get_file_stats', (a) => this.dirs.has(String(a.filePath)) ? { size: 0, is_file: false, is_dir: true } : { size: file(a).bytes.length, is_file: true, is_dir: false });
        this.on('read_file_binary', (a) => file(a).bytes.slice().buffer);
        this.on('read_file_content', (a) => file(a).bytes.slice().buffer);
        this.on('write_file_content', (a) => {
            this.writeFile(String(a.filePath), toBytes(a.data));
            return true;
        });
        this.on('read_directory', (a) => {
            const dir = String(a.folderPath);
            if (!this.dirs.has(dir)) {
                if (this.files.has(dir))
                    throw `Path is not a directory: ${dir}`;
                throw `Directory not found: ${dir}`;
            }
            const prefix = dir.endsWith('/') ? dir : `${dir}/`;
            const direct = (p) => p.startsWith(prefix) && !p.slice(prefix.length).includes('/') && p !== dir;
            return [
                ...[...this.dirs].filter(direct).map((p) => ({ name: p.slice(prefix.length), isDirectory: true, size: 0, lastModified: 0 })),
                ...[...this.files.entries()]
                    .filter(([p]) => direct(p))
                    .map(([p, f]) => ({ name: p.slice(prefix.length), isDirectory: false, size: f.bytes.length, lastModified: f.mtime })),
            ];
        });
        this.on('select_folder', () => this.nextDialogAnswer(null));
        this.on('select_output_folder', () => this.nextDialogAnswer(null));
        this.on('open_file_location', () => true);
        this.on('get_model_dir', () => `${this.appDataDir}/models`);
        this.on('get_model_settings', () => ({ mirrorBase: '', models: [] }));
        this.on('plugin:dialog|confirm', () => this.nextDialogAnswer(true));
        this.on('plugin:dialog|ask', () => this.nextDialogAnswer(true));
        this.on('plugin:dialog|message', () => undefined);
        this.on('plugin:dialog|open', () => this.nextDialogAnswer(null));
        this.on('plugin:dialog|save', () => this.nextDialogAnswer(null));
        this.on('plugin:event|listen', () => 0);
        this.on('plugin:event|unlisten', () => undefined);
        this.on('plugin:event|emit', (a) => dispatchLocal(String(a.event), a.payload));
        this.on('plugin:event|emit_to', (a) => {
            if (a.target === 'main')
                dispatchLocal(String(a.event), a.payload);
        });
        this.on('plugin:shell|open', (a) => {
            this.opened.push(String(a.path));
            return null;
        });
        this.on('plugin:fonts|list', () => this.fonts.map((f) => ({ ...f })));
        this.on('plugin:app|identifier', () => 'com.velmora.desk');
        // No decoder here: every photo is one the page decodes itself, as the
        // desktop host answers for GIF and BMP.
        this.on('plugin:encoder|thumbnail', () => {
            throw 'unsupported image format';
        });
        this.on('plugin:encoder|encode', (a) => {
            const type = String(a.type);
            if (!(type in STAND_IN_SIGNATURES))
                throw `unknown image type: "${type}" (expected image/png, image/jpeg or image/webp)`;
            const width = Number(a.width);
            const height = Number(a.height);
            if (!(width > 0 && height > 0))
                throw `image size must be positive, got ${width}×${height}`;
            const length = toBytes(a.pixels).length;
            if (length !== width * height * 4)
                throw `pixel buffer holds ${length} bytes, ${width}×${height} RGBA needs ${width * height * 4}`;
            const quality = type === 'image/png' ? 0 : Number(a.quality);
            const bytes = standInImage({ type, width, height, quality });
            if (a.filePath === undefined)
                return bytes.buffer;
            this.writeFile(String(a.filePath), bytes);
            return { size: bytes.length };
        });
        this.on('plugin:http|fetch', (a) => {
            const c = a.clientConfig;
            const rid = this.nextRid++;
            this.pendingHttp.set(rid, { method: c.method ?? 'GET', url: c.url, headers: c.headers ?? [] });
            return rid;
        });
        this.on('plugin:http|fetch_send', (a) => {
            const rid = Number(a.rid);
            const req = this.pendingHttp.get(rid);
            if (!req)
                throw `invalid request id: ${rid}`;
            this.pendingHttp.delete(rid);
            const res = this.http({ ...req, body: a.body === undefined ? null : toBytes(a.body) });
            const body = typeof res.body === 'string' ? new TextEncoder().encode(res.body) : (res.body ?? new Uint8Array());
            this.httpBodies.set(rid, localBytes(body));
            return { status: res.status ?? 200, statusText: res.statusText ?? 'OK', headers: res.headers ?? [], url: req.url, rid };
        });
        this.on('plugin:http|fetch_read_body', (a) => {
            const body = this.httpBodies.get(Number(a.rid));
            if (!body)
                throw `invalid request id: ${String(a.rid)}`;
            this.httpBodies.delete(Number(a.rid));
            return body.slice().buffer;
        });
        this.on('plugin:http|fetch_cancel', (a) => {
            this.pendingHttp.delete(Number(a.rid));
            return null;
        });
        this.on('plugin:path|resolve_directory', (a) => a.directory === 'Desktop' ? this.desktopDir : a.directory === 'AppData' ? this.appDataDir : '/tmp');
        this.on('plugin:path|join', (a) => posixNormalize(a.paths.filter(Boolean).join('/')));
        this.on('plugin:path|dirname', (a) => posixDirname(String(a.path)));
        this.on('plugin:path|basename', (a) => posixBasename(String(a.path), a.ext));
        this.on('plugin:path|extname', (a) => posixExtname(String(a.path)));
        this.on('plugin:path|normalize', (a) => posixNormalize(String(a.path)));
        this.on('plugin:path|is_absolute', (a) => String(a.path).startsWith('/'));
        this.on('plugin:fs|exists', (a) => this.files.has(String(a.path)) || this.dirs.has(String(a.path)));
        this.on('plugin:fs|read_text_file', (a) => {
            const text = this.readText(String(a.path));
            if (text === undefined)
                throw `failed to open file at path: ${String(a.path)}`;
            return text;
        });
        this.on('plugin:fs|write_text_file', (a) => {
            const path = String(a.path);
            const prev = a.append ? (this.readText(path) ?? '') : '';
            this.writeFile(path, prev + String(a.contents));
        });
        this.on('plugin:fs|mkdir', (a) => this.mkdirs(String(a.path)));
        this.on('plugin:fs|remove', (a) => {
            const path = String(a.path);
            const prefix = `${path}/`;
            const children = [...this.files.keys(), ...this.dirs].filter((p) => p.startsWith(prefix));
            if (!this.files.has(path) && !this.dirs.has(path))
                throw `failed to remove ${path}: No such file or directory (os error 2)`;
            if (children.length > 0 && !a.recursive)
                throw `failed to remove ${path}: Directory not empty (os error 39)`;
            for (const p of [path, ...children]) {
                this.files.delete(p);
                this.dirs.delete(p);
            }
        });
        this.on('plugin:fs|read_file', (a) => file(a, 'path').bytes.slice().buffer);
        this.on('plugin:fs|write_file', (a) => {
            const path = String(a.path);
            const prev = a.append ? (this.files.get(path)?.bytes ?? new Uint8Array()) : new Uint8Array();
            const next = toBytes(a.data);
            const joined = new Uint8Array(prev.length + next.length);
            joined.set(prev);
            joined.set(next, prev.length);
            this.writeFile(path, joined);
        });
        this.on('plugin:fs|stat', (a) => {
            const path = String(a.path);
            if (this.dirs.has(path))
                return { isFile: false, isDirectory: true, isSymlink: false, size: 0, mtime: 0 };
            const f = file(a, 'path');
            return { isFile: true, isDirectory: false, isSymlink: false, size: f.bytes.length, mtime: f.mtime };
        });
        this.on('plugin:fs|read_dir', (a) => {
            const dir = String(a.path);
            if (!this.dirs.has(dir))
                throw `failed to read folder ${dir}: No such file or directory (os error 2)`;
            const prefix = dir.endsWith('/') ? dir : `${dir}/`;
            const direct = (p) => p.startsWith(prefix) && p !== dir && !p.slice(prefix.length).includes('/');
            return [
                ...[...this.dirs].filter(direct).map((p) => ({ name: p.slice(prefix.length), isFile: false, isDirectory: true, isSymlink: false })),
                ...[...this.files.keys()].filter(direct).map((p) => ({ name: p.slice(prefix.length), isFile: true, isDirectory: false, isSymlink: false })),
            ];
        });
        this.on('plugin:fs|copy_file', (a) => {
            this.writeFile(String(a.toPath), file(a, 'fromPath').bytes);
        });
        this.on('plugin:fs|rename', (a) => {
            const f = file(a, 'oldPath');
            this.files.delete(String(a.oldPath));
            this.writeFile(String(a.newPath), f.bytes, f.mtime);
        });
        const w = this.window;
        this.on('plugin:window|minimize', () => void (w.minimized = true));
        this.on('plugin:window|toggle_maximize', () => void (w.maximized = !w.maximized));
        this.on('plugin:window|is_maximized', () => w.maximized);
        this.on('plugin:window|close', () => void (w.closed = true));
        this.on('plugin:window|start_dragging', () => undefined);
        this.on('plugin:window|scale_factor', () => w.scale);
        this.on('plugin:window|is_minimized', () => w.minimized);
        this.on('plugin:window|is_focused', () => w.focused);
        this.on('plugin:window|title', () => 'Velmora');
        this.on('plugin:window|inner_position', () => ({ x: w.x, y: w.y }));
        const monitor = () => ({
            name: null,
            size: { width: this.monitor.width, height: this.monitor.height },
            position: { x: 0, y: 0 },
            workArea: { size: { width: this.monitor.workWidth, height: this.monitor.workHeight }, position: { x: 0, y: 0 } },
            scaleFactor: w.scale,
        });
        this.on('plugin:window|current_monitor', monitor);
        this.on('plugin:window|primary_monitor', monitor);
        this.on('plugin:window|available_monitors', () => [monitor()]);
        this.on('plugin:window|inner_size', () => ({ width: w.width, height: w.height }));
        this.on('plugin:window|outer_size', () => ({ width: w.width, height: w.height }));
        this.on('plugin:window|outer_position', () => ({ x: w.x, y: w.y }));
        this.on('plugin:window|set_size', (a) => {
            const v = a.value;
            w.width = v.width;
            w.height = v.height;
        });
        this.on('plugin:window|set_position', (a) => {
            const v = a.value;
            w.x = v.x;
            w.y = v.y;
        });
        this.on('plugin:app|version', () => '1.5.2');
        this.on('plugin:app|name', () => 'Velmora');
    }
}
