// The OCR set (detector, recogniser, dictionary) downloads as one: a single
// progress under "ocr-batch" for every view that shows it.
import { modelsByUsage } from './registry';
import { downloadModel, errorText, isModelDownloaded } from './modelFiles';
import { OCR_BATCH_ID, setModelStatus } from './modelStatus';
export const OCR_CLEAR_AFTER_ERROR_MS = 2_000;
export const OCR_CLEAR_AFTER_SUCCESS_MS = 500;
export const ocrModels = () => modelsByUsage('ocr');
export async function areOcrModelsDownloaded() {
    for (const entry of ocrModels()) {
        if (!(await isModelDownloaded(entry)))
            return false;
    }
    return true;
}
export function ocrModelsTotalMb() {
    const total = ocrModels().reduce((sum, e) => sum + e.sizeBytes, 0);
    return (total / 1_048_576).toFixed(1);
}
const clearLater = (ms) => setTimeout(() => setModelStatus(null), ms);
export async function downloadOcrModels() {
    const models = ocrModels();
    const total = models.reduce((sum, e) => sum + e.sizeBytes, 0);
    const publish = (received, extra = {}) => setModelStatus({ model: OCR_BATCH_ID, received, total, done: false, ...extra });
    let done = 0;
    try {
        publish(0);
        for (const entry of models) {
            const currentModelId = entry.id;
            if (await isModelDownloaded(entry)) {
                done += entry.sizeBytes;
                publish(done, { currentModelId });
                continue;
            }
            publish(done, { currentModelId });
            const base = done;
            const result = await downloadModel(entry, (received) => publish(base + received, { currentModelId }), { suppressModuleState: true });
            if (!result.ok) {
                publish(done, { currentModelId, done: true, error: result.error });
                clearLater(OCR_CLEAR_AFTER_ERROR_MS);
                return { ok: false, error: `${entry.name} 下载失败：${result.error}` };
            }
            done += entry.sizeBytes;
        }
        publish(total, { done: true });
        clearLater(OCR_CLEAR_AFTER_SUCCESS_MS);
        return { ok: true };
    }
    catch (e) {
        const error = errorText(e, '下载失败');
        publish(done, { done: true, error });
        clearLater(OCR_CLEAR_AFTER_ERROR_MS);
        return { ok: false, error };
    }
}
