import { jsx as _jsx } from "react/jsx-runtime";
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import { BatchConfirmDialog } from './BatchConfirmDialog';
import { useFieldMemo } from './useFieldMemo';
import { useProcessingState } from './useProcessingState';
afterEach(cleanup);
const stats = (completed, processing, failed, total) => ({ completed, processing, failed, total });
describe('useProcessingState', () => {
    const setup = () => renderHook(() => useProcessingState(() => ({ quality: 1, format: 'png' }), 'suffix'));
    it.each([
        ['a run under way marks images processed', [stats(1, 1, 0, 4)], true, 25],
        ['a finished run keeps the mark', [stats(0, 1, 0, 3), stats(3, 0, 0, 3)], true, 100],
        ['a queued run with nothing done or running yet leaves it unmarked', [stats(0, 0, 0, 2)], false, 0],
        // The panel's reset arrives as counts of an empty run: mark and progress go, no NaN.
        ['the panel reset clears the mark and the progress', [stats(2, 0, 1, 3), stats(0, 0, 0, 0)], false, 0],
    ])('%s', (_name, updates, marked, progress) => {
        const { result } = setup();
        act(() => updates.forEach((s) => result.current.recordStats(s)));
        expect(result.current.processingStats).toEqual(updates.at(-1));
        expect(result.current.hasProcessedImages).toBe(marked);
        expect(result.current.processingProgress).toBe(progress);
    });
    it('a start marks the run at 0 %, and the reset puts every field back, options as a fresh copy', () => {
        const { result } = setup();
        const firstOptions = result.current.processingOptions;
        act(() => {
            result.current.recordStats(stats(1, 0, 0, 2));
            result.current.recordStart();
        });
        expect([result.current.hasProcessedImages, result.current.processingProgress]).toEqual([true, 0]);
        act(() => {
            result.current.setProcessingOptions({ quality: 0.5, format: 'jpeg' });
            result.current.setOutputFolder('/srv/out');
            result.current.setFileNameMode('custom');
            result.current.setCustomSuffix('_x');
            result.current.recordStats(stats(1, 1, 0, 2));
        });
        act(() => result.current.resetProcessing());
        const { processingOptions, processingStats, hasProcessedImages, processingProgress, outputFolder, fileNameMode, customSuffix } = result.current;
        expect({ processingOptions, processingStats, hasProcessedImages, processingProgress, outputFolder, fileNameMode, customSuffix }).toEqual({
            processingOptions: { quality: 1, format: 'png' },
            processingStats: stats(0, 0, 0, 0),
            hasProcessedImages: false,
            processingProgress: 0,
            outputFolder: '',
            fileNameMode: 'suffix',
            customSuffix: '',
        });
        expect(processingOptions).not.toBe(firstOptions);
    });
});
describe('useFieldMemo', () => {
    it('hands back the same object while no field changes, a new one when one does', () => {
        const setter = () => undefined;
        const { result, rerender } = renderHook(({ n, s }) => useFieldMemo({ n, s, setter }), { initialProps: { n: 1, s: 'a' } });
        const first = result.current;
        rerender({ n: 1, s: 'a' });
        expect(result.current).toBe(first);
        rerender({ n: 1, s: 'b' });
        expect(result.current).not.toBe(first);
        expect(result.current).toEqual({ n: 1, s: 'b', setter });
    });
});
describe('BatchConfirmDialog', () => {
    const show = () => {
        const onCancel = vi.fn();
        const onStart = vi.fn();
        const view = render(_jsx(BatchConfirmDialog, { title: "\u6279\u91CF\u6DFB\u52A0\u6C34\u5370", icon: "\u29C9", intro: ['将处理 3 张图片。', '统一套用。'], details: ['· 甲', '· 甲', '· 乙'], onCancel: onCancel, onStart: onStart }));
        return { ...view, onCancel, onStart };
    };
    it('names itself by its title and shows the summary in order, a repeated line twice', () => {
        const { getByRole, container } = show();
        expect(getByRole('dialog', { name: '批量添加水印' })).toBeTruthy();
        expect([...container.querySelectorAll('.batch-confirm-line')].map((p) => p.textContent)).toEqual(['将处理 3 张图片。', '统一套用。']);
        expect([...container.querySelectorAll('.batch-confirm-details li')].map((l) => l.textContent)).toEqual(['· 甲', '· 甲', '· 乙']);
    });
    it.each([
        ['the mask', (c) => c.querySelector('.batch-confirm-mask'), [1, 0]],
        ['取消', (c) => [...c.querySelectorAll('button')].find((b) => b.textContent === '取消'), [1, 0]],
        ['开始批量', (c) => [...c.querySelectorAll('button')].find((b) => b.textContent === '开始批量'), [0, 1]],
        ['the dialog body', (c) => c.querySelector('.batch-confirm-details'), [0, 0]],
    ])('a click on %s: cancels, starts', (_name, target, [cancels, starts]) => {
        const { container, onCancel, onStart } = show();
        fireEvent.click(target(container));
        expect([onCancel.mock.calls.length, onStart.mock.calls.length]).toEqual([cancels, starts]);
    });
});
