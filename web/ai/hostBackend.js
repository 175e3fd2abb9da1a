// The runtime over the host's inference plug-in: sessions open from the
// model file in the models folder (the bytes never enter the page), tensors
// cross the byte channel as raw float32 bodies.
import { invoke, usableCores } from '../framework';
const isDims = (v) => Array.isArray(v) && v.every((d) => Number.isInteger(d) && d >= -1);
function infos(v) {
    if (!Array.isArray(v))
        throw new Error('plugin:inference: unexpected reply from the host');
    return v.map((i) => {
        const r = i;
        if (typeof r?.name !== 'string' || !isDims(r.dims))
            throw new Error('plugin:inference: unexpected reply from the host');
        return { name: r.name, dims: r.dims };
    });
}
const elementsOf = (dims) => dims.reduce((n, d) => n * d, 1);
class HostSession {
    id;
    inputs;
    outputs;
    provider;
    constructor(id, inputs, outputs, provider) {
        this.id = id;
        this.inputs = inputs;
        this.outputs = outputs;
        this.provider = provider;
    }
    async run(feeds, into) {
        const order = this.inputs.map((i) => i.name);
        const missing = order.filter((n) => !(n in feeds));
        if (missing.length > 0)
            throw new Error(`模型输入 ${missing.join(',')} 未提供`);
        let body;
        if (order.length === 1) {
            // One input: its own bytes, lent to the channel until the call settles.
            const t = feeds[order[0]].data;
            body = new Uint8Array(t.buffer, t.byteOffset, t.byteLength);
        }
        else {
            let total = 0;
            for (const n of order)
                total += feeds[n].data.byteLength;
            body = new Uint8Array(total);
            let at = 0;
            for (const n of order) {
                const t = feeds[n].data;
                body.set(new Uint8Array(t.buffer, t.byteOffset, t.byteLength), at);
                at += t.byteLength;
            }
        }
        const reply = (await invoke('plugin:inference|run', { session: this.id, inputs: order.map((n) => ({ name: n, dims: feeds[n].dims })), data: body }, { lend: true, into }));
        const outs = infos(reply?.outputs);
        const data = reply?.data;
        if (!(data instanceof Uint8Array))
            throw new Error('plugin:inference: unexpected reply from the host');
        const result = {};
        let offset = 0;
        const inCallersBuffer = into !== undefined && data.buffer === into.buffer;
        for (const o of outs) {
            const n = elementsOf(o.dims);
            if (offset + n * 4 > data.byteLength)
                throw new Error('plugin:inference: unexpected reply from the host');
            let floats;
            if (inCallersBuffer && (data.byteOffset + offset) % 4 === 0) {
                floats = new Float32Array(data.buffer, data.byteOffset + offset, n);
            }
            else {
                // A copy into a buffer of its own: aligned, and transferable to a worker.
                floats = new Float32Array(n);
                new Uint8Array(floats.buffer).set(data.subarray(offset, offset + n * 4));
            }
            result[o.name] = { data: floats, dims: o.dims };
            offset += n * 4;
        }
        if (offset !== data.byteLength)
            throw new Error('plugin:inference: unexpected reply from the host');
        return result;
    }
    cancel() {
        invoke('plugin:inference|cancel', { session: this.id }).catch(() => undefined);
    }
    async release() {
        await invoke('plugin:inference|release', { session: this.id });
    }
}
export const hostBackend = {
    async open(entry, threads) {
        const reply = (await invoke('plugin:inference|open', { modelId: entry.id, threads }));
        const id = reply?.session;
        if (typeof id !== 'number' || !Number.isInteger(id) || id < 1)
            throw new Error('plugin:inference: unexpected reply from the host');
        return new HostSession(id, infos(reply?.inputs), infos(reply?.outputs), typeof reply?.provider === 'string' ? reply.provider : 'cpu');
    },
    cores: usableCores,
};
/** The process's resident memory, for tests and benches. */
export async function runtimeMemory() {
    try {
        const r = (await invoke('plugin:inference|memory', {}));
        return typeof r?.rss === 'number' ? r.rss : null;
    }
    catch {
        return null;
    }
}
