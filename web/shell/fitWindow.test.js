import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { fitWindow, planWindowFit } from './fitWindow';
describe('planWindowFit', () => {
    it.each([
        ['1366 x 728 work area', { width: 1366, height: 728, left: 0, top: 0 }, { kind: 'resize', width: 1255, height: 688, x: 56, y: 20 }],
        ['1366 x 768 work area', { width: 1366, height: 768, left: 0, top: 0 }, { kind: 'resize', width: 1255, height: 728, x: 56, y: 20 }],
        ['1920 x 1040 work area', { width: 1920, height: 1040, left: 0, top: 0 }, { kind: 'resize', width: 1255, height: 1000, x: 333, y: 20 }],
        ['2560 x 1400: fits, left alone', { width: 2560, height: 1400, left: 0, top: 0 }, { kind: 'fits' }],
        ['exactly the window plus margins', { width: 1295, height: 1113, left: 0, top: 0 }, { kind: 'fits' }],
        ['one pixel short in height', { width: 1295, height: 1112, left: 0, top: 0 }, { kind: 'resize', width: 1255, height: 1072, x: 20, y: 20 }],
        ['800 x 600: minimum size, centred off-screen', { width: 800, height: 600, left: 0, top: 0 }, { kind: 'resize', width: 900, height: 640, x: -50, y: -20 }],
        ['work area offset by a panel', { width: 1366, height: 728, left: 64, top: 40 }, { kind: 'resize', width: 1255, height: 688, x: 120, y: 60 }],
        ['zero width', { width: 0, height: 900, left: 0, top: 0 }, { kind: 'invalid' }],
        ['negative height', { width: 1366, height: -1, left: 0, top: 0 }, { kind: 'invalid' }],
        ['NaN', { width: Number.NaN, height: 900, left: 0, top: 0 }, { kind: 'invalid' }],
    ])('%s', (_name, area, plan) => {
        expect(planWindowFit(area)).toEqual(plan);
    });
});
describe('fitWindow', () => {
    let host = null;
    afterEach(() => {
        host?.uninstall();
        host = null;
        vi.restoreAllMocks();
    });
    const screenOf = (availWidth, availHeight) => ({ availWidth, availHeight, availLeft: 0, availTop: 0 });
    it('sets the size, then the position, in logical pixels', async () => {
        host = new MemoryHost().install();
        await fitWindow(undefined, screenOf(1366, 728));
        const calls = host.calls.filter((c) => c.command.startsWith('plugin:window|')).map((c) => [c.command, c.args.value]);
        expect(calls).toEqual([
            ['plugin:window|set_size', { type: 'Logical', width: 1255, height: 688 }],
            ['plugin:window|set_position', { type: 'Logical', x: 56, y: 20 }],
        ]);
    });
    it('warns and leaves the window alone on a bogus screen', async () => {
        host = new MemoryHost().install();
        const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
        await fitWindow(undefined, screenOf(0, 0));
        expect(host.calls).toHaveLength(0);
        expect(warn).toHaveBeenCalledWith('[fitWindow] screen.availWidth/Height 异常:', 0, 0);
    });
    it('swallows a window that is not ready', async () => {
        host = new MemoryHost().install();
        host.on('plugin:window|set_size', () => {
            throw 'window not ready';
        });
        vi.spyOn(console, 'warn').mockImplementation(() => undefined);
        await expect(fitWindow(undefined, screenOf(1366, 728))).resolves.toBeNull();
    });
});
