// Document-corner detection: the corner model's four heat maps (tl, tr, br,
// bl) turned into the paper's corners (`cornerMaps.ts`, on the pixel worker).
import { modelRegistry } from './registry';
import { downloadModel, isModelDownloaded } from './modelFiles';
import { getSession } from './runtime';
import { pixelRoad } from './pixelRoad';
export { cornersFromHeatMaps, largestRegionCentroid, upsampleHeatMap } from './cornerMaps';
export const DOC_ALIGN_ID = 'docalign_lcnet100';
export const DOC_TEXTS = {
    notRegistered: '文档检测模型未在 modelManager 注册表里',
    badSize: '源图尺寸异常，自动检测无法进行',
    noContext: '无法创建 canvas 上下文（自动检测失败）',
    noHeatMap: '模型没有返回热图，自动检测失败',
};
const MAP = 128;
const INPUT = 256;
export function getDocAlignModel() {
    const entry = modelRegistry.find((e) => e.id === DOC_ALIGN_ID);
    if (!entry)
        throw new Error(DOC_TEXTS.notRegistered);
    return entry;
}
export const getDocAlignSession = () => getSession(getDocAlignModel(), '[ortRuntime]');
/** Planar blue, green, red over 255, as the model was trained. */
export function bgrTensor(rgba, side) {
    const plane = side * side;
    const out = new Float32Array(3 * plane);
    for (let i = 0; i < plane; i++) {
        out[i] = rgba[i * 4 + 2] / 255;
        out[plane + i] = rgba[i * 4 + 1] / 255;
        out[2 * plane + i] = rgba[i * 4] / 255;
    }
    return out;
}
export async function detectDocumentCorners(image, width, height) {
    if (!(width > 0 && height > 0))
        throw new Error(DOC_TEXTS.badSize);
    const session = await getDocAlignSession();
    const canvas = document.createElement('canvas');
    canvas.width = INPUT;
    canvas.height = INPUT;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    if (!ctx)
        throw new Error(DOC_TEXTS.noContext);
    ctx.drawImage(image, 0, 0, INPUT, INPUT);
    const pixels = ctx.getImageData(0, 0, INPUT, INPUT).data;
    const outputs = await session.run({ [session.inputNames[0]]: { data: bgrTensor(pixels, INPUT), dims: [1, 3, INPUT, INPUT] } });
    const heat = outputs[session.outputNames[0]]?.data;
    if (!heat || heat.length < 4 * MAP * MAP)
        throw new Error(DOC_TEXTS.noHeatMap);
    return pixelRoad().corners(heat, width, height);
}
/** What the adjustment page's "自动校正" calls: the model file, its download, the detection. */
export const aiDocCornerDetector = {
    hasModelFile: async () => isModelDownloaded(getDocAlignModel()),
    downloadModel: async () => {
        const result = await downloadModel(getDocAlignModel());
        if (!result.ok)
            throw new Error(result.error);
    },
    detect: (picture, width, height) => detectDocumentCorners(picture, width, height),
};
