// @vitest-environment node
// The stand-in models through the runtime over onnxruntime-node: the
// corner model's fixed peaks come back where the fixture put them.
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { modelFixtures } from '../../../tests/models/fixtures';
import { bgrTensor, cornersFromHeatMaps, getDocAlignModel, getDocAlignSession } from '../docCorners';
import { modelRegistry } from '../registry';
import { getSession, setInferenceBackend } from '../runtime';
import { nodeBackend } from './nodeBackend';
beforeAll(() => {
    const dir = modelFixtures();
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    setInferenceBackend(nodeBackend((e) => join(dir, e.id === 'docalign_lcnet100' ? 'corners.onnx' : 'upscaler.onnx'), 4));
});
afterAll(() => setInferenceBackend(null));
describe('runtime over onnxruntime-node', () => {
    it('finds the corner stand-in peaks at their fractions', async () => {
        const session = await getDocAlignSession();
        expect(session.inputDims).toEqual([[1, 3, 256, 256]]);
        const out = await session.run({ [session.inputNames[0]]: { data: bgrTensor(new Uint8Array(256 * 256 * 4), 256), dims: [1, 3, 256, 256] } });
        const r = cornersFromHeatMaps(out[session.outputNames[0]].data, 800, 600);
        const expected = { tl: [0.2, 0.25], tr: [0.8, 0.2], br: [0.75, 0.8], bl: [0.25, 0.7] };
        for (const [name, [x, y]] of Object.entries(expected)) {
            expect(r.corners[name].x).toBeCloseTo(x, 2);
            expect(r.corners[name].y).toBeCloseTo(y, 2);
        }
        expect(getDocAlignModel().id).toBe('docalign_lcnet100');
    });
    it('runs the upscaler-shaped stand-in at four times the size', async () => {
        const entry = modelRegistry.find((e) => e.id === 'realesr_general_x4v3');
        const session = await getSession(entry, '[aiUpscaler]');
        const out = await session.run({ input: { data: new Float32Array(3 * 16 * 24).fill(0.5), dims: [1, 3, 16, 24] } });
        expect(out.output.dims).toEqual([1, 3, 64, 96]);
    });
});
