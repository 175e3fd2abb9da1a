import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SharedImageProvider, useSharedImageContext, useSharedImageSelection } from '../../library';
import { LibraryStore } from '../../library/model';
import { OcrProvider, useOcrContext } from './OcrProvider';
const engine = vi.hoisted(() => ({
    recognize: vi.fn(),
    resetCancel: vi.fn(),
    cancel: vi.fn(),
}));
vi.mock('./recognition', async (original) => ({
    ...(await original()),
    ensureOcrEngine: async () => engine,
    ocrSourceOf: async () => ({ pixels: { width: 10, height: 10, data: new Uint8Array(400) } }),
}));
vi.mock('../../ai', async (original) => ({
    ...(await original()),
    areOcrModelsDownloaded: async () => true,
    getOcrEngine: () => engine,
}));
const img = (id) => ({ id, name: `${id}.png`, objectUrl: `blob:${id}`, size: 1, width: 100, height: 80, mimeType: 'image/png' });
const result = (...texts) => ({
    lines: texts.map((text) => ({ box: { x1: 0, y1: 0, x2: 10, y2: 10 }, text, score: 0.95, chars: [...text].map((t) => ({ t, c: 0.95 })) })),
    width: 100,
    height: 80,
    durationMs: 1,
    detMs: 1,
    recMs: 1,
    mode: 'whole',
});
function setup() {
    const store = new LibraryStore({ urls: { create: () => 'blob:x', revoke: () => undefined } });
    const wrapper = ({ children }) => (_jsx(SharedImageProvider, { store: store, children: _jsx(OcrProvider, { children: children }) }));
    const hook = renderHook(() => ({ ocr: useOcrContext(), lib: useSharedImageContext(), sel: useSharedImageSelection() }), { wrapper });
    act(() => hook.result.current.lib.addImages([img('a'), img('b')]));
    return hook.result;
}
beforeEach(() => {
    engine.recognize.mockReset();
});
afterEach(cleanup);
describe('OcrProvider', () => {
    it('throws its message outside the provider', () => {
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        expect(() => renderHook(() => useOcrContext())).toThrow('useOcrContext 必须在 OcrProvider 内使用');
        vi.mocked(console.error).mockRestore();
    });
    it('stores a result under the image the run started on, even after a switch', async () => {
        const r = setup();
        let finish = () => undefined;
        engine.recognize.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
        let run = Promise.resolve();
        act(() => {
            run = r.current.ocr.recognizeCurrent();
        });
        await waitFor(() => expect(engine.recognize).toHaveBeenCalled());
        act(() => r.current.sel.setSelectedImageId('b'));
        await act(async () => {
            finish(result('甲', '乙'));
            await run;
        });
        expect(Object.keys(r.current.ocr.results)).toEqual(['a']);
        expect(r.current.ocr.workLines.a).toEqual(['甲', '乙']);
        expect(r.current.ocr.running).toBe(false);
    });
    it('ends a cancelled run silently and keeps the previous result', async () => {
        const r = setup();
        engine.recognize.mockResolvedValueOnce(result('旧'));
        await act(() => r.current.ocr.recognizeCurrent());
        engine.recognize.mockRejectedValueOnce(new Error('__OCR_CANCELED__'));
        await act(() => r.current.ocr.recognizeCurrent());
        expect(r.current.ocr.error).toBeNull();
        expect(r.current.ocr.workLines.a).toEqual(['旧']);
    });
    it.each([
        ['an engine failure shows its message', new Error('模型输出异常'), '模型输出异常'],
        ['a failure without text shows 识别失败', new Error(''), '识别失败'],
    ])('%s', async (_n, failure, shown) => {
        const r = setup();
        engine.recognize.mockRejectedValueOnce(failure);
        await act(() => r.current.ocr.recognizeCurrent());
        expect(r.current.ocr.error).toBe(shown);
    });
    it('says when a picture has no text, and refuses region mode without regions', async () => {
        const r = setup();
        engine.recognize.mockResolvedValueOnce(result());
        await act(() => r.current.ocr.recognizeCurrent());
        expect(r.current.ocr.error).toBe('这张图里没找到文字（试试更清晰的图，或检查是否切走了画面）');
        act(() => r.current.ocr.clearCurrentResult());
        act(() => void r.current.ocr.setMode('region'));
        await act(() => r.current.ocr.recognizeCurrent());
        expect(r.current.ocr.error).toBe('区域识别模式下，请先用「框选」工具在图上画出要识别的区域');
        expect(engine.recognize).toHaveBeenCalledTimes(1);
    });
    it('keeps sources by position, replaces all but never with an empty find text, and guards the mode', async () => {
        const r = setup();
        engine.recognize.mockResolvedValueOnce(result('ab ab', 'xab'));
        await act(() => r.current.ocr.recognizeCurrent());
        act(() => r.current.ocr.updateAllLines('a', ['ab ab', 'new', 'xab']));
        expect(r.current.ocr.lineSrc.a).toEqual([0, 1, 2]);
        let n = -1;
        act(() => void (n = r.current.ocr.replaceAllMatches('a', '', 'Z')));
        expect(n).toBe(0);
        act(() => void (n = r.current.ocr.replaceAllMatches('a', 'ab', 'Z')));
        expect(n).toBe(3);
        expect(r.current.ocr.workLines.a).toEqual(['Z Z', 'new', 'xZ']);
        let switched = true;
        act(() => void (switched = r.current.ocr.setMode('region')));
        expect(switched).toBe(false);
        expect(r.current.ocr.mode).toBe('whole');
    });
    it('drops the regions when the image changes and numbers region ids for the whole run', () => {
        const r = setup();
        act(() => void r.current.ocr.setMode('region'));
        act(() => r.current.ocr.addRect({ x1: 1, y1: 2, x2: 30, y2: 40 }));
        act(() => r.current.ocr.addRect({ x1: 5, y1: 5, x2: 50, y2: 50 }));
        const [first, second] = r.current.ocr.rects.map((x) => x.id);
        expect(first).toMatch(/^ocr-rect-\d+-\d+$/);
        expect(Number(second.split('-').pop())).toBe(Number(first.split('-').pop()) + 1);
        act(() => r.current.sel.setSelectedImageId('b'));
        expect(r.current.ocr.rects).toEqual([]);
    });
});
