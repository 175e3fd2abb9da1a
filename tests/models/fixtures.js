// The stand-in models, generated once per checkout by the fixture script
// with Debian's python3-onnx (scripts/setup.sh runs it too).
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
export const MODEL_FIXTURES = join(__dirname, 'out');
const NAMES = [
    'corners.onnx',
    'corners_weak.onnx',
    'upscaler.onnx',
    'doubler.onnx',
    'upscale_nearest4.onnx',
    'upscale_zero.onnx',
    'upscale_compute.onnx',
    'inpaint.onnx',
    'inpaint_swapped.onnx',
    'inpaint_unnamed.onnx',
    'inpaint_single.onnx',
    'matting.onnx',
    'matting_prob.onnx',
    'matting_zero.onnx',
    'matting_negative.onnx',
    'matting_1024.onnx',
    'ocr_det.onnx',
    'ocr_rec.onnx',
    'ocr_rec_fixed.onnx',
];
export function modelFixtures() {
    if (!NAMES.every((n) => existsSync(join(MODEL_FIXTURES, n)))) {
        execFileSync('/usr/bin/python3', [join(__dirname, 'make_models.py'), MODEL_FIXTURES], { stdio: 'inherit' });
    }
    return MODEL_FIXTURES;
}
