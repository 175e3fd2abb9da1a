import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultUpscaleConfig } from './engineApi';
import { aiTimeFigure, batchRemainingSeconds, batchRemainingText, encodingOf, fitZoom, formatBytes, outputFigures, presetActive, presetsFor, remainingSeconds, remainingText, sideFieldValue, sideInput, upscaleResultKey, } from './model';
const general = { id: 'realesr_general_x4v3', name: 'Real-ESRGAN 通用 4x', targetScale: 4, category: 'photo' };
const anime = { id: 'realesr_anime_6b_x4', name: 'Real-ESRGAN 动漫 4x', targetScale: 4, category: 'anime' };
describe('upscaleResultKey', () => {
    const base = { ...defaultUpscaleConfig };
    it('ignores the format and quality, so a cached result is written in any format', () => {
        expect(upscaleResultKey({ ...base, format: 'webp', quality: 0.5 }, true, 'm')).toBe(upscaleResultKey(base, true, 'm'));
    });
    it.each([
        ['method', { method: 'lanczos3' }, false, null],
        ['target width', { targetWidth: 1000 }, false, null],
        ['target height', { targetHeight: 700 }, false, null],
        ['scale', { scale: 3 }, false, null],
        ['sharpen', { sharpen: 31 }, false, null],
        ['preserveAspect', { preserveAspect: false }, false, null],
        ['AI switch', {}, true, null],
        ['model', {}, false, 'realesr_anime_6b_x4'],
    ])('changes with the %s', (_name, patch, ai, model) => {
        expect(upscaleResultKey({ ...base, ...patch }, ai, model)).not.toBe(upscaleResultKey(base, false, null));
    });
    it('reads absent fields as their defaults', () => {
        expect(upscaleResultKey({ method: 'high-quality' }, false, null)).toBe('["high-quality",null,null,0,true,30,false,""]');
    });
});
describe('encodingOf', () => {
    it.each([
        ['jpg', 80, 'jpeg', 0.8],
        ['png', 100, 'png', 1],
        ['webp', 55, 'webp', 0.55],
    ])('%s at %d becomes %s at %d', (format, quality, want, q) => {
        expect(encodingOf({ format, quality })).toEqual({ format: want, quality: q });
    });
});
describe('remaining time', () => {
    it.each([
        [{ done: 4, total: 4 }, 12, '即将完成'],
        [{ done: 0, total: 4 }, null, '计算中…'],
        [null, null, '计算中…'],
        [{ done: 1, total: 9 }, 59, '还需约 59 秒'],
        [{ done: 1, total: 9 }, 60, '还需约 1 分钟'],
        [{ done: 1, total: 9 }, 150, '还需约 3 分钟'],
    ])('tiles %j with %s s reads %s', (tiles, seconds, text) => {
        expect(remainingText(tiles, seconds)).toBe(text);
    });
    it('projects the time per tile over the tiles left', () => {
        expect(remainingSeconds({ done: 0, total: 9 }, 5000)).toBeNull();
        expect(remainingSeconds({ done: 2, total: 9 }, 5000)).toBe(18);
        expect(remainingSeconds({ done: 9, total: 9 }, 5000)).toBe(0);
    });
    it('adds the average finished image for each image still to come in a batch', () => {
        // Third of five under way, 7 s left on it; two more images at 10 s on average.
        expect(batchRemainingSeconds(7, 5, 2, [8000, 12000])).toBe(27);
        expect(batchRemainingSeconds(null, 5, 0, [])).toBe(0);
        expect(batchRemainingText(0)).toBe('计算中…');
        expect(batchRemainingText(125)).toBe('还需约 2 分钟');
    });
});
describe('"输出预览" figures', () => {
    it.each([
        [0, '0 B'],
        [1023, '1023 B'],
        [1024, '1 KB'],
        [1048575, '1024 KB'],
        [1048576, '1.0 MB'],
        [5_300_000, '5.1 MB'],
    ])('%d bytes read %s', (n, text) => {
        expect(formatBytes(n)).toBe(text);
    });
    it('shows the sizes, the factor and the estimated file of a 600 × 400 source at 2x', () => {
        const f = outputFigures({ source: { width: 600, height: 400 }, config: defaultUpscaleConfig, ai: false, model: null, exportFormat: 'webp' });
        expect(f).toMatchObject({ source: '600 × 400 px', output: '1200 × 800 px', factor: '2.00x', size: '~422 KB (WEBP)' });
        expect(f.time.text).toBe(' 毫秒（插值）');
    });
    it('says "-" without a source and PNG without an export format', () => {
        const f = outputFigures({ source: null, config: defaultUpscaleConfig, ai: true, model: general });
        expect(f).toMatchObject({ source: '-', output: '-', factor: '-', time: { text: '~数秒（AI）', level: 'ok' } });
        expect(outputFigures({ source: { width: 10, height: 10 }, config: defaultUpscaleConfig, ai: false, model: null }).size).toBe('~180 B (PNG)');
    });
    // Eight cores: six threads, 4.4 × 8 / 6 s per general tile, 0.449 of that per anime tile.
    beforeEach(() => {
        vi.stubGlobal('navigator', { hardwareConcurrency: 8 });
    });
    afterEach(() => vi.unstubAllGlobals());
    it.each([
        ['a tiny picture runs one unpadded tile', { width: 7, height: 8 }, general, '~3.5s（1 块）', 'ok', undefined],
        ['1000 × 1000 takes 9 general tiles', { width: 1000, height: 1000 }, general, '~53s（9 块）', 'ok', undefined],
        ['1000 × 1000 takes 16 smaller anime tiles', { width: 1000, height: 1000 }, anime, '~42s（16 块）', 'ok', undefined],
        ['no model counts as the general one', { width: 1000, height: 1000 }, null, '~53s（9 块）', 'ok', undefined],
        ['past 60 s is a warning', { width: 1500, height: 1500 }, general, '~94s（16 块）', 'warn', '本机跑这个尺寸会比较慢'],
        ['past 300 s is bad', { width: 4000, height: 3000 }, general, '~370s（63 块） 建议改用插值', 'bad', '本机跑这个尺寸会很慢，建议改用插值模式（毫秒级完成）'],
    ])('%s', (_name, source, model, text, level, tooltip) => {
        expect(aiTimeFigure(source, model)).toEqual({ text, level, ...(tooltip ? { tooltip } : {}) });
    });
});
describe('size fields', () => {
    const source = { width: 500, height: 250 };
    it('a target width of 1000 on 500 × 250 sets the height 500 and scale 2', () => {
        expect(sideInput('1000', 'width', source)).toEqual({ targetWidth: 1000, targetHeight: 500, scale: 2 });
    });
    it.each(['0', '', '  '])('typing %j stores 0 for that side only', (raw) => {
        expect(sideInput(raw, 'width', source)).toEqual({ targetWidth: 0 });
        expect(sideInput(raw, 'height', source)).toEqual({ targetHeight: 0 });
    });
    it('derives the width from a typed height, scale to two decimals', () => {
        expect(sideInput('333', 'height', source)).toEqual({ targetHeight: 333, targetWidth: 666, scale: 1.33 });
    });
    it('shows the target, else the source side times the scale', () => {
        expect(sideFieldValue({ targetWidth: 900, scale: 2 }, 'width', source)).toBe(900);
        expect(sideFieldValue({ targetWidth: 900, scale: 2 }, 'height', source)).toBe(500);
        expect(sideFieldValue({ scale: 1.5 }, 'width', null)).toBe('');
    });
});
describe('presets', () => {
    it.each([
        [{ scale: 2 }, 2, true],
        [{ scale: 2.009 }, 2, true],
        [{ scale: 2.011 }, 2, false],
        [{ scale: 2, targetWidth: 1000 }, 2, false],
        [{ scale: 2, targetHeight: 1000 }, 2, true],
    ])('%j is active for %d: %s', (config, preset, active) => {
        expect(presetActive(config, preset)).toBe(active);
    });
    it('offers only the chosen model’s own factor in AI mode', () => {
        expect(presetsFor(true, general)).toEqual([{ value: 4, label: '模型原生 4x（效果最佳）' }]);
        expect(presetsFor(true, null).map((p) => p.value)).toEqual([1.5, 2, 3, 4]);
        expect(presetsFor(false, general).map((p) => p.label)).toEqual(['1.5x', '2x', '3x', '4x']);
    });
});
describe('fitZoom', () => {
    it.each([
        [{ width: 840, height: 640 }, { width: 400, height: 300 }, 200],
        [{ width: 840, height: 640 }, { width: 8000, height: 6000 }, 10],
        [{ width: 2000, height: 2000 }, { width: 100, height: 100 }, 800],
        [{ width: 840, height: 640 }, null, 100],
    ])('fits %j around %j at %d', (area, picture, zoom) => {
        expect(fitZoom(area, picture)).toBe(zoom);
    });
});
