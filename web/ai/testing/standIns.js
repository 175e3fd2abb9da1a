// The inpainting and matting stand-ins behind the runtime over
// onnxruntime-node, with a record of what the engines asked of it.
import { join } from 'node:path';
import { modelFixtures } from '../../../tests/models/fixtures';
import { nodeBackend } from './nodeBackend';
/**
 * `files` maps a model id to a stand-in's file name (changeable between
 * tests); `failRuns` makes that many runs throw before reaching the model.
 */
export function standInBackend(files, log, failRuns = { count: 0 }) {
    const dir = modelFixtures();
    const inner = nodeBackend((e) => join(dir, files[e.id]), 4);
    return {
        cores: inner.cores,
        async open(entry, threads) {
            const s = await inner.open(entry, threads);
            log.events.push(`open ${files[entry.id]}`);
            const wrapped = {
                ...s,
                async run(feeds) {
                    log.inputs.push(Object.fromEntries(Object.entries(feeds).map(([k, t]) => [k, t.dims])));
                    if (failRuns.count > 0) {
                        failRuns.count--;
                        log.events.push('run failed');
                        throw new Error('simulated run failure');
                    }
                    log.events.push('run');
                    return s.run(feeds);
                },
                async release() {
                    log.events.push(`release ${files[entry.id]}`);
                    await s.release();
                },
            };
            return wrapped;
        },
    };
}
