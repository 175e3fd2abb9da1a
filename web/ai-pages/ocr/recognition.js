// What "开始识别" needs besides the engine: the three OCR files brought
// into the engine, and the picture's pixels.
import { commands, decodeImageInto, DecodeRefused } from '../../framework';
import { areOcrModelsDownloaded, getOcrEngine, modelFilePath, ocrModels } from '../../ai';
import { loadImageBlob } from '../../library';
export const OCR_PAGE_TEXTS = {
    noRegions: '区域识别模式下，请先用「框选」工具在图上画出要识别的区域',
    notInstalled: '模型未安装，请先下载模型',
    registryBroken: 'OCR 模型组记录缺失（modelManager 注册表被改坏了？）',
    noText: '这张图里没找到文字（试试更清晰的图，或检查是否切走了画面）',
    failed: '识别失败',
    loadFailed: (name) => `图片加载失败：${name}`,
    modeGuard: '已有识别结果，先点「清除结果」再切换模式',
};
const IDS = { det: 'ppocrv5_mobile_det', rec: 'ppocrv5_mobile_rec', dict: 'ppocrv5_dict' };
/** Brings the engine up once per run: the two sessions open from the models folder, the dictionary is read here. */
export async function ensureOcrEngine(engine = getOcrEngine()) {
    if (engine.isReady())
        return engine;
    if (!(await areOcrModelsDownloaded()))
        throw new Error(OCR_PAGE_TEXTS.notInstalled);
    const entries = ocrModels();
    const find = (id) => entries.find((e) => e.id === id);
    const det = find(IDS.det);
    const rec = find(IDS.rec);
    const dict = find(IDS.dict);
    if (!det || !rec || !dict)
        throw new Error(OCR_PAGE_TEXTS.registryBroken);
    // The models folder joined with "/": a backslash would name no file here.
    const bytes = await commands.readFileContent(await modelFilePath(dict));
    await engine.init({ detModel: det, recModel: rec, dictText: new TextDecoder().decode(bytes) });
    return engine;
}
/**
 * The host's decode of a photo in a buffer of the page's own: the engine
 * transfers the pixels to its worker, and a buffer the bridge's C code
 * has touched can no longer be transferred. Slices land between frames.
 */
export function decodeForOcr(path) {
    return decodeImageInto(path, (n) => new Uint8Array(n), () => new Promise((resolve) => setTimeout(resolve, 0)));
}
/**
 * The picture for the engine: decoded by the host where it takes the file
 * (its pixels go to the worker without touching a page canvas), else the
 * file's bytes for the worker's own decoder.
 */
export async function ocrSourceOf(image) {
    if (image.path) {
        try {
            return { pixels: await decodeForOcr(image.path) };
        }
        catch (e) {
            if (!(e instanceof DecodeRefused))
                throw e;
        }
    }
    try {
        return { blob: await loadImageBlob(image) };
    }
    catch {
        throw new Error(OCR_PAGE_TEXTS.loadFailed(image.name));
    }
}
