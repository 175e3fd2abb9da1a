// The page's end of the command bridge. Every call to the host goes through
// `invoke`; the transport underneath is swappable so interface tests run
// against an in-memory host (see memoryHost.ts).

export type InvokeArgs = Record<string, unknown>;

/** What a transport must do: one request, exactly one settled promise. */
export interface Transport {
  invoke(command: string, args: InvokeArgs): Promise<unknown>;
}

/** Injected by the host before any page script runs (main frame only). */
interface NativeIpcGlobal {
  invokeKey: string;
  origin: string;
  /** Set when the app was started by WebKitWebDriver for end-to-end tests. */
  automation?: boolean;
  /** Events delivered before the page's event module took over. */
  pending?: [string, unknown][];
  /** Filled by events.ts: the host calls it to deliver an event. */
  dispatchEvent?: (event: string, payload: unknown) => void;
}

declare global {
  interface Window {
    __VELMORA_IPC__?: NativeIpcGlobal;
  }
}

export const IPC_BASE = 'ipc://localhost/';

const HEADER_KEY = 'Velmora-Invoke-Key';
const HEADER_ARGS = 'Velmora-Args';
const HEADER_BYTES_KEY = 'Velmora-Bytes-Key';
const HEADER_ACCEPT_BYTES = 'Velmora-Accept-Bytes';
const HEADER_STATUS = 'Velmora-Status';
const HEADER_META = 'Velmora-Meta';

function nativeGlobal(): NativeIpcGlobal | undefined {
  return typeof window !== 'undefined' ? window.__VELMORA_IPC__ : undefined;
}

function asBytes(value: unknown): Uint8Array | null {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  return null;
}

/**
 * Splits the arguments into a JSON part and at most one byte part. Bytes go
 * as the raw request body so a 30 MB photo never becomes a JSON number array.
 * A second byte argument (no command takes one) falls back to a number array.
 */
export function encodeRequest(args: InvokeArgs): { body: BodyInit; headers: Record<string, string> } {
  let bytesKey: string | null = null;
  let bytes: Uint8Array | null = null;
  const rest: InvokeArgs = {};
  for (const [key, value] of Object.entries(args)) {
    const b = asBytes(value);
    if (b && bytesKey === null) {
      bytesKey = key;
      bytes = b;
    } else {
      rest[key] = b ? Array.from(b) : value;
    }
  }
  if (bytesKey === null || bytes === null) {
    return { body: JSON.stringify(rest), headers: { 'Content-Type': 'application/json' } };
  }
  // WebKit would hand a view's whole backing buffer over, so copy a partial view.
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
  const body = whole ? bytes : bytes.slice();
  return {
    body: body as unknown as BodyInit,
    headers: {
      'Content-Type': 'application/octet-stream',
      [HEADER_BYTES_KEY]: bytesKey,
      [HEADER_ARGS]: encodeURIComponent(JSON.stringify(rest)),
    },
  };
}

/** Turns one reply into the value the caller sees (or throws its error text). */
export async function decodeReply(response: Response): Promise<unknown> {
  const ok = response.headers.get(HEADER_STATUS) === 'ok';
  const type = (response.headers.get('Content-Type') ?? '').split(';')[0].trim();
  let value: unknown;
  if (type === 'application/json') {
    value = JSON.parse(await response.text());
  } else if (type === 'text/plain') {
    value = await response.text();
  } else {
    const buffer = await response.arrayBuffer();
    const meta = response.headers.get(HEADER_META);
    const bytesKey = response.headers.get(HEADER_BYTES_KEY);
    if (meta !== null && bytesKey !== null) {
      const obj = JSON.parse(decodeURIComponent(meta)) as Record<string, unknown>;
      obj[bytesKey] = new Uint8Array(buffer);
      value = obj;
    } else {
      value = buffer;
    }
  }
  if (!ok) throw typeof value === 'string' ? value : JSON.stringify(value);
  return value;
}

class NativeTransport implements Transport {
  constructor(private readonly ipc: NativeIpcGlobal) {}

  async invoke(command: string, args: InvokeArgs): Promise<unknown> {
    const { body, headers } = encodeRequest(args);
    const response = await fetch(IPC_BASE + encodeURIComponent(command), {
      method: 'POST',
      body,
      headers: {
        ...headers,
        [HEADER_KEY]: this.ipc.invokeKey,
        [HEADER_ACCEPT_BYTES]: '1',
      },
    });
    return decodeReply(response);
  }
}

class NoHostTransport implements Transport {
  invoke(command: string): Promise<unknown> {
    return Promise.reject(`Command ${command} not available outside the desktop app`);
  }
}

let transport: Transport | null = null;

function currentTransport(): Transport {
  if (transport) return transport;
  const ipc = nativeGlobal();
  transport = ipc ? new NativeTransport(ipc) : new NoHostTransport();
  return transport;
}

/** Replaces the transport; interface tests install an in-memory host. */
export function setTransport(next: Transport | null): void {
  transport = next;
}

/** True when the page runs inside the desktop app (the host injected its bridge). */
export function isNativeShell(): boolean {
  return nativeGlobal() !== undefined || (transport !== null && !(transport instanceof NoHostTransport));
}

/**
 * Calls a host command. Resolves with the parsed JSON reply, an ArrayBuffer
 * for raw byte replies, or a Uint8Array where a reply field carries bytes;
 * rejects with the host's error text.
 */
export function invoke<T = unknown>(command: string, args: InvokeArgs = {}): Promise<T> {
  return currentTransport().invoke(command, args) as Promise<T>;
}
