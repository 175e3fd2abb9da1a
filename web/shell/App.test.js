import { jsx as _jsx, Fragment as _Fragment } from "react/jsx-runtime";
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { createContext, useContext, useEffect, useState } from 'react';
import { MemoryHost } from '../framework/memoryHost';
import { resetKeys } from '../common/storage';
import { RESET_EVENT } from './resetInit';
// A stand-in page provider: counts its mounts and holds a value that must
// survive page switches.
const mounts = { count: 0 };
const Ctx = createContext(null);
function CounterProvider({ children }) {
    const [value, setValue] = useState(0);
    useEffect(() => {
        mounts.count += 1;
    }, []);
    return _jsx(Ctx.Provider, { value: { value, bump: () => setValue((v) => v + 1) }, children: children });
}
let seen = null;
function Spy({ children }) {
    seen = useContext(Ctx);
    return _jsx(_Fragment, { children: children });
}
vi.mock('./providers', async (importOriginal) => {
    const real = await importOriginal();
    // The real providers stay (the library strip needs them); the stand-ins come after them.
    const providers = [...real.APP_PROVIDERS, CounterProvider, Spy];
    return { ...real, APP_PROVIDERS: providers, AppProviders: (p) => real.AppProviders({ ...p, providers }) };
});
const { App } = await import('./App');
// Plain DOM lookups: role queries are slow enough in jsdom to time out on a busy machine.
function byText(selector, text) {
    const found = [...document.querySelectorAll(selector)].find((el) => typeof text === 'string' ? el.textContent === text || el.getAttribute('aria-label') === text : text.test(el.textContent ?? ''));
    if (!found)
        throw new Error(`no ${selector} with ${String(text)}`);
    return found;
}
const nav = (label) => byText('.nav-button', label);
const trigger = (label) => byText('.tb-dd-trigger', label);
const menuItem = (label) => byText('.tb-dd-panel button', label);
const activeLabels = () => [...document.querySelectorAll('.nav-button.active')].map((b) => b.textContent);
describe('App', () => {
    beforeEach(() => {
        mounts.count = 0;
        seen = null;
        localStorage.clear();
    });
    afterEach(() => {
        cleanup();
        vi.useRealTimers();
    });
    it('switches pages with one wrapper mounted at a time', () => {
        render(_jsx(App, {}));
        expect(activeLabels()).toEqual(['添加水印']);
        expect(document.querySelectorAll('.app-main > *')).toHaveLength(1);
        expect(document.querySelector('.app-main > .cards-grid')).not.toBeNull();
        fireEvent.click(nav('智能抠图'));
        expect(activeLabels()).toEqual(['智能抠图']);
        expect([...document.querySelectorAll('.app-main > *')].map((e) => e.className)).toEqual(['airemove-page']);
        fireEvent.click(nav('图片调整'));
        expect(activeLabels()).toEqual(['图片调整']);
        expect(document.querySelector('.app-main > .cards-grid')).not.toBeNull();
    });
    it('keeps provider state across page switches (providers sit above the switch)', () => {
        render(_jsx(App, {}));
        act(() => seen.bump());
        act(() => seen.bump());
        fireEvent.click(nav('拼图拆分'));
        fireEvent.click(nav('OCR识别'));
        fireEvent.click(nav('添加水印'));
        expect(seen.value).toBe(2);
        expect(mounts.count).toBe(1);
    });
    it('"关于应用" toggles the about page and returns to the page it came from', () => {
        render(_jsx(App, {}));
        fireEvent.click(nav('拼图拆分'));
        const openAbout = () => {
            fireEvent.click(trigger(/关于/));
            fireEvent.click(menuItem('关于应用'));
        };
        openAbout();
        expect(activeLabels()).toEqual([]);
        expect(document.querySelector('.app-nav').classList.contains('has-active-button')).toBe(false);
        expect(document.querySelector('.shared-library-wrapper')).toBeNull();
        expect(document.querySelector('.tb-dd-trigger--active')?.textContent).toBe('关于');
        openAbout();
        expect(activeLabels()).toEqual(['拼图拆分']);
        expect(document.querySelector('.app-nav').classList.contains('has-active-button')).toBe(true);
    });
    it('sets the highlight variables from the active button box', () => {
        const spy = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function () {
            if (this.classList.contains('app-nav'))
                return { left: 10, width: 900 };
            if (this.classList.contains('active'))
                return { left: 130, width: 96 };
            return { left: 0, width: 0, top: 0, bottom: 0 };
        });
        try {
            render(_jsx(App, {}));
            const bar = document.querySelector('.app-nav');
            expect(bar.style.getPropertyValue('--active-button-left')).toBe('120px');
            expect(bar.style.getPropertyValue('--active-button-width')).toBe('96px');
        }
        finally {
            spy.mockRestore();
        }
    });
    it('stores the backdrop choice and marks the plain backdrop on the frame', () => {
        localStorage.setItem('app_appearance', '{"previewBackdrop":"grid"}');
        render(_jsx(App, {}));
        const app = document.querySelector('.app');
        expect(app.className).toBe('app app--preview-plain');
        fireEvent.click(trigger(/背景/));
        fireEvent.click(menuItem('黑白格子'));
        expect(app.className).toBe('app');
        expect(localStorage.getItem('app_appearance')).toBe('{"previewBackdrop":"checker"}');
        expect(document.querySelector('.tb-dd-panel')).toBeNull();
    });
    it('suppresses the context menu everywhere', () => {
        render(_jsx(App, {}));
        const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        nav('添加水印').dispatchEvent(e);
        expect(e.defaultPrevented).toBe(true);
    });
    it('takes the focus from a text field when the user presses elsewhere, not inside it, not from a select', () => {
        render(_jsx(App, {}));
        const field = document.createElement('input');
        const select = document.createElement('select');
        const canvas = document.createElement('canvas');
        document.querySelector('.app-main').append(field, select, canvas);
        field.focus();
        fireEvent.pointerDown(field);
        expect(document.activeElement).toBe(field);
        fireEvent.mouseDown(canvas);
        expect(document.activeElement).not.toBe(field);
        select.focus();
        fireEvent.pointerDown(canvas);
        expect(document.activeElement).toBe(select);
    });
    it('the reset asks, clears its keys, fires the event; a refusal changes nothing', async () => {
        const host = new MemoryHost().install();
        try {
            resetKeys().forEach((k) => localStorage.setItem(k, '1'));
            localStorage.setItem('export_settings_modifier_size', 'keep');
            // The launch report keeps its identifier across the reset.
            localStorage.setItem('velmora_machine_id', '0123456789abcdef');
            const fired = vi.fn();
            window.addEventListener(RESET_EVENT, fired);
            render(_jsx(App, {}));
            const runReset = async (answer) => {
                host.dialogAnswers.push(answer);
                fireEvent.click(trigger(/工具/));
                await act(async () => {
                    fireEvent.click(menuItem('重置初始化'));
                });
            };
            await runReset(false);
            expect(fired).not.toHaveBeenCalled();
            expect(localStorage.length).toBe(21);
            await runReset(true);
            expect(fired).toHaveBeenCalledTimes(1);
            expect(localStorage.length).toBe(2);
            expect(localStorage.getItem('velmora_machine_id')).toBe('0123456789abcdef');
            expect(localStorage.getItem('export_settings_modifier_size')).toBe('keep');
            expect(host.calls.filter((c) => c.command === 'plugin:dialog|confirm')[0].args).toMatchObject({ title: '重置初始化', kind: 'warning' });
            window.removeEventListener(RESET_EVENT, fired);
        }
        finally {
            host.uninstall();
        }
    });
    it('fits the window 300 ms after mount', async () => {
        vi.useFakeTimers();
        const host = new MemoryHost().install();
        const avail = vi.spyOn(window.screen, 'availWidth', 'get').mockReturnValue(1366);
        const availH = vi.spyOn(window.screen, 'availHeight', 'get').mockReturnValue(728);
        try {
            render(_jsx(App, {}));
            await act(async () => {
                await vi.advanceTimersByTimeAsync(299);
            });
            expect(host.calls.some((c) => c.command === 'plugin:window|set_size')).toBe(false);
            await act(async () => {
                await vi.advanceTimersByTimeAsync(1);
            });
            expect(host.window).toMatchObject({ width: 1255, height: 688, x: 56, y: 20 });
        }
        finally {
            avail.mockRestore();
            availH.mockRestore();
            host.uninstall();
        }
    });
});
describe('title-bar menus', () => {
    afterEach(cleanup);
    it('opens 4 px below the trigger and closes on an outside press or Escape', () => {
        const spy = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ left: 140, bottom: 27, top: 4, width: 50, height: 23 });
        try {
            render(_jsx(App, {}));
            const tools = trigger(/工具/);
            fireEvent.click(tools);
            const panel = document.querySelector('.tb-dd-panel.tb-dd-panel--portal');
            expect(panel.parentElement).toBe(document.body);
            expect([panel.style.left, panel.style.top]).toEqual(['140px', '31px']);
            expect(tools.getAttribute('aria-expanded')).toBe('true');
            expect(tools.className).toBe('tb-dd-trigger tb-dd-trigger--open');
            fireEvent.mouseDown(panel);
            expect(document.querySelector('.tb-dd-panel')).not.toBeNull();
            fireEvent.mouseDown(document.querySelector('.app-main'));
            expect(document.querySelector('.tb-dd-panel')).toBeNull();
            fireEvent.click(tools);
            fireEvent.keyDown(document, { key: 'Escape' });
            expect(document.querySelector('.tb-dd-panel')).toBeNull();
            fireEvent.click(tools);
            fireEvent.click(tools);
            expect(document.querySelector('.tb-dd-panel')).toBeNull();
        }
        finally {
            spy.mockRestore();
        }
    });
    it('lists every item of the three menus', () => {
        render(_jsx(App, {}));
        const items = (menu) => {
            fireEvent.click(trigger(menu));
            const labels = [...document.querySelectorAll('.tb-dd-panel button')].map((b) => b.textContent);
            fireEvent.keyDown(document, { key: 'Escape' });
            return labels;
        };
        expect(items(/关于/)).toEqual(['关于应用', '检查更新', '开源许可', '捐赠']);
        expect(items(/工具/)).toEqual(['使用教程', '更新日志', '模型管理', '重置初始化']);
        expect(items(/背景/)).toEqual(['黑白格子', '浅灰底']);
    });
});
describe('window controls', () => {
    let host;
    beforeEach(() => {
        host = new MemoryHost().install();
    });
    afterEach(() => {
        cleanup();
        host.uninstall();
    });
    it('follows the maximised state through resize events', async () => {
        render(_jsx(App, {}));
        const button = byText('.wc-btn', '最大化窗口');
        await act(async () => {
            fireEvent.click(button);
        });
        expect(host.window.maximized).toBe(true);
        await act(async () => {
            host.emit('window:resized', { label: 'main', width: 1920, height: 1080 });
        });
        await waitFor(() => expect(button.getAttribute('aria-label')).toBe('还原窗口'));
        await act(async () => {
            fireEvent.click(button);
            host.emit('window:focus-changed', { label: 'main', focused: true });
        });
        await waitFor(() => expect(button.getAttribute('aria-label')).toBe('最大化窗口'));
    });
    it.each([
        ['最小化窗口', 'minimized'],
        ['关闭窗口', 'closed'],
    ])('%s reaches the window', async (label, field) => {
        render(_jsx(App, {}));
        await act(async () => {
            fireEvent.click(byText('.wc-btn', label));
        });
        expect(host.window[field]).toBe(true);
    });
    it('a press-and-move of 5 px on the title starts the system drag once; on a menu trigger never', async () => {
        render(_jsx(App, {}));
        const title = document.querySelector('.tb-app-title');
        const drags = () => host.calls.filter((c) => c.command === 'plugin:window|start_dragging').length;
        fireEvent.pointerDown(trigger(/关于/), { button: 0, clientX: 200, clientY: 10 });
        fireEvent.pointerMove(window, { clientX: 260, clientY: 10 });
        expect(drags()).toBe(0);
        fireEvent.pointerDown(title, { button: 0, clientX: 40, clientY: 10 });
        fireEvent.pointerMove(window, { clientX: 44, clientY: 14 });
        expect(drags()).toBe(0);
        await act(async () => {
            fireEvent.pointerMove(window, { clientX: 45, clientY: 14 });
            fireEvent.pointerMove(window, { clientX: 80, clientY: 14 });
        });
        expect(drags()).toBe(1);
    });
});
