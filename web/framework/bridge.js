// The page's end of the command bridge. Every call to the host goes through
// `invoke`; the transport underneath is swappable so interface tests run
// against an in-memory host (see memoryHost.ts).
//
// In the desktop app calls travel over the byte channel of the web-process
// extension when it is loaded: bodies and byte replies are copied through
// memory shared with the host instead of crossing WebKit's scheme loader
// (which pulls replies 8 KiB at a time). Without it they go to ipc://.
// Either way the host sees the same request and the caller the same reply.
import { exposeForAutomation, underAutomation } from './automation';
export const IPC_BASE = 'ipc://localhost/';
const HEADER_KEY = 'Velmora-Invoke-Key';
const HEADER_ARGS = 'Velmora-Args';
const HEADER_BYTES_KEY = 'Velmora-Bytes-Key';
const HEADER_ACCEPT_BYTES = 'Velmora-Accept-Bytes';
const HEADER_STATUS = 'Velmora-Status';
const HEADER_META = 'Velmora-Meta';
function nativeGlobal() {
    return typeof window !== 'undefined' ? window.__VELMORA_IPC__ : undefined;
}
function asBytes(value) {
    if (value instanceof Uint8Array)
        return value;
    if (value instanceof ArrayBuffer)
        return new Uint8Array(value);
    if (ArrayBuffer.isView(value))
        return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
}
/**
 * Splits the arguments into a JSON part and at most one byte part. Bytes go
 * as the raw request body so a 30 MB photo never becomes a JSON number array.
 * A second byte argument (no command takes one) falls back to a number array.
 */
function splitArgs(args) {
    let bytesKey = null;
    let bytes = null;
    const rest = {};
    for (const [key, value] of Object.entries(args)) {
        const b = asBytes(value);
        if (b && bytesKey === null) {
            bytesKey = key;
            bytes = b;
        }
        else {
            rest[key] = b ? Array.from(b) : value;
        }
    }
    if (bytesKey === null || bytes === null) {
        return { json: JSON.stringify(rest), bytes: null, headers: { 'Content-Type': 'application/json' } };
    }
    return {
        json: null,
        bytes,
        headers: {
            'Content-Type': 'application/octet-stream',
            [HEADER_BYTES_KEY]: bytesKey,
            [HEADER_ARGS]: encodeURIComponent(JSON.stringify(rest)),
        },
    };
}
/** The request as an ipc:// fetch carries it. */
export function encodeRequest(args) {
    const { json, bytes, headers } = splitArgs(args);
    if (bytes === null)
        return { body: json ?? '{}', headers };
    // WebKit would hand a view's whole backing buffer over, so copy a partial view.
    const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
    const body = whole ? bytes : bytes.slice();
    return { body: body, headers };
}
/** The value of one reply, from its headers and its body as text or bytes. */
function settleReply(header, body) {
    const ok = header(HEADER_STATUS) === 'ok';
    const type = (header('Content-Type') ?? '').split(';')[0].trim();
    const text = () => (typeof body === 'string' ? body : new TextDecoder().decode(body));
    const bytes = () => (typeof body === 'string' ? new TextEncoder().encode(body) : body instanceof Uint8Array ? body : new Uint8Array(body));
    let value;
    if (type === 'application/json') {
        value = JSON.parse(text());
    }
    else if (type === 'text/plain') {
        value = text();
    }
    else {
        const meta = header(HEADER_META);
        const bytesKey = header(HEADER_BYTES_KEY);
        if (meta !== null && bytesKey !== null) {
            const obj = JSON.parse(decodeURIComponent(meta));
            obj[bytesKey] = bytes();
            value = obj;
        }
        else {
            // A view of the caller's own buffer stays a view; anything else is a whole ArrayBuffer.
            value = body instanceof Uint8Array ? body : typeof body === 'string' ? bytes().buffer : body;
        }
    }
    if (!ok)
        throw typeof value === 'string' ? value : JSON.stringify(value);
    return value;
}
/** Turns one ipc:// reply into the value the caller sees (or throws its error text). */
export async function decodeReply(response) {
    const type = (response.headers.get('Content-Type') ?? '').split(';')[0].trim();
    const textual = type === 'application/json' || type === 'text/plain';
    const body = textual ? await response.text() : await response.arrayBuffer();
    return settleReply((name) => response.headers.get(name), body);
}
/**
 * Blob and File arguments become bytes first: a Blob posted to a custom
 * scheme crashes WebKit's UI process, and the channel copies typed arrays only.
 */
async function withoutBlobs(args) {
    if (typeof Blob === 'undefined' || !Object.values(args).some((v) => v instanceof Blob))
        return args;
    const out = {};
    for (const [key, value] of Object.entries(args)) {
        out[key] = value instanceof Blob ? new Uint8Array(await value.arrayBuffer()) : value;
    }
    return out;
}
/** Marks a call the channel could not deliver: it reached no command. */
const NOT_SENT = Symbol('not sent');
function viaChannel(channel, command, request, key, options) {
    return new Promise((resolve, reject) => {
        const headers = { ...request.headers, [HEADER_KEY]: key, [HEADER_ACCEPT_BYTES]: '1' };
        try {
            const done = (error, replyHeaders, body) => {
                // Only a call the channel says reached no command is sent again: any
                // other failure may come after the host ran it (a write, a download).
                if (error !== null) {
                    console.warn(`[bridge] byte channel refused ${command} (${error}); retrying over ipc://`);
                    resolve(NOT_SENT);
                    return;
                }
                if (replyHeaders === null || body === null) {
                    reject(`bytes channel: no reply to ${command}`);
                    return;
                }
                const lower = new Map(Object.entries(replyHeaders).map(([k, v]) => [k.toLowerCase(), v]));
                try {
                    resolve(settleReply((name) => lower.get(name.toLowerCase()) ?? null, body));
                }
                catch (err) {
                    reject(err);
                }
            };
            channel.invoke(command, headers, request.bytes ?? request.json, done, options);
        }
        catch (err) {
            console.warn(`[bridge] byte channel could not send ${command} (${String(err)}); using ipc://`);
            resolve(NOT_SENT);
        }
    });
}
class NativeTransport {
    ipc;
    warned = false;
    constructor(ipc) {
        this.ipc = ipc;
    }
    async invoke(command, rawArgs, options) {
        const args = await withoutBlobs(rawArgs);
        const channel = typeof window !== 'undefined' ? window.__VELMORA_CHANNEL__ : undefined;
        if (channel) {
            const value = await viaChannel(channel, command, splitArgs(args), this.ipc.invokeKey, options);
            if (value !== NOT_SENT)
                return value;
        }
        else if (!this.warned) {
            this.warned = true;
            console.warn('[bridge] byte channel not loaded; every call goes over ipc:// (large transfers are slow)');
        }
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
class NoHostTransport {
    invoke(command) {
        return Promise.reject(`Command ${command} not available outside the desktop app`);
    }
}
let transport = null;
function currentTransport() {
    if (transport)
        return transport;
    const ipc = nativeGlobal();
    transport = ipc ? new NativeTransport(ipc) : new NoHostTransport();
    return transport;
}
/** Replaces the transport; interface tests install an in-memory host. */
export function setTransport(next) {
    transport = next;
}
/** True when the page runs inside the desktop app (the host injected its bridge). */
export function isNativeShell() {
    return nativeGlobal() !== undefined || (transport !== null && !(transport instanceof NoHostTransport));
}
/**
 * Calls a host command. Resolves with the parsed JSON reply, an ArrayBuffer
 * for raw byte replies (a Uint8Array view of `options.into` when the reply
 * was written there), or a Uint8Array where a reply field carries bytes;
 * rejects with the host's error text.
 */
export function invoke(command, args = {}, options) {
    const reply = currentTransport().invoke(command, args, options);
    return commandCounts() ? counted(command, reply) : reply;
}
let counts;
/**
 * Under automation only, end-to-end tests read these counts to wait until the
 * page has handled the reply of a call it made by itself (a folder listing
 * after a picker, a drag request), instead of sleeping.
 */
function commandCounts() {
    if (counts === undefined) {
        counts = underAutomation() ? {} : null;
        if (counts)
            exposeForAutomation('commandCounts', counts);
    }
    return counts;
}
function counted(command, reply) {
    const entry = (counts[command] ??= { sent: 0, settled: 0 });
    entry.sent += 1;
    // A test reads the count in a later task, when every continuation of the
    // reply (and what it set off without waiting for the host) has run.
    const settle = () => void (entry.settled += 1);
    reply.then(settle, settle);
    return reply;
}
