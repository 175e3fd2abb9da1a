export const LAMA_MODEL_ID = 'lama_remove';
export const BUILD_CHANNEL = 'normal';
export const IS_WEB_BUILD = false;
const entry = (e) => ({ ...e, sha256: '', url: '' });
export const modelRegistry = [
    entry({
        id: 'realesr_general_x4v3',
        name: 'Real-ESRGAN 通用 4x',
        description: '通用模型，照片/实景/截图都能放大 4 倍，细节自然不塑料感',
        sizeBytes: 4_866_395,
        file: 'realesr_general_x4v3.onnx',
        targetScale: 4,
        category: 'photo',
        usage: 'upscale',
    }),
    entry({
        id: 'realesr_anime_6b_x4',
        name: 'Real-ESRGAN 动漫 4x',
        description: '专为插画/动漫/线稿优化，放大 4 倍，线条干净锐利不掉细节',
        sizeBytes: 17_961_299,
        file: 'realesr_anime_6b_x4.onnx',
        targetScale: 4,
        category: 'anime',
        usage: 'upscale',
    }),
    entry({
        id: 'lama_remove',
        name: 'LaMa 高清消除',
        description: '线条、纹理、大面积消除更稳，修复质量最好，处理稍慢',
        sizeBytes: 92_591_623,
        file: 'inpainting_lama_2025jan.onnx',
        targetScale: 0,
        category: 'photo',
        usage: 'remove',
    }),
    entry({
        id: 'ppocrv5_mobile_det',
        name: 'PP-OCRv5 文字检测',
        description: '在图片里找出所有文字的位置和方向（OCR 三件套之一）',
        sizeBytes: 4_896_928,
        file: 'PP-OCRv5_mobile_det_infer.ort',
        targetScale: 0,
        usage: 'ocr',
    }),
    entry({
        id: 'ppocrv5_mobile_rec',
        name: 'PP-OCRv5 文字识别',
        description: '把检测到的文字行逐行识别成文字（OCR 三件套之一）',
        sizeBytes: 16_559_278,
        file: 'PP-OCRv5_mobile_rec_infer.onnx',
        targetScale: 0,
        usage: 'ocr',
    }),
    entry({
        id: 'ppocrv5_dict',
        name: 'PP-OCRv5 字符字典',
        description: '18384 个字符的对照表，识别结果靠它解码成文字（OCR 三件套之一）',
        sizeBytes: 74_014,
        file: 'ppocrv5_dict.txt',
        targetScale: 0,
        usage: 'ocr',
    }),
    entry({
        id: 'docalign_lcnet100',
        name: '文档四角检测',
        description: 'AI 自动框出照片里纸张的四个角，用于扫描件梯形矫正（4.5MB）',
        sizeBytes: 4_767_987,
        file: 'lcnet100_h_e_bifpn_256_fp32.onnx',
        targetScale: 0,
        usage: 'docalign',
    }),
    entry({
        id: 'birefnet_general_lite',
        name: 'BiRefNet 通用抠图',
        description: '一键抠出主体（商品/人/动物/物体），MIT 可商用，边缘干净',
        sizeBytes: 191_877_254,
        file: 'birefnet_general_lite.onnx',
        targetScale: 0,
        category: 'photo',
        usage: 'removebg',
    }),
];
let mirrorBase = '';
/** The base of the mirror addresses ("" when the build has no mirror). */
export function modelMirrorBase() {
    return mirrorBase;
}
/** The mirror address of an entry, or null without a mirror. */
export function mirrorUrl(entry) {
    return mirrorBase ? mirrorBase + entry.file : null;
}
export function modelsByUsage(usage) {
    return modelRegistry.filter((e) => e.usage === usage);
}
const USAGES = ['upscale', 'remove', 'ocr', 'docalign', 'removebg'];
const CATEGORIES = ['photo', 'anime'];
export const isSha256 = (v) => typeof v === 'string' && /^[0-9a-f]{64}$/.test(v);
/** One component of a path: a file name the models folder can hold, never a way out of it. */
export const isModelFileName = (v) => typeof v === 'string' && v !== '' && v !== '.' && v !== '..' && !/[/\\\0]/.test(v);
const isWebAddress = (v) => typeof v === 'string' && /^https?:\/\/[^\s]+$/i.test(v);
/**
 * The fields of one settings item that may replace a registry entry's, each
 * checked: a bad value is dropped (and logged), so the built-in one stays.
 */
function checkedFields(raw) {
    const out = {};
    const bad = (field) => console.warn('[modelManager] ignoring a bad model setting:', raw.id, field);
    for (const [field, value] of Object.entries(raw)) {
        switch (field) {
            case 'id':
                break;
            case 'name':
            case 'description':
                if (typeof value === 'string')
                    out[field] = value;
                else
                    bad(field);
                break;
            case 'sha256':
                if (value === '' || isSha256(value))
                    out.sha256 = value;
                else
                    bad(field);
                break;
            case 'url':
                if (value === '' || isWebAddress(value))
                    out.url = value;
                else
                    bad(field);
                break;
            case 'file':
                if (isModelFileName(value))
                    out.file = value;
                else
                    bad(field);
                break;
            case 'sizeBytes':
            case 'targetScale':
                if (typeof value === 'number' && Number.isSafeInteger(value) && value >= 0)
                    out[field] = value;
                else
                    bad(field);
                break;
            case 'category':
                if (value === null || CATEGORIES.includes(value))
                    out.category = (value ?? undefined);
                else
                    bad(field);
                break;
            case 'usage':
                if (USAGES.includes(value))
                    out.usage = value;
                else
                    bad(field);
                break;
            default:
                break;
        }
    }
    return out;
}
/**
 * Takes the build's addresses and digests (the host's `get_model_settings`
 * reply) into the registry. Entries are changed in place so that every
 * holder of an entry sees the same values.
 */
export function applyModelSettings(reply) {
    const r = reply;
    if (typeof r !== 'object' || r === null)
        throw new Error('get_model_settings: unexpected reply from the host');
    if (r.mirrorBase === '' || (isWebAddress(r.mirrorBase) && r.mirrorBase.endsWith('/')))
        mirrorBase = r.mirrorBase;
    if (!Array.isArray(r.models))
        return;
    for (const item of r.models) {
        if (typeof item !== 'object' || item === null)
            continue;
        const raw = item;
        const target = modelRegistry.find((e) => e.id === raw.id);
        if (!target)
            continue;
        const fields = checkedFields(raw);
        Object.assign(target, fields);
    }
}
