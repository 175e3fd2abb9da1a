// An in-memory host for interface tests: the same command names and reply
// shapes as the desktop host, with files, dialogs and the window kept in
// plain objects a test can inspect and script.
import { setTransport, type InvokeArgs, type Transport } from './bridge';
import { dispatchLocal } from './events';

export type Handler = (args: InvokeArgs) => unknown;

function parentOf(path: string): string {
  const i = path.lastIndexOf('/');
  return i <= 0 ? '/' : path.slice(0, i);
}

/** A copy whose buffer belongs to this realm, so replies pass `instanceof ArrayBuffer`. */
function localBytes(view: ArrayBufferView): Uint8Array {
  return new Uint8Array(new Uint8Array(view.buffer, view.byteOffset, view.byteLength));
}

function toBytes(data: unknown): Uint8Array {
  // isView, not instanceof: under jsdom, TextEncoder's arrays come from
  // another realm and fail an instanceof Uint8Array test.
  if (ArrayBuffer.isView(data)) return localBytes(data);
  if (data instanceof ArrayBuffer) return new Uint8Array(data.slice(0));
  if (Array.isArray(data)) return Uint8Array.from(data as number[]);
  throw `invalid args \`data\` for command: expected bytes`;
}

export class MemoryHost implements Transport {
  readonly files = new Map<string, { bytes: Uint8Array; mtime: number }>();
  readonly dirs = new Set<string>(['/']);
  /** Every call in order, for assertions. */
  readonly calls: { command: string; args: InvokeArgs }[] = [];
  /** Answers the next native dialogs take, first in first out. */
  readonly dialogAnswers: unknown[] = [];
  readonly window = { maximized: false, minimized: false, closed: false, width: 1255, height: 1073, x: 0, y: 0, scale: 1 };
  appDataDir = '/home/user/.local/share/com.velmora.desk';
  desktopDir = '/home/user/Desktop';
  private readonly handlers = new Map<string, Handler>();

  constructor() {
    this.installDefaults();
  }

  /** Overrides or adds one command. */
  on(command: string, handler: Handler): this {
    this.handlers.set(command, handler);
    return this;
  }

  install(): this {
    setTransport(this);
    return this;
  }

  uninstall(): void {
    setTransport(null);
  }

  writeFile(path: string, bytes: Uint8Array | string, mtime = Date.now()): void {
    const data = localBytes(typeof bytes === 'string' ? new TextEncoder().encode(bytes) : bytes);
    this.mkdirs(parentOf(path));
    this.files.set(path, { bytes: data, mtime });
  }

  readText(path: string): string | undefined {
    const f = this.files.get(path);
    return f ? new TextDecoder().decode(f.bytes) : undefined;
  }

  emit(event: string, payload: unknown): void {
    dispatchLocal(event, payload);
  }

  mkdirs(path: string): void {
    let p = path;
    while (p && !this.dirs.has(p)) {
      this.dirs.add(p);
      p = parentOf(p);
    }
  }

  async invoke(command: string, args: InvokeArgs): Promise<unknown> {
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) throw `Command ${command} not found`;
    return handler(args);
  }

  private nextDialogAnswer(fallback: unknown): unknown {
    return this.dialogAnswers.length > 0 ? this.dialogAnswers.shift() : fallback;
  }

  private installDefaults(): void {
    const file = (args: InvokeArgs, key = 'filePath') => {
      const path = String(args[key]);
      if (this.dirs.has(path)) throw `Path is a directory: ${path}`;
      const f = this.files.get(path);
      if (!f) throw `File not found: ${path}`;
      return f;
    };
    this.on('get_file_stats', (a) => ({ size: file(a).bytes.length, is_file: true, is_dir: false }));
    this.on('read_file_binary', (a) => file(a).bytes.slice().buffer);
    this.on('read_file_content', (a) => file(a).bytes.slice().buffer);
    this.on('write_file_content', (a) => {
      this.writeFile(String(a.filePath), toBytes(a.data));
      return true;
    });
    this.on('read_directory', (a) => {
      const dir = String(a.folderPath);
      if (!this.dirs.has(dir)) {
        if (this.files.has(dir)) throw `Path is not a directory: ${dir}`;
        throw `Directory not found: ${dir}`;
      }
      const prefix = dir.endsWith('/') ? dir : `${dir}/`;
      const direct = (p: string) => p.startsWith(prefix) && !p.slice(prefix.length).includes('/') && p !== dir;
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

    this.on('plugin:dialog|confirm', () => this.nextDialogAnswer(true));
    this.on('plugin:dialog|ask', () => this.nextDialogAnswer(true));
    this.on('plugin:dialog|message', () => undefined);
    this.on('plugin:dialog|open', () => this.nextDialogAnswer(null));
    this.on('plugin:dialog|save', () => this.nextDialogAnswer(null));

    this.on('plugin:event|listen', () => 0);
    this.on('plugin:event|unlisten', () => undefined);
    this.on('plugin:event|emit', (a) => dispatchLocal(String(a.event), a.payload));

    this.on('plugin:path|resolve_directory', (a) =>
      a.directory === 'Desktop' ? this.desktopDir : a.directory === 'AppData' ? this.appDataDir : '/tmp');
    this.on('plugin:path|join', (a) => (a.paths as string[]).filter(Boolean).join('/').replace(/\/+/g, '/'));
    this.on('plugin:path|dirname', (a) => parentOf(String(a.path)));

    this.on('plugin:fs|exists', (a) => this.files.has(String(a.path)) || this.dirs.has(String(a.path)));
    this.on('plugin:fs|read_text_file', (a) => {
      const text = this.readText(String(a.path));
      if (text === undefined) throw `failed to open file at path: ${String(a.path)}`;
      return text;
    });
    this.on('plugin:fs|write_text_file', (a) => {
      const path = String(a.path);
      const prev = a.append ? (this.readText(path) ?? '') : '';
      this.writeFile(path, prev + String(a.contents));
    });
    this.on('plugin:fs|mkdir', (a) => this.mkdirs(String(a.path)));
    this.on('plugin:fs|remove', (a) => {
      this.files.delete(String(a.path));
      this.dirs.delete(String(a.path));
    });

    const w = this.window;
    this.on('plugin:window|minimize', () => void (w.minimized = true));
    this.on('plugin:window|toggle_maximize', () => void (w.maximized = !w.maximized));
    this.on('plugin:window|is_maximized', () => w.maximized);
    this.on('plugin:window|close', () => void (w.closed = true));
    this.on('plugin:window|start_dragging', () => undefined);
    this.on('plugin:window|scale_factor', () => w.scale);
    this.on('plugin:window|inner_size', () => ({ width: w.width, height: w.height }));
    this.on('plugin:window|outer_size', () => ({ width: w.width, height: w.height }));
    this.on('plugin:window|outer_position', () => ({ x: w.x, y: w.y }));
    this.on('plugin:window|set_size', (a) => {
      const v = a.value as { width: number; height: number };
      w.width = v.width;
      w.height = v.height;
    });
    this.on('plugin:window|set_position', (a) => {
      const v = a.value as { x: number; y: number };
      w.x = v.x;
      w.y = v.y;
    });
    this.on('plugin:app|version', () => '1.5.2');
    this.on('plugin:app|name', () => 'Velmora');
  }
}
