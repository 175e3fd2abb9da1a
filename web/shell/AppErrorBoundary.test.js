import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { MemoryHost } from '../framework/memoryHost';
import { AppErrorBoundary } from './AppErrorBoundary';
import { pendingEntries, resetErrorLogState } from './errorLog';
const LOG = '/home/user/.local/share/com.velmora.desk/error-log.txt';
let explode = null;
function Page() {
    const [clicks, setClicks] = useState(0);
    if (explode !== null)
        throw explode;
    return (_jsxs("button", { type: "button", onClick: () => setClicks((c) => c + 1), children: ["clicks ", clicks] }));
}
function crash(err) {
    explode = err;
    // A re-render of the page throws now.
    fireEvent.click(screen.getByRole('button', { name: /clicks/ }));
}
describe('AppErrorBoundary', () => {
    let host = null;
    beforeEach(() => {
        explode = null;
        resetErrorLogState();
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
    });
    afterEach(() => {
        cleanup();
        host?.uninstall();
        host = null;
        vi.restoreAllMocks();
        resetErrorLogState();
    });
    it('shows the recovery screen with the log path, and "重试" draws a fresh interface', async () => {
        host = new MemoryHost().install();
        render(_jsx(AppErrorBoundary, { children: _jsx(Page, {}) }));
        fireEvent.click(screen.getByRole('button', { name: 'clicks 0' }));
        crash(Object.assign(new Error('bad state'), { stack: 'Error: bad state\n    at Page' }));
        // Read before anything waits: the queued entry is written out (and leaves the queue) after a delay.
        const [entry] = pendingEntries();
        expect(screen.getByText('界面加载出错了')).toBeTruthy();
        expect(screen.getByText('错误信息：bad state')).toBeTruthy();
        expect(await screen.findByText(LOG)).toBeTruthy();
        expect(entry.type).toBe('react.render.crash');
        expect(entry.message).toBe('bad state');
        expect(entry.detail).toMatch(/at Page[\s\S]*\nError: bad state\n {4}at Page$/);
        await act(async () => {
            fireEvent.click(screen.getByRole('button', { name: '打开日志所在文件夹' }));
        });
        expect(host.calls.find((c) => c.command === 'open_file_location')?.args).toEqual({ filePath: LOG });
        explode = null;
        fireEvent.click(screen.getByRole('button', { name: '重试' }));
        // State from before the crash is gone.
        expect(screen.getByRole('button', { name: 'clicks 0' })).toBeTruthy();
    });
    it('outside the desktop app points to the console and offers only "重试"', () => {
        render(_jsx(AppErrorBoundary, { children: _jsx(Page, {}) }));
        crash('plain text thrown');
        expect(screen.getByText('错误信息：未知错误')).toBeTruthy();
        expect(screen.getByText(/错误详情已自动记录到浏览器控制台（按 F12 可查看）。/)).toBeTruthy();
        expect(screen.queryByRole('button', { name: '打开日志所在文件夹' })).toBeNull();
        expect(pendingEntries()[0].message).toBe('plain text thrown');
    });
});
