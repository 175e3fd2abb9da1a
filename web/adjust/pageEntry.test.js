import { jsx as _jsx } from "react/jsx-runtime";
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LibraryStore, RelayProvider, SharedImageProvider, StashProvider, usePageRunnerRegistration, useRelay, useStash } from '../library';
import { adjustPage } from './pageEntry';
const photo = (id, library) => ({ id, name: `${id}.jpg`, objectUrl: `blob:${id}`, size: 1, width: 4, height: 3, mimeType: 'image/jpeg', library });
function runnerHandle(answer) {
    return { relayBatch: vi.fn(async () => answer), stashCurrentImage: vi.fn(async () => 'ok') };
}
function mount(mainSubMode) {
    const store = new LibraryStore();
    store.addImages([photo('a'), photo('b')]);
    store.upsertRelayImages([photo('r', 'relay')]);
    const imageModifier = runnerHandle(2);
    const exif = runnerHandle(1);
    const handles = { imageModifier: { current: imageModifier }, exif: { current: exif } };
    let seen = null;
    function Runners() {
        usePageRunnerRegistration(adjustPage.runners({ handles, onImagesProcessed: () => undefined, mainSubMode }));
        seen = { relay: useRelay(), stash: useStash() };
        return null;
    }
    render(_jsx(SharedImageProvider, { store: store, children: _jsx(StashProvider, { children: _jsx(RelayProvider, { children: _jsx(Runners, {}) }) }) }));
    return { imageModifier, exif, seen: () => seen };
}
describe('the adjustment page’s runners', () => {
    afterEach(cleanup);
    // The panels relay every image through the processing panel; the EXIF editor only the images it edited, through its own writer.
    it.each([
        ['adjust', { origin: 2, relay: 1 }, 'imageModifier'],
        ['exif', { origin: 0, relay: 0 }, 'exif'],
    ])('in the %s sub-mode count %j and run through the %s handle', async (mode, counts, runner) => {
        const page = mount(mode);
        const { relay, stash } = page.seen();
        expect({ origin: relay.slots.origin.count, relay: relay.slots.relay.count }).toEqual(counts);
        expect(stash.canStash).toBe(true);
        await relay.runRelay('origin', () => undefined);
        await stash.runStash({ mode: 'new' });
        const other = runner === 'exif' ? page.imageModifier : page.exif;
        expect(page[runner].relayBatch).toHaveBeenCalledTimes(1);
        expect(page[runner].stashCurrentImage).toHaveBeenCalledWith({ mode: 'new' });
        expect(other.relayBatch).not.toHaveBeenCalled();
        expect(other.stashCurrentImage).not.toHaveBeenCalled();
    });
});
