import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NOTICE_TEXT, PrivacyNoticeBanner } from './PrivacyNoticeBanner';
const KEY = 'velmora_privacy_notice_ack';
const banner = () => document.body.querySelector('.fln-banner');
describe('PrivacyNoticeBanner', () => {
    beforeEach(() => {
        localStorage.clear();
        vi.useFakeTimers();
    });
    afterEach(() => {
        cleanup();
        vi.useRealTimers();
    });
    it.each([
        // [ms after mount, shown]
        [2_999, false],
        [3_000, true],
        [14_999, true],
        [15_000, false],
    ])('at %d ms the banner is shown: %s', (ms, shown) => {
        render(_jsx(PrivacyNoticeBanner, {}));
        // Step by step: each render schedules the next timer, as real time would.
        act(() => vi.advanceTimersByTime(Math.min(ms, 3_000)));
        act(() => vi.advanceTimersByTime(ms - Math.min(ms, 3_000)));
        expect(banner() !== null).toBe(shown);
        expect(localStorage.getItem(KEY)).toBe(ms >= 15_000 ? '1' : null);
    });
    it('"知道了" hides it, stores the acknowledgement and the next start shows nothing', () => {
        const first = render(_jsx(PrivacyNoticeBanner, {}));
        act(() => vi.advanceTimersByTime(3_000));
        expect(banner()?.getAttribute('role')).toBe('status');
        expect(banner()?.querySelector('.fln-text')?.textContent).toBe(NOTICE_TEXT);
        fireEvent.click(banner().querySelector('.fln-btn'));
        expect(banner()).toBeNull();
        expect(localStorage.getItem(KEY)).toBe('1');
        first.unmount();
        render(_jsx(PrivacyNoticeBanner, {}));
        act(() => vi.advanceTimersByTime(20_000));
        expect(banner()).toBeNull();
    });
    it.each(['1', 'yes'])('a stored acknowledgement %j keeps it hidden', (value) => {
        localStorage.setItem(KEY, value);
        render(_jsx(PrivacyNoticeBanner, {}));
        act(() => vi.advanceTimersByTime(20_000));
        expect(banner()).toBeNull();
    });
    it('unmounting before the delay leaves no timer behind', () => {
        const view = render(_jsx(PrivacyNoticeBanner, {}));
        view.unmount();
        expect(vi.getTimerCount()).toBe(0);
    });
});
