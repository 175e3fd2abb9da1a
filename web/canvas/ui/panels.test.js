import { jsx as _jsx } from "react/jsx-runtime";
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyOp, defaultConnectorStyle } from '../model';
import { applyAll, testBoard } from '../tools/testBoard';
import { FreeCanvasInspector } from './FreeCanvasInspector';
import { MultiSelectionBar } from './MultiSelectionBar';
afterEach(cleanup);
function inspector(doc, sel) {
    const edit = vi.fn();
    const onClearMark = vi.fn();
    const onClearConnector = vi.fn();
    const view = render(_jsx(FreeCanvasInspector, { doc: doc, selectedId: sel.selectedId ?? null, connectorId: sel.connectorId ?? null, mark: sel.mark ?? null, globalStyle: defaultConnectorStyle, edit: edit, onClearMark: onClearMark, onClearConnector: onClearConnector }));
    return { ...view, edit, onClearMark, onClearConnector };
}
describe('FreeCanvasInspector', () => {
    it('shows a mark over a connector over an element', () => {
        const all = { selectedId: 'r1', connectorId: 'c1', mark: { imageId: 'img', markId: 'm1' } };
        inspector(testBoard(), all);
        expect(screen.getByText('标注（框）')).toBeTruthy();
        cleanup();
        inspector(testBoard(), { ...all, mark: undefined });
        expect(screen.getByRole('region', { name: '连线' })).toBeTruthy();
        cleanup();
        inspector(testBoard(), { selectedId: 'r1' });
        expect(screen.getByRole('region', { name: '形状属性' })).toBeTruthy();
    });
    it('a locked element’s panel ignores input but its lock toggle still unlocks', () => {
        const { container, edit } = inspector(testBoard(), { selectedId: 'lk' });
        const body = container.querySelector('.fc-panel-body');
        expect(body.classList.contains('fc-inert')).toBe(true);
        expect(body.hasAttribute('inert')).toBe(true);
        expect(screen.queryByText('重置')).toBeNull();
        fireEvent.click(screen.getByText('已锁定'));
        expect(edit).toHaveBeenCalledWith({ type: 'setLocked', ids: ['lk'] });
    });
    it('a shape’s reset restores the new-shape look and keeps its size', () => {
        const doc = applyOp(testBoard(), { type: 'updateElement', id: 'r1', patch: { fillColor: '#123456', rotation: 30, opacity: 0.5 } });
        const { edit } = inspector(doc, { selectedId: 'r1' });
        fireEvent.click(screen.getByTitle('重置形状属性为新建默认值'));
        expect(edit).toHaveBeenCalledWith({
            type: 'updateElement',
            id: 'r1',
            patch: { fillColor: '#007bff', strokeWidth: 0, strokeColor: 'transparent', borderRadius: 0, rotation: 0, opacity: 1 },
        });
    });
    it('typing past a slider’s range reports its maximum; leaving with garbage keeps the value', () => {
        const { edit } = inspector(testBoard(), { selectedId: 'r1' });
        const field = screen.getAllByLabelText('描边线宽').find((e) => e.type === 'text');
        fireEvent.focus(field);
        fireEvent.change(field, { target: { value: '99' } });
        expect(edit).toHaveBeenLastCalledWith({ type: 'updateElement', id: 'r1', patch: { strokeWidth: 30 } });
        fireEvent.change(field, { target: { value: 'abc' } });
        fireEvent.blur(field);
        expect(edit).toHaveBeenLastCalledWith({ type: 'updateElement', id: 'r1', patch: { strokeWidth: 0 } });
    });
    it('deleting a mark clears the mark selection', () => {
        const { edit, onClearMark } = inspector(testBoard(), { mark: { imageId: 'img', markId: 'm2' } });
        fireEvent.click(screen.getByText('删除标注'));
        expect(edit).toHaveBeenCalledWith({ type: 'deleteAnnotation', elementId: 'img', id: 'm2' });
        expect(onClearMark).toHaveBeenCalled();
    });
    it('a connector following the global style keeps its own rows disabled and offers no reset', () => {
        inspector(testBoard(), { connectorId: 'c1' });
        expect(screen.getByTitle('跟随全局样式时无需重置（先取消勾选「使用全局样式」）').disabled).toBe(true);
        expect(screen.getByLabelText('弯曲').closest('[inert]')).not.toBeNull();
    });
});
describe('MultiSelectionBar', () => {
    function bar(doc, ids) {
        let current = doc;
        const edit = vi.fn((op) => (current = applyAll(current, [op])));
        const onSelect = vi.fn();
        render(_jsx(MultiSelectionBar, { doc: doc, ids: ids, edit: edit, newGroupId: () => 'Gnew', onSelect: onSelect }));
        return { edit, onSelect, after: () => current };
    }
    it('two whole groups: 编组 enabled, 解组 disabled; grouping makes one group selected whole', () => {
        const doc = applyAll(testBoard(), [{ type: 'groupElements', id: 'H', ids: ['r1', 'r2'] }]);
        const { onSelect, after } = bar(doc, ['r1', 'r2', 'g1', 'g2']);
        expect(screen.getByText('解组').disabled).toBe(true);
        fireEvent.click(screen.getByText('编组'));
        expect(after().groups.map((g) => g.id)).toEqual(['Gnew']);
        expect(onSelect).toHaveBeenCalledWith(['r1', 'r2', 'g1', 'g2']);
    });
    it('one whole group shows its badge and can be ungrouped', () => {
        const { onSelect, after } = bar(testBoard(), ['g1', 'g2']);
        expect(screen.getByTitle('这些元素已编成一组：可整体移动 / 锁定 / 删除').textContent).toBe('组 1');
        expect(screen.getByText('编组').disabled).toBe(true);
        fireEvent.click(screen.getByText('解组'));
        expect(after().groups).toEqual([]);
        expect(onSelect).toHaveBeenCalledWith([]);
    });
    it('all locked: the delete skips them and says so', () => {
        const doc = applyAll(testBoard(), [{ type: 'setGroupLocked', groupId: 'G', locked: true }]);
        const { edit } = bar(doc, ['g1', 'g2']);
        expect(screen.getByText('所选元素已锁定，删除已跳过')).toBeTruthy();
        expect(screen.getByText('解锁所选')).toBeTruthy();
        fireEvent.click(screen.getByText('删除所选（0）'));
        expect(edit).not.toHaveBeenCalled();
    });
});
