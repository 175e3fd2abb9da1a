import { infoCardTemplateName } from '../infoCard/model';
import { layerDisplayLabel } from '../layers';
export const positionLabels = {
    'top-left': '左上角',
    'top-center': '顶部居中',
    'top-right': '右上角',
    'center-left': '左侧居中',
    center: '居中',
    'center-right': '右侧居中',
    'bottom-left': '左下角',
    'bottom-center': '底部居中',
    'bottom-right': '右下角',
    tile: '平铺铺满',
    custom: '手动拖动的位置',
};
export const LAYER_LIMIT_HINT = '最多 10 层水印';
/** The n-th paste of a copied layer: its name (absent for the first) and its offset, n steps away. */
export function pastePlan(layer, offset, n) {
    return {
        name: n >= 2 ? `${layerDisplayLabel(layer)}（副本${n}）` : undefined,
        offset: offset ? { ...offset, dx: offset.dx * n, dy: offset.dy * n } : undefined,
    };
}
const SUMMARY_CHARS = 20;
function layerSummary(layer, n) {
    const where = positionLabels[layer.position ?? 'center'] ?? layer.position;
    if (layer.type === 'image') {
        return `${n}. 图片「${layer.whiteWatermarkFileName || layer.blackWatermarkFileName || '已上传的水印图'}」 · ${where}`;
    }
    if (layer.type === 'infoCard') {
        const lines = (layer.infoCard?.lines ?? []).filter((l) => l.enabled && l.text.trim() !== '').length;
        return `${n}. 打卡·${infoCardTemplateName(layer.infoCard?.template)}（${lines} 行内容） · ${where}`;
    }
    const text = layer.text ?? '';
    const first = [...text.split('\n')[0]];
    const cut = first.slice(0, SUMMARY_CHARS).join('');
    return `${n}. 文字「${cut}${[...text].length > SUMMARY_CHARS ? '…' : ''}」 · ${where}`;
}
function namingText(settings) {
    switch (settings.naming) {
        case 'overwrite':
            return ' · 覆盖原图（直接替换原文件，无法恢复）';
        case 'custom':
            return ` · 文件名加后缀「${settings.customSuffix}」`;
        case 'default':
            return ' · 文件名加后缀「_水印」';
        default:
            return '';
    }
}
export function batchConfirmText(imageCount, layers, settings) {
    const visible = layers.filter((l) => l.visible);
    const hidden = layers.length - visible.length;
    return {
        intro: [`将使用当前水印设置处理图库里的 ${imageCount} 张图片。`, `全部图片统一套用当前这 ${visible.length} 层水印，不会按每张图单独调整。`],
        details: [
            `· 水印图层：${visible.length} 层${hidden > 0 ? `（另有 ${hidden} 层已隐藏，不参与）` : ''}`,
            ...visible.map((l, i) => layerSummary(l, i + 1)),
            `· 输出：${settings.format.toUpperCase()}${namingText(settings)}`,
            '· 水印按「图片宽度的百分比」换算，原图尺寸不同，水印的实际大小会随之变化',
        ],
    };
}
/** What the page's export settings make of the processing options and naming. */
export function optionsFromExport(settings, previous) {
    return {
        processingOptions: { ...previous, format: settings.format === 'jpg' ? 'jpeg' : settings.format, quality: settings.quality / 100 },
        fileNameMode: settings.naming === 'default' ? 'suffix' : settings.naming,
    };
}
