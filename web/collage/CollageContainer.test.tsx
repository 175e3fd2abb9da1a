import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { LibraryStore, RelayProvider, SharedImageProvider, StashProvider, type SharedImage } from '../library';
import { CollageContainer } from './CollageContainer';
import { CollageProvider } from './CollageProvider';

const photo = (id: string): SharedImage => ({ id, name: `${id}.jpg`, objectUrl: `blob:${id}`, size: 1, width: 400, height: 300, mimeType: 'image/jpeg' });

function page() {
  const store = new LibraryStore();
  store.addImages([photo('a'), photo('b')]);
  const view = render(
    <SharedImageProvider store={store}>
      <StashProvider>
        <RelayProvider>
          <CollageProvider>
            <CollageContainer />
          </CollageProvider>
        </RelayProvider>
      </StashProvider>
    </SharedImageProvider>,
  );
  return { store, ...view };
}

const dropData = (payload: object) => ({ dataTransfer: { getData: (t: string) => (t === 'application/json' ? JSON.stringify(payload) : '') } });

// Mounting the whole page in jsdom is slow on a loaded machine: a wider budget, no timing in the assertions.
describe('the collage page', { timeout: 20_000 }, () => {
  it('places, replaces and removes photos; Delete in a text field leaves the selection alone', async () => {
    const { container } = page();
    fireEvent.click(screen.getByRole('button', { name: '经典九宫格' }));
    const cells = () => [...container.querySelectorAll<HTMLElement>('[data-cell-id]')];
    expect(cells()).toHaveLength(9);
    fireEvent.drop(cells()[0], dropData({ imageId: 'a' }));
    fireEvent.drop(cells()[0], dropData({ imageId: 'b' }));
    const placed = () => [...container.querySelectorAll<HTMLImageElement>('.collage-image')].map((i) => i.getAttribute('src'));
    expect(placed()).toEqual(['blob:b']);

    const img = container.querySelector<HTMLElement>('.collage-image')!;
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

  it('swaps two placed photos dragged onto each other', () => {
    const { container } = page();
    fireEvent.click(screen.getByRole('button', { name: '经典九宫格' }));
    const cells = () => [...container.querySelectorAll<HTMLElement>('[data-cell-id]')];
    fireEvent.drop(cells()[0], dropData({ imageId: 'a' }));
    fireEvent.drop(cells()[1], dropData({ imageId: 'b' }));
    const a = cells()[0].querySelector('img')!.getAttribute('data-image-id');
    fireEvent.drop(cells()[1], dropData({ canvasImageId: a, sourceCellId: 'cell-0-0' }));
    expect(cells().slice(0, 2).map((c) => c.querySelector('img')?.getAttribute('src'))).toEqual(['blob:b', 'blob:a']);
  });
});
