// The lines of the batch confirmation: what every image of the batch will get.
import { isIdentityCorners, normalizeRotation } from '../engine/config';
import { MODIFIER_DEFAULT_SUFFIX } from './panelExport';
function sizeLine(config, panel) {
    let text;
    if (panel === 'rotate')
        text = '按各图变换（旋转 / 图片矫正 / 斜切）后的原始分辨率输出，尺寸可能各不相同';
    else if (config.mode === 'freeCrop')
        text = '按各图原始分辨率裁剪，输出尺寸可能各不相同';
    else {
        const mode = config.mode === 'crop' ? '裁剪' : '拉伸';
        const keep = config.preserveAspectRatio ? ' · 保持宽高比' : '';
        text = `${config.width ?? '?'} × ${config.height ?? '?'}（${mode}${keep}）`;
    }
    const pixelWidth = config.borderWidthUnit === 'px' || !((config.borderWidthPercent ?? 0) > 0);
    if (config.borderEnabled && pixelWidth)
        text += ` · 边框 ${config.borderWidth}px`;
    return `· 尺寸：${text}`;
}
function outputLine(settings) {
    const naming = settings.naming === 'overwrite'
        ? '覆盖原图（直接替换原文件，无法恢复）'
        : settings.naming === 'custom'
            ? `文件名加后缀「${settings.customSuffix}」`
            : settings.naming === 'default'
                ? `文件名加后缀「${MODIFIER_DEFAULT_SUFFIX}」`
                : '';
    return `· 输出：${settings.format.toUpperCase()}${naming ? ` · ${naming}` : ''}`;
}
/** The confirmation's opening: how many images, and that they all get one setting. */
export function batchIntroLines(count) {
    return [`将使用当前调整设置处理图库里的 ${count} 张图片。`, '全部图片统一套用当前这一份设置，不会按每张图自身的尺寸和比例分别处理。'];
}
/** `config` is the panel's effective configuration. */
export function batchSummaryLines(config, panel, settings) {
    const lines = [];
    if (panel !== 'filter')
        lines.push(sizeLine(config, panel));
    const rotation = normalizeRotation(config.rotation);
    if (rotation !== 0)
        lines.push(`· 旋转：${rotation}°（所有图片统一旋转）`);
    if (panel === 'filter')
        lines.push('· 滤镜：仅应用当前滤镜，不改变尺寸 / 边框 / 边缘裁切');
    if (panel === 'rotate') {
        lines.push('· 旋转：只改朝向');
        if (!isIdentityCorners(config.perspectiveCorners)) {
            const label = config.perspectiveStyle === 'skew' ? '斜切 / 透视' : '图片矫正';
            lines.push(`· ${label}：四角已调整（画布保持原图尺寸，超出裁掉、空白填白）`);
        }
        if (config.edgeTrim.enabled)
            lines.push('· 边缘裁切：按变换后的画面四边裁边');
    }
    lines.push(outputLine(settings));
    if (panel === 'size' && config.mode !== 'freeCrop')
        lines.push('· 尺寸/比例与设置不一致的图片会被拉伸变形');
    return lines;
}
