import { describe, expect, it } from 'vitest';
import { deleteQuestion, groupFilesText, groupRow, modelGroups, sizeText, storageTotals } from './modelGroups';
import { modelRegistry } from './registry';
const group = (title) => modelGroups.find((g) => g.title === title);
const UPSCALE = group('无损放大');
const OCR = group('OCR 文字识别');
const BUILTIN = group('图片矫正（内置）');
const entry = (id) => modelRegistry.find((e) => e.id === id);
const running = (id, received, total) => ({ model: entry(id), received, total, done: false });
describe('sizeText', () => {
    it.each([
        [92_591_623, '88.3 MB'],
        [191_877_254, '183 MB'],
        [104_857_600, '100.0 MB'],
        [104_857_601, '100 MB'],
        [0, '0.0 MB'],
    ])('%d bytes -> %s', (bytes, text) => {
        expect(sizeText(bytes)).toBe(text);
    });
});
describe('groupRow', () => {
    const all = (ids, value = true) => Object.fromEntries(ids.map((id) => [id, value]));
    it.each([
        // [case, group, present, statuses, busy, deleting, badge, action]
        ['all present', UPSCALE, all(UPSCALE.ids), [], false, false, ['已安装', 'ok'], { kind: 'delete', disabled: false }],
        ['a deletion running', UPSCALE, all(UPSCALE.ids), [], false, true, ['已安装', 'ok'], { kind: 'delete', disabled: true }],
        ['one of two present', UPSCALE, { realesr_general_x4v3: true }, [], false, false, ['部分已下载', 'partial'], { kind: 'download', disabled: false }],
        ['none present', UPSCALE, {}, [], false, false, ['未下载', 'none'], { kind: 'download', disabled: false }],
        ['only the OCR detector present', OCR, { ppocrv5_mobile_det: true }, [], false, false, ['部分已下载', 'partial'], { kind: 'download', disabled: false }],
        ['built in and present: no action, never a deletion', BUILTIN, all(BUILTIN.ids), [], false, false, ['内置 · 就绪', 'builtin'], { kind: 'none' }],
        ['built in and missing', BUILTIN, {}, [], false, false, ['缺失 · 可恢复', 'missing'], { kind: 'restore' }],
        ['busy without progress', UPSCALE, {}, [], true, false, ['未下载', 'none'], { kind: 'pending' }],
        ['two statuses add up', UPSCALE, {}, [running('realesr_general_x4v3', 100, 1000), running('realesr_anime_6b_x4', 0, 3000)], false, false, ['未下载', 'none'], { kind: 'progress', percent: 3 }],
        ['a status with total 0 is no progress', UPSCALE, {}, [running('realesr_general_x4v3', 5, 0)], false, false, ['未下载', 'none'], { kind: 'download', disabled: false }],
        ['another group\'s status is not ours', UPSCALE, {}, [running('lama_remove', 5, 10)], false, false, ['未下载', 'none'], { kind: 'download', disabled: false }],
        ['OCR follows "ocr-batch" without a busy flag', OCR, {}, [{ model: 'ocr-batch', received: 1, total: 3, done: false }], false, false, ['未下载', 'none'], { kind: 'progress', percent: 33 }],
        ['OCR ignores its models\' own statuses', OCR, {}, [running('ppocrv5_mobile_det', 1, 3)], false, false, ['未下载', 'none'], { kind: 'download', disabled: false }],
        ['OCR batch without a total', OCR, {}, [{ model: 'ocr-batch', received: 1, total: null, done: false }], false, false, ['未下载', 'none'], { kind: 'pending' }],
        ['progress past the total is capped', UPSCALE, {}, [running('realesr_general_x4v3', 2000, 1000)], false, false, ['未下载', 'none'], { kind: 'progress', percent: 100 }],
    ])('%s', (_n, g, present, statuses, busy, deleting, [text, modifier], action) => {
        const row = groupRow(g, present, statuses, busy, deleting);
        expect(row.badge).toEqual({ text, modifier });
        expect(row.action).toEqual(action);
    });
});
describe('totals and texts', () => {
    it('splits every file into used and missing', () => {
        const present = { lama_remove: true, docalign_lcnet100: true };
        const total = modelRegistry.reduce((s, e) => s + e.sizeBytes, 0);
        expect(storageTotals(present)).toEqual({ used: 92_591_623 + 4_767_987, missing: total - 92_591_623 - 4_767_987 });
    });
    it('names the files and the total of a group', () => {
        expect(groupFilesText(UPSCALE)).toEqual({
            names: 'realesr_general_x4v3.onnx、realesr_anime_6b_x4.onnx',
            text: 'realesr_general_x4v3.onnx、realesr_anime_6b_x4.onnx · 约 21.8 MB',
        });
        expect(deleteQuestion(group('AI 消除'), 92_591_623)).toBe('确定删除「AI 消除」的模型文件吗？将释放约 88.3 MB 磁盘空间，删除后需重新下载才能使用。');
    });
});
