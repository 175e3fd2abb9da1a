import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setStorageArea } from '../../common/storage';
import { LibraryStore } from '../../library/model';
import { SharedImageProvider, useSharedImageContext, useSharedImageSelection } from '../../library';
import { AnnotationLayerPanel } from './AnnotationLayerPanel';
import { AnnotationProvider, useAnnotationContext } from './AnnotationProvider';
import { AnnotationToolbar } from './AnnotationToolbar';
const img = (id) => ({ id, name: `${id}.png`, objectUrl: `blob:${id}`, size: 1, width: 1000, height: 800, mimeType: 'image/png' });
let stored;
beforeEach(() => {
    stored = new Map();
    setStorageArea({ getItem: (k) => stored.get(k) ?? null, setItem: (k, v) => void stored.set(k, v), removeItem: (k) => void stored.delete(k) });
});
afterEach(() => {
    cleanup();
    setStorageArea(undefined);
});
function wrapperWith(store) {
    return ({ children }) => (_jsx(SharedImageProvider, { store: store, children: _jsx(AnnotationProvider, { children: children }) }));
}
function useAll() {
    return { anno: useAnnotationContext(), lib: useSharedImageContext(), sel: useSharedImageSelection() };
}
const point = { type: 'point', color: '#e23b3b', text: '新标注', x: 0.5, y: 0.5, size: 15 };
describe('AnnotationProvider', () => {
    it('throws its message outside the provider', () => {
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        expect(() => renderHook(() => useAnnotationContext())).toThrow('useAnnotationContext 必须在 AnnotationProvider 内使用');
        vi.mocked(console.error).mockRestore();
    });
    it('falls back to the first image, keeps marks per image and clears the selection on an image change', () => {
        const store = new LibraryStore({ urls: { create: () => 'blob:x', revoke: () => undefined } });
        const { result } = renderHook(useAll, { wrapper: wrapperWith(store) });
        act(() => result.current.anno.addAnnotation(point));
        expect(result.current.anno.annotations).toEqual([]);
        act(() => result.current.lib.addImages([img('a'), img('b')]));
        expect(result.current.anno.currentImageId).toBe('a');
        act(() => result.current.anno.addAnnotation(point));
        expect(result.current.anno.selectedAnnotationId).toBe(result.current.anno.annotations[0].id);
        act(() => result.current.sel.setSelectedImageId('b'));
        expect(result.current.anno.selectedAnnotationId).toBeNull();
        expect(result.current.anno.annotations).toEqual([]);
        expect(result.current.anno.allAnnotations.a).toHaveLength(1);
    });
    it('stores the leader configuration on every change, held to its ranges', () => {
        const store = new LibraryStore({ urls: { create: () => 'blob:x', revoke: () => undefined } });
        const { result } = renderHook(useAll, { wrapper: wrapperWith(store) });
        act(() => result.current.anno.setLeaderConfig({ showLeaders: true, leaderGap: 5000 }));
        expect(JSON.parse(stored.get('annotation_leader_config_v2') ?? '{}')).toMatchObject({ showLeaders: true, leaderGap: 100 });
    });
});
function renderPage(images) {
    const store = new LibraryStore({ urls: { create: () => 'blob:x', revoke: () => undefined } });
    store.addImages(images);
    let ctx = null;
    const Probe = () => {
        ctx = useAnnotationContext();
        return null;
    };
    const view = render(_jsx(SharedImageProvider, { store: store, children: _jsxs(AnnotationProvider, { children: [_jsx(Probe, {}), _jsx(AnnotationToolbar, { tool: "point", onToolChange: () => undefined }), _jsx(AnnotationLayerPanel, {})] }) }));
    return { ...view, store, ctx: () => ctx };
}
const button = (root, text) => [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
describe('tool bar and layer panel', () => {
    it('offers only 间距 with leaders off, and 线宽, 透明 and 线型 with leaders on', () => {
        const { container } = renderPage([img('a')]);
        fireEvent.click(button(container, '设置 ▾'));
        const labels = () => [...container.querySelectorAll('.anno-tb-sub > label')].map((l) => l.firstChild?.textContent);
        expect(labels()).toEqual(['间距']);
        const leaders = [...container.querySelectorAll('.anno-tb-group')].find((g) => g.textContent?.startsWith('引导线'));
        fireEvent.click(button(leaders, '开'));
        expect(labels()).toEqual(['线宽', '透明', '线型']);
    });
    it('applies a typed width at once and holds it to 160 on leaving; an emptied field goes back to automatic', () => {
        const { container, ctx } = renderPage([img('a')]);
        const input = container.querySelector('.anno-tb-width input');
        fireEvent.focus(input);
        fireEvent.change(input, { target: { value: '1' } });
        expect(ctx().display).toMatchObject({ width: 1, widthAuto: false });
        fireEvent.blur(input);
        expect(ctx().display).toMatchObject({ width: 160, widthAuto: false });
        fireEvent.focus(input);
        fireEvent.change(input, { target: { value: '' } });
        fireEvent.blur(input);
        expect(ctx().display).toMatchObject({ width: 300, widthAuto: true });
        expect(container.querySelector('.anno-tb-auto')?.textContent).toBe('自动');
    });
    it('puts 批注清单 back for a blank title and cuts a title at 12 characters', () => {
        const { container, ctx } = renderPage([img('a')]);
        const input = container.querySelector('.anno-layer-name input');
        fireEvent.change(input, { target: { value: '一二三四五六七八九十壹贰叁' } });
        expect(ctx().leaderConfig.listTitle).toBe('一二三四五六七八九十壹贰');
        fireEvent.change(input, { target: { value: '   ' } });
        fireEvent.blur(input);
        expect(ctx().leaderConfig.listTitle).toBe('批注清单');
    });
    it('empties only the current image with 清空所有标注, without a question', () => {
        const { container, ctx, store } = renderPage([img('a'), img('b')]);
        act(() => ctx().addAnnotation(point));
        act(() => store.setSelectedImageId('b'));
        act(() => ctx().addAnnotation(point));
        act(() => ctx().addAnnotation(point));
        expect(container.querySelector('.anno-layer-count')?.textContent).toBe('2');
        fireEvent.click(button(container, '清空所有标注'));
        expect(ctx().annotations).toEqual([]);
        expect(ctx().allAnnotations.a).toHaveLength(1);
        expect(button(container, '清空所有标注').disabled).toBe(true);
    });
    it('copies a point three times to +0.02, +0.04 and +0.06 and selects each copy', () => {
        const { container, ctx } = renderPage([img('a')]);
        act(() => ctx().addAnnotation(point));
        for (let i = 0; i < 3; i++)
            fireEvent.click(container.querySelector('.anno-layer-item .anno-layer-copy'));
        expect(ctx().annotations.map((m) => Math.round(m.x * 100) / 100)).toEqual([0.5, 0.52, 0.54, 0.56]);
        expect(ctx().selectedAnnotationId).toBe(ctx().annotations[3].id);
    });
});
