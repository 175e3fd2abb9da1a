import { jsx as _jsx } from "react/jsx-runtime";
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { LibraryStore } from './libraryStore';
import { RelayProvider, useRelay, useRelayRegistration } from './RelayProvider';
import { RESET_EVENT } from '../common/storage';
import { SharedImageProvider, useCurrentLibraryImages, useSharedImageContext, useSharedImageLibrary, useSharedImageSelection, } from './SharedImageProvider';
import { StashProvider, useStash } from './StashProvider';
describe('hooks outside their provider', () => {
    it.each([
        ['useSharedImageContext', useSharedImageContext, 'useSharedImageContext must be used within a SharedImageProvider'],
        ['useSharedImageSelection', useSharedImageSelection, 'useSharedImageSelection must be used within a SharedImageProvider'],
        ['useSharedImageLibrary', useSharedImageLibrary, 'useSharedImageLibrary must be used within a SharedImageProvider'],
        ['useRelay', useRelay, 'useRelay must be used within a RelayProvider'],
        ['useStash', useStash, 'useStash must be used within a StashProvider'],
    ])('%s throws its message', (_name, hook, message) => {
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        expect(() => renderHook(() => hook())).toThrow(message);
        vi.mocked(console.error).mockRestore();
    });
});
const img = (id, extra = {}) => ({
    id,
    name: `${id}.jpg`,
    objectUrl: `blob:${id}`,
    size: 1,
    width: 0,
    height: 0,
    mimeType: 'image/jpeg',
    ...extra,
});
describe('SharedImageProvider', () => {
    function setup() {
        const revoked = [];
        const urls = { create: () => 'blob:new', revoke: (u) => void revoked.push(u) };
        const store = new LibraryStore({ urls });
        const wrapper = ({ children }) => _jsx(SharedImageProvider, { store: store, children: children });
        const hook = renderHook(() => ({ ctx: useSharedImageContext(), sel: useSharedImageSelection(), lib: useSharedImageLibrary(), shown: useCurrentLibraryImages() }), { wrapper });
        return { hook, revoked };
    }
    it('shows the library on show and empties everything on the reset event', () => {
        const { hook, revoked } = setup();
        act(() => {
            hook.result.current.ctx.addImages([img('a')]);
            hook.result.current.ctx.upsertRelayImages([img('r', { library: 'relay', relayFrom: 'a' })]);
        });
        expect(hook.result.current.shown.map((i) => i.id)).toEqual(['a']);
        act(() => hook.result.current.lib.setCurrentLibrary('relay'));
        expect(hook.result.current.shown.map((i) => i.id)).toEqual(['r']);
        expect(hook.result.current.sel.selectedImageId).toBe('r');
        act(() => void window.dispatchEvent(new Event(RESET_EVENT)));
        expect(hook.result.current.ctx.images).toEqual([]);
        expect(hook.result.current.sel.selectedImageId).toBeNull();
        expect(revoked.sort()).toEqual(['blob:a', 'blob:r']);
    });
});
describe('RelayProvider', () => {
    const wrapper = ({ children }) => _jsx(RelayProvider, { children: children });
    it('runs nothing without a page and counts a page change, not a re-registration', async () => {
        const { result } = renderHook(() => useRelay(), { wrapper });
        await expect(result.current.runRelay('origin', () => undefined)).resolves.toBe(0);
        const pageA = async () => 3;
        const pageB = async () => 1;
        act(() => result.current.registerRelay(pageA, { origin: 3, relay: -2 }));
        expect(result.current.pageEpoch).toBe(1);
        expect(result.current.slots).toEqual({ origin: { canRelay: true, count: 3 }, relay: { canRelay: false, count: 0 } });
        act(() => result.current.registerRelay(pageA, { origin: 5, relay: 1 }));
        expect(result.current.pageEpoch).toBe(1);
        expect(result.current.slots.relay).toEqual({ canRelay: true, count: 1 });
        await expect(result.current.runRelay('origin', () => undefined)).resolves.toBe(3);
        act(() => result.current.registerRelay(null, { origin: 5 }));
        expect(result.current.slots.origin).toEqual({ canRelay: false, count: 0 });
        act(() => result.current.registerRelay(pageB, { origin: 1 }));
        expect(result.current.pageEpoch).toBe(2);
        act(() => result.current.notifyBatchProcessed());
        expect(result.current.batchEpoch).toBe(1);
    });
});
describe('useRelayRegistration', () => {
    const wrapper = ({ children }) => _jsx(RelayProvider, { children: children });
    // A page renders a fresh closure every time; the strip's "done" state must
    // survive the library's counts changing under the same page.
    it('keeps pageEpoch while the same page re-renders with new counts and runs its latest closure', async () => {
        const { result, rerender, unmount } = renderHook(({ counts, answer }) => {
            useRelayRegistration(true, async () => answer, counts);
            return useRelay();
        }, { wrapper, initialProps: { counts: { origin: 2, relay: 0 }, answer: 2 } });
        expect(result.current.pageEpoch).toBe(1);
        rerender({ counts: { origin: 3, relay: 1 }, answer: 3 });
        rerender({ counts: { origin: 0, relay: 1 }, answer: 4 });
        expect(result.current.pageEpoch).toBe(1);
        expect(result.current.slots).toEqual({ origin: { canRelay: false, count: 0 }, relay: { canRelay: true, count: 1 } });
        await expect(result.current.runRelay('relay', () => undefined)).resolves.toBe(4);
        unmount();
    });
    it('registers nothing while inactive and counts a newly mounted page as a page change', () => {
        const { result, rerender } = renderHook(({ page }) => {
            useRelayRegistration(page === 'a', async () => 1, { origin: 1, relay: 0 });
            useRelayRegistration(page === 'b', async () => 2, { origin: 1, relay: 0 });
            return useRelay();
        }, { wrapper, initialProps: { page: 'none' } });
        expect(result.current.slots.origin.canRelay).toBe(false);
        rerender({ page: 'a' });
        expect(result.current.pageEpoch).toBe(1);
        rerender({ page: 'b' });
        expect(result.current.pageEpoch).toBe(2);
        rerender({ page: 'none' });
        expect(result.current.slots.origin.canRelay).toBe(false);
        expect(result.current.pageEpoch).toBe(2);
    });
});
describe('StashProvider', () => {
    const wrapper = ({ children }) => _jsx(StashProvider, { children: children });
    it('answers unsupported without a page and keeps the hint only while nothing is registered', async () => {
        const { result } = renderHook(() => useStash(), { wrapper });
        await expect(result.current.runStash({ mode: 'new' })).resolves.toBe('unsupported');
        act(() => result.current.registerStash(null, '画布还是空的，先加点内容再接力'));
        expect([result.current.canStash, result.current.stashDisabledHint]).toEqual([false, '画布还是空的，先加点内容再接力']);
        const fn = vi.fn(async () => 'ok');
        act(() => result.current.registerStash(fn, 'ignored'));
        expect([result.current.canStash, result.current.stashDisabledHint]).toEqual([true, null]);
        await expect(result.current.runStash({ mode: 'replace', replaceId: 'x' })).resolves.toBe('ok');
        expect(fn).toHaveBeenCalledWith({ mode: 'replace', replaceId: 'x' });
    });
});
