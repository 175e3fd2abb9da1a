// @vitest-environment node
// The matting engine with its stand-ins over onnxruntime-node (8 × the
// channels' mean as logits; clip(0.25 · mean + 0.5) as probabilities; all
// zero; all negative; a fixed 1024 input).
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { localRoad, setPixelRoad } from '../pixelRoad';
import { modelRegistry } from '../registry';
import { setInferenceBackend } from '../runtime';
import { codeScaler } from '../scaler';
import { standInBackend } from '../testing/standIns';
import { removeBackground } from './engine';
import { MATTING_TEXTS } from './steps';
const entry = modelRegistry.find((e) => e.id === 'birefnet_general_lite');
const files = {};
const log = { events: [], inputs: [] };
const quick = { wait: async () => undefined };
function picture(w, h, colour) {
    const data = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++)
            data.set([...colour(x, y), 255], (y * w + x) * 4);
    return { width: w, height: h, data };
}
// A white square on black, the square away from the picture's edges.
const square = picture(96, 64, (x, y) => (x >= 32 && x < 64 && y >= 16 && y < 48 ? [255, 255, 255] : [0, 0, 0]));
const alphaAt = (p, x, y) => p.data[(y * p.width + x) * 4 + 3];
beforeAll(() => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    setPixelRoad(localRoad(codeScaler));
});
beforeEach(() => {
    log.events = [];
    log.inputs = [];
    setInferenceBackend(standInBackend(files, log));
});
afterAll(() => {
    setInferenceBackend(null);
    setPixelRoad(null);
});
describe('removeBackground', () => {
    it.each([
        ['a free input size at 512', 'matting.onnx', 512],
        ['a fixed 1024 input at its own size', 'matting_1024.onnx', 1024],
    ])('cuts the subject out with logits, %s', async (_, file, side) => {
        files.birefnet_general_lite = file;
        const r = await removeBackground(square, entry, quick);
        expect(log.inputs).toEqual([{ input: [1, 3, side, side] }]);
        expect(alphaAt(r.pixels, 48, 32)).toBe(255);
        expect(alphaAt(r.pixels, 5, 5)).toBe(0);
        // Colours stay, the matte is an opaque grey picture of the picture's size.
        expect([...r.pixels.data.subarray(0, 3)]).toEqual([0, 0, 0]);
        expect(r.matte.width).toBe(96);
        expect([...r.matte.data.subarray((32 * 96 + 48) * 4, (32 * 96 + 48) * 4 + 4)]).toEqual([255, 255, 255, 255]);
        expect([...r.matte.data.subarray(0, 4)]).toEqual([0, 0, 0, 255]);
        expect(r.provider).toBe('cpu');
    });
    it('uses probabilities as they are', async () => {
        files.birefnet_general_lite = 'matting_prob.onnx';
        const grey = picture(40, 30, () => [128, 128, 128]);
        const r = await removeBackground(grey, entry, quick);
        const mean = ((128 / 255 - 0.485) / 0.229 + (128 / 255 - 0.456) / 0.224 + (128 / 255 - 0.406) / 0.225) / 3;
        expect(Math.abs(alphaAt(r.pixels, 20, 15) - Math.round(255 * (0.25 * mean + 0.5)))).toBeLessThanOrEqual(1);
    });
    it.each([
        ['an all-zero output', 'matting_zero.onnx', square, MATTING_TEXTS.black],
        ['an all-negative output', 'matting_negative.onnx', square, MATTING_TEXTS.black],
        // About 0.0035 everywhere: above the black check, but every alpha at or under 1.
        ['a matte with nothing in it', 'matting_prob.onnx', picture(40, 30, () => [0, 0, 0]), MATTING_TEXTS.transparent],
    ])('fails on %s', async (_, file, image, text) => {
        files.birefnet_general_lite = file;
        await expect(removeBackground(image, entry, quick)).rejects.toThrow(text);
    });
});
