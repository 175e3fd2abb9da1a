// The runtime's interface over onnxruntime-node, for unit tests of the
// engines and as the benchmarks' reference: the same library the host
// loads, without the byte channel and the plug-in.
import * as ort from 'onnxruntime-node';
function dimsOf(meta) {
    const shape = meta?.shape ?? [];
    return shape.map((d) => (typeof d === 'number' && d >= 0 ? d : -1));
}
/** `fileOf` maps a registry entry to a model file on disk. */
export function nodeBackend(fileOf, cores = 8) {
    return {
        cores: async () => cores,
        async open(entry, threads) {
            const session = await ort.InferenceSession.create(fileOf(entry), { intraOpNumThreads: threads, interOpNumThreads: 1, executionMode: 'sequential' });
            const meta = (names, list) => names.map((name, i) => ({ name, dims: dimsOf(list[i]) }));
            return {
                inputs: meta(session.inputNames, session.inputMetadata),
                outputs: meta(session.outputNames, session.outputMetadata),
                provider: 'cpu',
                async run(feeds) {
                    const input = {};
                    for (const [name, t] of Object.entries(feeds))
                        input[name] = new ort.Tensor('float32', t.data, t.dims);
                    const out = await session.run(input);
                    const result = {};
                    for (const [name, t] of Object.entries(out))
                        result[name] = { data: t.data, dims: [...t.dims] };
                    return result;
                },
                cancel() { },
                release: () => session.release(),
            };
        },
    };
}
