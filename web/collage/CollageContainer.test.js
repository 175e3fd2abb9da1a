import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LibraryStore, RelayProvider, SharedImageProvider, StashProvider } from '../library';
import { CollageContainer } from './CollageContainer';
import { CollageProvider } from './CollageProvider';
const photo = (id) => ({ id, name: `${id}.jpg`, objectUrl: `blob:${id}`, size: 1, width: 400, height: 300, mimeType: 'image/jpeg' });
function page() {
    const store = new LibraryStore();
    store.addImages([photo('a'), photo('b')]);
    const view = render(_jsx(SharedImageProvider, { store: store, children: _jsx(StashProvider, { children: _jsx(RelayProvider, { children: _jsx(CollageProvider, { children: _jsx(CollageContainer, {}) }) }) }) }));
    return { store, ...view };
}
const dropData = (payload) => ({ dataTransfer: { getData: (t) => (t === 'application/json' ? JSON.stringify(payload) : '') } });
// Mounting the whole page in jsdom is slow on a loaded machine: a wider budget, no timing in the assertions.
describe('the collage page', { timeout: 20_000 }, () => {
    // Each test starts on an empty page: the recent templates are remembered and would show twice.
    beforeEach(() => localStorage.clear());
    afterEach(cleanup);
    it('places, replaces and removes photos; Delete in a text field leaves the selection alone', async () => {
        const { container } = page();
        fireEvent.click(screen.getByRole('button', { name: '经典九宫格' }));
        const cells = () => [...container.querySelectorAll('[data-cell-id]')];
        expect(cells()).toHaveLength(9);
        fireEvent.drop(cells()[0], dropData({ imageId: 'a' }));
        fireEvent.drop(cells()[0], dropData({ imageId: 'b' }));
        const placed = () => [...container.querySelectorAll('.collage-image')].map((i) => i.getAttribute('data-src'));
        expect(placed()).toEqual(['blob:b']);
        const img = container.querySelector('.collage-image');
        fireEvent.mouseDown(img);
        fireEvent.mouseUp(img);
        expect(img.className).toContain('selected');
        const field = screen.getAllByRole('spinbutton')[0];
        field.focus();
        fireEvent.keyDown(field, { key: 'Delete' });
        expect(placed()).toEqual(['blob:b']);
        field.blur();
        await act(async () => fireEvent.keyDown(window, { key: 'Delete' }));
        expect(placed()).toEqual([]);
    });
    it('moves the selected photo with the X and Y sliders, and the wheel steps the sidebar sliders', () => {
        const { container } = page();
        fireEvent.click(screen.getByRole('button', { name: '经典九宫格' }));
        fireEvent.drop(container.querySelector('[data-cell-id]'), dropData({ imageId: 'a' }));
        const img = container.querySelector('.collage-image');
        fireEvent.mouseDown(img);
        fireEvent.mouseUp(img);
        const slider = (name) => container.querySelector(`input[type="range"][aria-label="${name}"]`);
        const x = slider('X 位置:');
        expect([Number(x.min), Number(x.max)]).toEqual([-Number(x.max), Number(x.max)]);
        expect(Number(x.max)).toBeGreaterThan(0);
        fireEvent.change(x, { target: { value: '-25' } });
        expect(screen.getByRole('spinbutton', { name: 'X 位置:' })).toHaveProperty('value', '-25');
        const gap = slider('间距');
        fireEvent.wheel(gap, { deltaY: -100 });
        expect(Number(gap.value)).toBeGreaterThan(0);
        expect(Number(gap.value) % 5).toBe(0);
    });
    it('swaps two placed photos dragged onto each other', () => {
        const { container } = page();
        fireEvent.click(screen.getByRole('button', { name: '经典九宫格' }));
        const cells = () => [...container.querySelectorAll('[data-cell-id]')];
        fireEvent.drop(cells()[0], dropData({ imageId: 'a' }));
        fireEvent.drop(cells()[1], dropData({ imageId: 'b' }));
        const a = cells()[0].querySelector('.collage-image').getAttribute('data-image-id');
        fireEvent.drop(cells()[1], dropData({ canvasImageId: a, sourceCellId: 'cell-0-0' }));
        expect(cells().slice(0, 2).map((c) => c.querySelector('.collage-image')?.getAttribute('data-src'))).toEqual(['blob:b', 'blob:a']);
    });
    it('a dragged photo is shown by an 80 px thumbnail of its aspect that follows the pointer until the drag ends', async () => {
        const { container } = page();
        fireEvent.click(screen.getByRole('button', { name: '2图模式：上下均分' }));
        fireEvent.drop(container.querySelector('[data-cell-id="layout-cell-0"]'), dropData({ imageId: 'a' }));
        const img = container.querySelector('.collage-image');
        const setDragImage = vi.fn();
        const dataTransfer = { setData: vi.fn(), setDragImage, effectAllowed: '' };
        fireEvent.dragStart(img, { dataTransfer, clientX: 100, clientY: 120 });
        const ghost = () => document.querySelector('.collage-drag-ghost');
        // The photo's own 4:3, not the 2:1 of the cell it covers.
        expect([ghost()?.style.width, ghost()?.style.height]).toEqual(['80px', '60px']);
        expect(setDragImage).toHaveBeenCalledWith(expect.objectContaining({ width: 1, height: 1 }), 0, 0);
        await act(async () => window.dispatchEvent(Object.assign(new Event('dragover'), { clientX: 300, clientY: 200 })));
        expect([ghost()?.style.left, ghost()?.style.top]).toEqual(['260px', '170px']);
        await act(async () => window.dispatchEvent(new Event('dragend')));
        expect(ghost()).toBeNull();
    });
    it('a drag in hand mode is refused and shows no thumbnail', () => {
        const { container } = page();
        fireEvent.click(screen.getByRole('button', { name: '2图模式：上下均分' }));
        fireEvent.drop(container.querySelector('[data-cell-id="layout-cell-0"]'), dropData({ imageId: 'a' }));
        fireEvent.click(container.querySelector('.collage-toolbar [title^="抓手"]'));
        const dataTransfer = { setData: vi.fn(), setDragImage: vi.fn(), effectAllowed: '' };
        fireEvent.dragStart(container.querySelector('.collage-image'), { dataTransfer });
        expect(dataTransfer.setData).not.toHaveBeenCalled();
        expect(document.querySelector('.collage-drag-ghost')).toBeNull();
    });
    it('the shared fill picker sets the background: a gradient of its kind, then a solid colour', () => {
        const { container } = page();
        fireEvent.click(screen.getByRole('button', { name: '经典九宫格' }));
        const stage = () => container.querySelector('.collage-stage');
        const bgPicker = () => container.querySelector('.collage-bg-editor .fill-trigger');
        fireEvent.click(bgPicker());
        fireEvent.click(screen.getByTitle('渐变'));
        fireEvent.click(screen.getByRole('button', { name: '径向' }));
        expect(stage().style.background).toContain('radial-gradient(circle at 50% 50%');
        fireEvent.click(screen.getByTitle('纯色'));
        expect(stage().style.background).not.toContain('gradient');
    });
});
