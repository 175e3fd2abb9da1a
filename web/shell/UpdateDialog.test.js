import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TEXT_CANNOT_INSTALL } from './update';
import { UpdateDialog } from './UpdateDialog';
const info = {
    version: '1.6.0',
    downloadUrl: 'https://dl.example/a.deb',
    signatureUrl: 'SIG',
    releaseNotes: '### v1.6.0\n**新功能**\n- **拼图** <b>加粗</b> & 更多\n段落',
    timestamp: '2026-12-01T08:00:00Z',
    canInstall: true,
};
afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
});
function setup(overrides = {}) {
    let report = () => undefined;
    let finish = () => undefined;
    const onDownload = vi.fn((cb) => {
        report = cb;
        return new Promise((res) => {
            finish = res;
        });
    });
    const onClose = vi.fn();
    const onExternalLink = vi.fn();
    const view = render(_jsx(UpdateDialog, { isOpen: true, onClose: onClose, updateInfo: { ...info, ...overrides }, onDownload: onDownload, onExternalLink: onExternalLink }));
    const q = (sel) => view.container.querySelector(sel);
    return { view, q, onDownload, onClose, onExternalLink, report: (p) => act(() => report(p)), finish: () => act(async () => finish()) };
}
describe('UpdateDialog', () => {
    it('shows the version, the notes as text and the title', () => {
        const { q, view } = setup();
        expect(q('.update-heading h2').textContent).toBe('发现新版本');
        expect(q('.update-cards').textContent).toContain('v1.6.0');
        expect(q('.notes-version-title').textContent).toBe('v1.6.0');
        expect(q('.notes-group-title').textContent).toBe('新功能');
        const item = q('.notes-item');
        expect(item.querySelector('strong').textContent).toBe('拼图');
        expect(item.textContent).toBe('拼图 <b>加粗</b> & 更多');
        expect(item.querySelector('b')).toBeNull();
        expect(view.container.querySelectorAll('.notes-paragraph')).toHaveLength(1);
    });
    it('does not close on the dimmed area', () => {
        const { q, onClose } = setup();
        fireEvent.click(q('.update-overlay'));
        expect(onClose).not.toHaveBeenCalled();
    });
    it('shows progress while downloading and locks the ways out', async () => {
        const { q, report, finish, onDownload } = setup();
        fireEvent.click(q('.update-btn-primary'));
        expect(onDownload).toHaveBeenCalledTimes(1);
        expect(q('.update-progress-text').textContent).toContain('正在下载更新... 0%');
        report(42);
        expect(q('.update-progress-text').textContent).toContain('42%');
        expect(q('.update-progress-fill').style.width).toBe('42%');
        expect(q('.update-btn-primary').textContent).toBe('下载中...');
        for (const sel of ['.update-btn-primary', '.update-btn-later', '.update-close'])
            expect(q(sel).disabled).toBe(true);
        await finish();
        expect(q('.update-progress')).toBeNull();
        expect(q('.update-btn-later').disabled).toBe(false);
    });
    it('a build that cannot install says so and downloads nothing', () => {
        const { q, onDownload } = setup({ canInstall: false });
        fireEvent.click(q('.update-btn-primary'));
        expect(onDownload).not.toHaveBeenCalled();
        expect(q('.update-blocked-note').textContent).toBe(TEXT_CANNOT_INSTALL);
    });
    it('alternative downloads open on click and Enter; a code copies without opening', async () => {
        const writeText = vi.fn(async () => undefined);
        vi.stubGlobal('navigator', { clipboard: { writeText } });
        const { view, onExternalLink } = setup();
        const items = [...view.container.querySelectorAll('.update-alt-item')];
        expect(items.map((i) => i.querySelector('.update-alt-badge')?.textContent ?? null)).toEqual(['最快', '推荐', null, null]);
        fireEvent.click(items[0]);
        fireEvent.keyDown(items[2], { key: 'Enter' });
        fireEvent.keyDown(items[3], { key: ' ' });
        expect(onExternalLink.mock.calls.map((c) => c[0])).toEqual(['https://velmora.app', 'https://velmora.app/mirror/b', 'https://velmora.app/mirror/c']);
        await act(async () => {
            fireEvent.click(items[1].querySelector('.update-alt-code'));
        });
        expect(writeText).toHaveBeenCalledWith('0000');
        expect(onExternalLink).toHaveBeenCalledTimes(3);
    });
});
