import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { confirmDialog } from './confirmDialog';
describe('confirmDialog', () => {
    let host = null;
    afterEach(() => {
        host?.uninstall();
        host = null;
        vi.restoreAllMocks();
    });
    it('asks the native dialog with title and kind but no button labels', async () => {
        host = new MemoryHost().install();
        host.dialogAnswers.push(false);
        const box = vi.spyOn(window, 'confirm');
        await expect(confirmDialog('清空画布？', { title: '清空画布', kind: 'info' })).resolves.toBe(false);
        const call = host.calls.find((c) => c.command === 'plugin:dialog|confirm');
        expect(call?.args).toEqual({ message: '清空画布？', title: '清空画布', kind: 'info' });
        expect(box).not.toHaveBeenCalled();
    });
    it('defaults to the product name and a warning', async () => {
        host = new MemoryHost().install();
        await confirmDialog('继续？');
        expect(host.calls[0].args).toMatchObject({ title: 'Velmora', kind: 'warning' });
    });
    it('falls back to the built-in box when the native call fails', async () => {
        host = new MemoryHost().install();
        host.on('plugin:dialog|confirm', () => {
            throw 'dialog plug-in not ready';
        });
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        const box = vi.spyOn(window, 'confirm').mockReturnValue(true);
        await expect(confirmDialog('继续？', { title: 'x' })).resolves.toBe(true);
        expect(box).toHaveBeenCalledWith('继续？');
    });
    it('outside the desktop app shows the browser box with the message only', async () => {
        const box = vi.spyOn(window, 'confirm').mockReturnValue(false);
        await expect(confirmDialog('覆盖原图？', { title: '覆盖原图确认' })).resolves.toBe(false);
        expect(box).toHaveBeenCalledWith('覆盖原图？');
    });
});
