import { computeTargetSize, countTiles, estimateUpscaleSeconds, needsTiling, tileSizeOf, } from './engineApi';
export const UPSCALE_SUFFIX = '_放大';
// ---- result key -------------------------------------------------------------
/**
 * What a cached result was made with. Format and quality are left out: a
 * result can be written in any format without running the model again.
 */
export function upscaleResultKey(config, aiEnabled, modelId) {
    return JSON.stringify([
        config.method,
        config.targetWidth,
        config.targetHeight,
        config.scale ?? 0,
        config.preserveAspect ?? true,
        config.sharpen ?? 30,
        aiEnabled,
        modelId ?? '',
    ]);
}
/** The encoding the export settings ask for, as the configuration holds it. */
export function encodingOf(settings) {
    return { format: settings.format === 'jpg' ? 'jpeg' : settings.format, quality: settings.quality / 100 };
}
// ---- progress ----------------------------------------------------------------
export const CREEP_INTERVAL_MS = 120;
/** A single run moves its bar from 2 to 92 while the engine reports. */
export const singleProgressOf = (fraction) => 2 + Math.round(fraction * 90);
/** A batch image's own bar goes from 0 to 100. */
export const batchProgressOf = (fraction) => Math.round(100 * fraction);
/** Seconds left from the tiles done so far, or null before the first tile. */
export function remainingSeconds(tiles, elapsedMs) {
    if (tiles.done <= 0)
        return null;
    return Math.max(0, Math.round(((tiles.total - tiles.done) * (elapsedMs / tiles.done)) / 1000));
}
/** "还需约 …" for a known number of seconds. */
export function secondsText(seconds) {
    return seconds >= 60 ? `还需约 ${Math.round(seconds / 60)} 分钟` : `还需约 ${seconds} 秒`;
}
/** The single run's remaining-time line. */
export function remainingText(tiles, seconds) {
    if (tiles && tiles.total > 0 && tiles.done >= tiles.total)
        return '即将完成';
    return seconds === null ? '计算中…' : secondsText(seconds);
}
/** A batch's remaining seconds: the current image's plus the average finished duration for each image still to come. */
export function batchRemainingSeconds(currentSeconds, total, done, durationsMs) {
    const average = durationsMs.length > 0 ? durationsMs.reduce((a, b) => a + b, 0) / durationsMs.length : 0;
    return (currentSeconds ?? 0) + Math.round((Math.max(0, total - 1 - done) * average) / 1000);
}
export function batchRemainingText(seconds) {
    return seconds <= 0 ? '计算中…' : secondsText(seconds);
}
/** The step line under a single run's bar without tiles. */
export function stageText(progress) {
    return progress < 92 ? '正在推理…' : '正在生成预览…';
}
/**
 * One creep tick of the single run: toward one short of the next tile's
 * share, by a twelfth of the distance from the last report (at least 1).
 */
export function singleCreepStep(progress, target, lastReported) {
    if (progress >= target - 1)
        return progress;
    return Math.min(target - 1, progress + Math.max(1, (target - lastReported) / 12));
}
/** One creep tick of a batch image: by 1 toward one short of the next tile's share. */
export function batchCreepStep(progress, target) {
    return progress >= target - 1 ? progress : Math.min(target - 1, progress + 1);
}
// ---- "输出预览" ---------------------------------------------------------------
/** "<n> B" under 1024, "<n> KB" under 1 MiB, else "<n.n> MB". */
export function formatBytes(bytes) {
    if (bytes < 1024)
        return `${bytes} B`;
    if (bytes < 1048576)
        return `${Math.round(bytes / 1024)} KB`;
    return `${(bytes / 1048576).toFixed(1)} MB`;
}
export const SLOW_TOOLTIP = '本机跑这个尺寸会比较慢';
export const VERY_SLOW_TOOLTIP = '本机跑这个尺寸会很慢，建议改用插值模式（毫秒级完成）';
const SOME_SECONDS = '~数秒（AI）';
/** The AI run's time estimate for a source size. */
export function aiTimeFigure(source, model) {
    if (!source || !(source.width > 0) || !(source.height > 0))
        return { text: SOME_SECONDS, level: 'ok' };
    const tile = tileSizeOf(model);
    const scale = model ? model.targetScale : 4;
    const tiled = needsTiling(source.width, source.height, scale, tile);
    const tiles = tiled ? countTiles(source.width, source.height, tile) : 1;
    const seconds = tiled ? Math.round(tiles * estimateUpscaleSeconds(tile)) : Math.round(0.6 * estimateUpscaleSeconds(tile) * 100) / 100;
    if (!(seconds > 0))
        return { text: SOME_SECONDS, level: 'ok' };
    const shown = seconds < 10 ? seconds.toFixed(1) : String(Math.round(seconds));
    const text = `~${shown}s（${tiles} 块）`;
    if (seconds > 300)
        return { text: `${text} 建议改用插值`, level: 'bad', tooltip: VERY_SLOW_TOOLTIP };
    if (seconds > 60)
        return { text, level: 'warn', tooltip: SLOW_TOOLTIP };
    return { text, level: 'ok' };
}
const sizeText = (s) => `${s.width} × ${s.height} px`;
export function outputFigures(input) {
    const { source, config, ai, model } = input;
    const known = !!source && source.width > 0 && source.height > 0;
    const target = known ? computeTargetSize(source.width, source.height, config) : null;
    const format = (input.exportFormat || 'png').toUpperCase();
    return {
        source: known ? sizeText(source) : '-',
        output: target ? sizeText(target) : '-',
        factor: target ? `${target.scale.toFixed(2)}x` : '-',
        size: target ? `~${formatBytes(Math.max(1, Math.round(0.15 * target.width * target.height * 3)))} (${format})` : '-',
        time: ai ? aiTimeFigure(known ? source : null, model) : { text: ' 毫秒（插值）', level: 'ok' },
    };
}
/** What a size field shows: the target, or the source side times the scale. */
export function sideFieldValue(config, side, source) {
    const target = side === 'width' ? config.targetWidth : config.targetHeight;
    if (target && target > 0)
        return target;
    if (!source)
        return '';
    const scale = config.scale && config.scale > 0 ? config.scale : 2;
    return Math.round((side === 'width' ? source.width : source.height) * scale);
}
/**
 * The fields a typed size changes: that side, the other side from the
 * source aspect, and the scale to two decimals. Zero or an empty field
 * stores 0 for that side only.
 */
export function sideInput(raw, side, source) {
    const n = Math.round(Number(raw.trim()));
    const key = side === 'width' ? 'targetWidth' : 'targetHeight';
    if (raw.trim() === '' || !Number.isFinite(n) || n <= 0)
        return { [key]: 0 };
    if (!source || !(source.width > 0) || !(source.height > 0))
        return { [key]: n };
    const own = side === 'width' ? source.width : source.height;
    const other = side === 'width' ? Math.round((n * source.height) / source.width) : Math.round((n * source.width) / source.height);
    const scale = Math.round((n / own) * 100) / 100;
    return side === 'width' ? { targetWidth: n, targetHeight: other, scale } : { targetHeight: n, targetWidth: other, scale };
}
const INTERPOLATION_PRESETS = [1.5, 2, 3, 4].map((value) => ({ value, label: `${value}x` }));
/** The scale presets on offer: a chosen model offers only its own factor. */
export function presetsFor(ai, model) {
    if (ai && model && model.targetScale > 0)
        return [{ value: model.targetScale, label: `模型原生 ${model.targetScale}x（效果最佳）` }];
    return INTERPOLATION_PRESETS;
}
export function presetActive(config, preset) {
    return Math.abs((config.scale ?? 0) - preset) < 0.01 && !((config.targetWidth ?? 0) > 0);
}
/** Choosing a preset sets the scale and forgets both targets. */
export const presetChoice = (preset) => ({ scale: preset, targetWidth: 0, targetHeight: 0 });
// ---- zoom -----------------------------------------------------------------------
export const ZOOM_MIN = 10;
export const ZOOM_MAX = 800;
export const ZOOM_STEP = 10;
export const clampZoom = (z) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, Math.round(z)));
/** "适应窗口": the zoom that fits the picture with 20 px on each side. */
export function fitZoom(area, picture) {
    if (!picture || !(picture.width > 0) || !(picture.height > 0))
        return 100;
    return clampZoom(Math.floor(100 * Math.min((area.width - 40) / picture.width, (area.height - 40) / picture.height)));
}
