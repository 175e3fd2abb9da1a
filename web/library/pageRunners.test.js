import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { act, render, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { handleRunners, usePageRunnerRegistration } from './pageRunners';
import { RelayProvider, useRelay } from './RelayProvider';
import { StashProvider, useStash } from './StashProvider';
const wrapper = ({ children }) => (_jsx(StashProvider, { children: _jsx(RelayProvider, { children: children }) }));
function mount(initial) {
    return renderHook(({ runners }) => {
        usePageRunnerRegistration(runners);
        return { relay: useRelay(), stash: useStash() };
    }, { wrapper, initialProps: { runners: initial } });
}
const view = (h) => ({
    origin: h.current.relay.slots.origin.count,
    relay: h.current.relay.slots.relay.count,
    canStash: h.current.stash.canStash,
    hint: h.current.stash.stashDisabledHint,
});
describe('usePageRunnerRegistration', () => {
    it('follows the offers of one mount and takes them back on unmount', async () => {
        const first = vi.fn(async () => 'ok');
        const second = vi.fn(async () => 'empty');
        const { result, rerender, unmount } = mount({ relay: { run: async () => 2, counts: { origin: 2, relay: 0 } }, stash: { run: first } });
        const steps = [
            // A fresh closure with new counts: the same page, its latest closure runs.
            [{ relay: { run: async () => 3, counts: { origin: 3, relay: 1 } }, stash: { run: second } }, { origin: 3, relay: 1, canStash: true, hint: null }],
            // The stash withdrawn with its reason, the relay with nothing to count.
            [{ relay: { run: async () => 0, counts: { origin: 0, relay: 0 } }, stash: { run: null, hint: '请先抠图出结果，再点接力' } }, { origin: 0, relay: 0, canStash: false, hint: '请先抠图出结果，再点接力' }],
            [{ relay: { run: async () => 4, counts: { origin: 1, relay: 0 } }, stash: { run: second } }, { origin: 1, relay: 0, canStash: true, hint: null }],
        ];
        for (const [runners, expected] of steps) {
            rerender({ runners });
            expect(view(result)).toEqual(expected);
        }
        // Counts and closures changed under one mount: still one page for the strip.
        expect(result.current.relay.pageEpoch).toBe(1);
        await expect(result.current.relay.runRelay('origin', () => undefined)).resolves.toBe(4);
        await expect(result.current.stash.runStash({ mode: 'new' })).resolves.toBe('empty');
        expect(first).not.toHaveBeenCalled();
        unmount();
    });
    it('clears both on unmount and counts the next mount as another page', () => {
        const runners = { relay: { run: async () => 1, counts: { origin: 1, relay: 0 } }, stash: { run: async () => 'ok' } };
        function Runner() {
            usePageRunnerRegistration(runners);
            return null;
        }
        const seen = [];
        function Probe() {
            seen.push({ relay: useRelay(), stash: useStash() });
            return null;
        }
        // The shell mounts the runners of the page on show, keyed by what shows.
        const tree = (shown) => (_jsx(StashProvider, { children: _jsxs(RelayProvider, { children: [shown ? _jsx(Runner, {}, shown) : null, _jsx(Probe, {})] }) }));
        const { rerender } = render(tree('a'));
        const last = () => ({ ...view({ current: seen[seen.length - 1] }), epoch: seen[seen.length - 1].relay.pageEpoch });
        expect(last()).toEqual({ origin: 1, relay: 0, canStash: true, hint: null, epoch: 1 });
        rerender(tree(null));
        expect(last()).toEqual({ origin: 0, relay: 0, canStash: false, hint: null, epoch: 1 });
        rerender(tree('b'));
        expect(last()).toEqual({ origin: 1, relay: 0, canStash: true, hint: null, epoch: 2 });
        // A new key with nothing in between (a sub-mode change) is another page too.
        rerender(tree('c'));
        expect(last()).toEqual({ origin: 1, relay: 0, canStash: true, hint: null, epoch: 3 });
    });
    it('leaves the stash alone when the page declares none', () => {
        const { result } = renderHook(() => {
            usePageRunnerRegistration({ relay: { run: async () => 1, counts: { origin: 1, relay: 0 } } });
            return useStash();
        }, { wrapper });
        act(() => result.current.registerStash(null, 'kept'));
        expect([result.current.canStash, result.current.stashDisabledHint]).toEqual([false, 'kept']);
    });
});
describe('handleRunners', () => {
    it('runs nothing before the page fills its handle, then forwards to it', async () => {
        const handle = { current: null };
        const { relay, stash } = handleRunners(handle, { origin: 1, relay: 0 });
        await expect(relay.run('origin', () => undefined)).resolves.toBe(0);
        await expect(stash.run({ mode: 'new' })).resolves.toBe('unsupported');
        const relayBatch = vi.fn(async () => 5);
        const stashCurrentImage = vi.fn(async () => 'ok');
        handle.current = { relayBatch, stashCurrentImage };
        const progress = () => undefined;
        await expect(relay.run('relay', progress)).resolves.toBe(5);
        await expect(stash.run({ mode: 'replace', replaceId: 'x' })).resolves.toBe('ok');
        expect(relayBatch).toHaveBeenCalledWith('relay', progress);
        expect(stashCurrentImage).toHaveBeenCalledWith({ mode: 'replace', replaceId: 'x' });
    });
});
