// The desktop transport: calls go over the web-process extension's byte
// channel when it is there, over ipc:// otherwise or when the channel could
// not deliver them, and both give the caller the same values.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke, setTransport } from './bridge';
const KEY = 'launch-key';
let sent;
let answer;
let fetchMock;
let warn;
const channel = {
    invoke(command, headers, body, done, options) {
        const call = { command, headers, body, options };
        sent.push(call);
        answer(call, done);
    },
};
function ipcReply(value, ok = true) {
    return new Response(JSON.stringify(value), {
        headers: { 'Content-Type': 'application/json', 'Velmora-Status': ok ? 'ok' : 'error' },
    });
}
beforeEach(() => {
    sent = [];
    answer = (_call, done) => done(null, { 'Velmora-Status': 'ok', 'Content-Type': 'application/json' }, 'true');
    fetchMock = vi.fn(async () => ipcReply('over ipc'));
    vi.stubGlobal('fetch', fetchMock);
    warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    window.__VELMORA_IPC__ = { invokeKey: KEY, origin: 'app://localhost' };
    window.__VELMORA_CHANNEL__ = channel;
    setTransport(null);
});
afterEach(() => {
    delete window.__VELMORA_IPC__;
    delete window.__VELMORA_CHANNEL__;
    setTransport(null);
    vi.unstubAllGlobals();
    warn.mockRestore();
});
describe('with the byte channel', () => {
    it('sends bytes as the body, a partial view as it is, the other arguments in a header, and never fetches', async () => {
        const whole = new Uint8Array([0, 1, 2, 3, 4, 5, 6, 7]);
        const view = whole.subarray(2, 5);
        await expect(invoke('write_file_content', { filePath: '/tmp/图.png', data: view })).resolves.toBe(true);
        expect(fetchMock).not.toHaveBeenCalled();
        expect(sent).toHaveLength(1);
        const { command, headers, body } = sent[0];
        expect(command).toBe('write_file_content');
        expect(body).toBe(view);
        expect(headers).toEqual({
            'Content-Type': 'application/octet-stream',
            'Velmora-Bytes-Key': 'data',
            'Velmora-Args': encodeURIComponent(JSON.stringify({ filePath: '/tmp/图.png' })),
            'Velmora-Invoke-Key': KEY,
            'Velmora-Accept-Bytes': '1',
        });
    });
    it('sends JSON arguments as text, and Blobs as their bytes', async () => {
        await invoke('get_file_stats', { filePath: '/a' });
        await invoke('write_file_content', { filePath: '/b', data: new Blob([new Uint8Array([9, 8])]) });
        expect(sent[0].body).toBe('{"filePath":"/a"}');
        expect(sent[0].headers['Content-Type']).toBe('application/json');
        expect(sent[1].body).toBeInstanceOf(Uint8Array);
        expect(Array.from(sent[1].body)).toEqual([9, 8]);
    });
    const bytes = new Uint8Array([137, 80, 78, 71]).buffer;
    it.each([
        ['a JSON value', { 'Content-Type': 'application/json' }, '{"size":3,"is_file":true}', { size: 3, is_file: true }],
        ['plain text', { 'Content-Type': 'text/plain; charset=utf-8' }, '/home/u/models', '/home/u/models'],
        ['raw bytes', { 'Content-Type': 'application/octet-stream' }, bytes, bytes],
        [
            'an object with one byte field',
            {
                'Content-Type': 'application/octet-stream',
                'Velmora-Meta': encodeURIComponent('{"mime":"image/png"}'),
                'Velmora-Bytes-Key': 'bytes',
            },
            bytes,
            { mime: 'image/png', bytes: new Uint8Array(bytes) },
        ],
    ])('decodes %s like the ipc:// reply', async (_what, headers, body, value) => {
        answer = (_call, done) => done(null, { 'Velmora-Status': 'ok', ...headers }, body);
        await expect(invoke('some_command')).resolves.toEqual(value);
    });
    it('hands the channel the reply buffer and the lend, and gives back the view it wrote', async () => {
        const into = new Uint8Array(16);
        answer = (call, done) => {
            const view = call.options.into.subarray(0, 3);
            view.set([7, 8, 9]);
            done(null, { 'Velmora-Status': 'ok', 'Content-Type': 'application/octet-stream' }, view);
        };
        const reply = await invoke('decode_read', {}, { into });
        expect(reply).toBeInstanceOf(Uint8Array);
        expect(reply.buffer).toBe(into.buffer);
        expect(Array.from(reply)).toEqual([7, 8, 9]);
        answer = (_call, done) => done(null, { 'Velmora-Status': 'ok', 'Content-Type': 'application/json' }, 'true');
        const pixels = new Uint8Array(8);
        await invoke('plugin:encoder|encode', { pixels }, { lend: true });
        expect(sent[1].body).toBe(pixels);
        expect(sent[1].options).toEqual({ lend: true });
    });
    it('rejects with the host text on an error marker, whatever the header case', async () => {
        answer = (_call, done) => done(null, { 'velmora-status': 'error', 'content-type': 'application/json' }, '"File not found: /x"');
        await expect(invoke('read_file_binary', { filePath: '/x' })).rejects.toBe('File not found: /x');
        expect(fetchMock).not.toHaveBeenCalled();
    });
    it.each([
        ['throws before sending', (_call, _done) => {
                throw new Error('bytes channel: no memory for the body');
            }],
        ['is refused by the host', (_call, done) => done('bytes channel: body region already in use', null, null)],
    ])('retries over ipc:// when the channel %s (the call reached no command)', async (_what, fails) => {
        answer = fails;
        await expect(invoke('get_model_dir')).resolves.toBe('over ipc');
        expect(fetchMock).toHaveBeenCalledTimes(1);
        const [url, init] = fetchMock.mock.calls[0];
        expect(url).toBe('ipc://localhost/get_model_dir');
        expect(init.headers['Velmora-Invoke-Key']).toBe(KEY);
        expect(warn).toHaveBeenCalledTimes(1);
    });
});
describe('a call that may have reached the host is never sent twice', () => {
    it.each([
        [
            'the reply could not be delivered after the command ran',
            (_call, done) => done(null, { 'Velmora-Status': 'error', 'Content-Type': 'text/plain' }, 'bytes channel: Message was not replied'),
            'bytes channel: Message was not replied',
        ],
        ['the channel answered with neither an error nor a reply', (_call, done) => done(null, null, null), 'bytes channel: no reply to write_file_content'],
    ])('fails the call when %s', async (_what, answerWith, text) => {
        answer = answerWith;
        await expect(invoke('write_file_content', { filePath: '/x', data: new Uint8Array([1]) })).rejects.toBe(text);
        expect(sent).toHaveLength(1);
        expect(fetchMock).not.toHaveBeenCalled();
    });
});
describe('without the byte channel', () => {
    beforeEach(() => {
        delete window.__VELMORA_CHANNEL__;
    });
    it('goes over ipc:// and warns once', async () => {
        await expect(invoke('get_model_dir')).resolves.toBe('over ipc');
        fetchMock.mockResolvedValueOnce(ipcReply('Command foo not found', false));
        await expect(invoke('foo')).rejects.toBe('Command foo not found');
        expect(fetchMock).toHaveBeenCalledTimes(2);
        expect(warn).toHaveBeenCalledTimes(1);
        expect(String(warn.mock.calls[0][0])).toMatch(/^\[bridge\] byte channel not loaded/);
    });
    it('posts a Blob argument as bytes, never as a Blob', async () => {
        await invoke('write_file_content', { filePath: '/b', data: new Blob([new Uint8Array([1, 2, 3])]) });
        const init = fetchMock.mock.calls[0][1];
        expect(init.body).toBeInstanceOf(Uint8Array);
        expect(Array.from(init.body)).toEqual([1, 2, 3]);
    });
    // WebKit posts a view's whole backing buffer, so the page must hand it a
    // buffer holding only the view's bytes.
    const backing = new Uint8Array([10, 11, 12, 13, 14, 15, 16, 17]);
    it.each([
        ['a Uint8Array view inside a larger buffer', backing.subarray(2, 5), [12, 13, 14]],
        ['a Uint8Array view at the start of a larger buffer', backing.subarray(0, 3), [10, 11, 12]],
        ['a Uint16Array view', new Uint16Array(backing.buffer, 4, 1), [14, 15]],
        ['a DataView', new DataView(backing.buffer, 6, 2), [16, 17]],
        ['a whole Uint8Array', new Uint8Array([1, 2]), [1, 2]],
        ['an ArrayBuffer', new Uint8Array([3, 4, 5]).buffer, [3, 4, 5]],
    ])('posts only the bytes of %s', async (_what, data, expected) => {
        await invoke('write_file_content', { filePath: '/b', data });
        const body = fetchMock.mock.calls[0][1].body;
        expect(body.buffer.byteLength).toBe(expected.length);
        expect(Array.from(new Uint8Array(body.buffer))).toEqual(expected);
    });
});
