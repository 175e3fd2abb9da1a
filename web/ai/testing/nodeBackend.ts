// The runtime's interface over onnxruntime-node, for unit tests of the
// engines and as the benchmarks' reference: the same library the host
// loads, without the byte channel and the plug-in.
import * as ort from 'onnxruntime-node';
import type { ModelEntry } from '../registry';
import type { BackendSession, InferenceBackend, Tensor, TensorInfo } from '../runtime';

function dimsOf(meta: unknown): number[] {
  const shape = (meta as { shape?: unknown[] } | undefined)?.shape ?? [];
  return shape.map((d) => (typeof d === 'number' && d >= 0 ? d : -1));
}

/** `fileOf` maps a registry entry to a model file on disk. */
export function nodeBackend(fileOf: (entry: ModelEntry) => string, cores: number | null = 8): InferenceBackend {
  return {
    cores: async () => cores,
    async open(entry, threads): Promise<BackendSession> {
      const session = await ort.InferenceSession.create(fileOf(entry), { intraOpNumThreads: threads, interOpNumThreads: 1, executionMode: 'sequential' });
      const meta = (names: readonly string[], list: readonly unknown[]): TensorInfo[] => names.map((name, i) => ({ name, dims: dimsOf(list[i]) }));
      return {
        inputs: meta(session.inputNames, session.inputMetadata as readonly unknown[]),
        outputs: meta(session.outputNames, session.outputMetadata as readonly unknown[]),
        provider: 'cpu',
        async run(feeds: Record<string, Tensor>) {
          const input: Record<string, ort.Tensor> = {};
          for (const [name, t] of Object.entries(feeds)) input[name] = new ort.Tensor('float32', t.data, t.dims);
          const out = await session.run(input);
          const result: Record<string, Tensor> = {};
          for (const [name, t] of Object.entries(out)) result[name] = { data: t.data as Float32Array, dims: [...t.dims] };
          return result;
        },
        cancel() {},
        release: () => session.release(),
      };
    },
  };
}
