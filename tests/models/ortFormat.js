// ONNX → ORT format with onnxruntime-node: the app opens the text detector
// as an .ort file, so tests do too.
import { existsSync } from 'node:fs';
import * as ort from 'onnxruntime-node';
export async function toOrtFormat(onnxPath, ortPath) {
    if (existsSync(ortPath))
        return ortPath;
    const session = await ort.InferenceSession.create(onnxPath, {
        graphOptimizationLevel: 'basic',
        optimizedModelFilePath: ortPath,
        extra: { session: { save_model_format: 'ORT' } },
    });
    await session.release();
    if (!existsSync(ortPath))
        throw new Error(`onnxruntime-node wrote no ORT file for ${onnxPath}`);
    return ortPath;
}
