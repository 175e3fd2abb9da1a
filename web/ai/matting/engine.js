import { yieldFramesRaced } from '../../library/pacing';
import { getSession, throwIfCancelled } from '../runtime';
import { newJob, pixelRoad } from '../pixelRoad';
import { MATTING_TEXTS } from './steps';
/** The matting session, kept per model id by the runtime. */
export const getMattingSession = (entry) => getSession(entry, '[mattingEngine]');
export async function removeBackground(image, entry, options = {}) {
    const t0 = performance.now();
    const road = pixelRoad();
    const job = newJob();
    let finished = false;
    try {
        const session = await getMattingSession(entry);
        const tensor = await road.mattePlan(job, image, session.inputDims[0]);
        throwIfCancelled(options.signal);
        const tRun = performance.now();
        const outputs = await session.run({ [session.inputNames[0]]: tensor }, { signal: options.signal });
        const runMs = performance.now() - tRun;
        const first = outputs[session.outputNames[0]];
        if (!first)
            throw new Error(MATTING_TEXTS.black);
        const result = await road.matteFinish(job, first);
        finished = true;
        await (options.wait ?? ((ms) => yieldFramesRaced(ms)))(0);
        return { ...result, elapsedMs: performance.now() - t0, runMs, provider: session.provider || 'unknown' };
    }
    finally {
        if (!finished)
            road.drop(job);
    }
}
/**
 * The source with a refined alpha from the matte: sharpness 0.5..6 (0 = 1),
 * shrink −20..20 (positive grows the opaque part), feather 0..20 pixels,
 * then the region, erase and restore masks. Colours are untouched.
 */
export async function refineMatte(source, matte, sharpness, shrink = 0, feather = 0, options = {}) {
    throwIfCancelled(options.signal);
    const { signal, ...masks } = options;
    const out = await pixelRoad().refine(source, matte, { sharpness, shrink, feather }, masks);
    throwIfCancelled(signal);
    return out;
}
