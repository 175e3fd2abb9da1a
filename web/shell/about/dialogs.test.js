import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AboutPage } from './AboutPage';
import { ChangelogModal } from './ChangelogModal';
import { changelogData } from './changelog';
import { COPIED_MS } from './CopyButton';
import { DonationModal } from './DonationModal';
import { renderLicenceMarkdown, ThirdPartyLicensesModal } from './ThirdPartyLicensesModal';
import { TutorialModal } from './TutorialModal';
afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
});
describe('the shared dialog frame', () => {
    it.each([
        ['changelog', (onClose) => _jsx(ChangelogModal, { isOpen: true, onClose: onClose })],
        ['donation', (onClose) => _jsx(DonationModal, { isOpen: true, onClose: onClose })],
        ['tutorial', (onClose) => _jsx(TutorialModal, { isOpen: true, onClose: onClose, onExternalLink: vi.fn() })],
    ])('%s closes on the dimmed area and the ×, not on its content', (_name, make) => {
        const onClose = vi.fn();
        const { container } = render(make(onClose));
        fireEvent.click(container.querySelector('.about-modal-content'));
        fireEvent.click(container.querySelector('.about-modal'));
        expect(onClose).not.toHaveBeenCalled();
        fireEvent.click(container.querySelector('.about-modal-overlay'));
        fireEvent.click(container.querySelector('.close-button'));
        expect(onClose).toHaveBeenCalledTimes(2);
    });
    it.each([
        ['changelog', _jsx(ChangelogModal, { isOpen: false, onClose: vi.fn() })],
        ['donation', _jsx(DonationModal, { isOpen: false, onClose: vi.fn() })],
        ['licences', _jsx(ThirdPartyLicensesModal, { isOpen: false, onClose: vi.fn(), onExternalLink: vi.fn() })],
    ])('%s draws nothing while closed', (_name, node) => {
        const { container } = render(node);
        expect(container.innerHTML).toBe('');
    });
});
describe('ChangelogModal', () => {
    it('lists nine releases newest first and draws the heart instead of the placeholder', () => {
        const { container } = render(_jsx(ChangelogModal, { isOpen: true, onClose: vi.fn() }));
        const versions = [...container.querySelectorAll('.changelog-version')].map((e) => e.textContent);
        expect(versions).toHaveLength(9);
        expect(versions[0]).toBe('v1.5.2');
        expect(versions[8]).toBe('v1.0.0');
        expect(changelogData.every((e) => /^\d{4}年\d{1,2}月\d{1,2}日$/.test(e.date))).toBe(true);
        const footer = container.querySelector('.changelog-footer');
        expect(footer.textContent).not.toContain('{HEART}');
        expect(footer.querySelectorAll('p')[1].querySelector('svg.changelog-heart')).not.toBeNull();
    });
});
describe('ThirdPartyLicensesModal', () => {
    const md = '# 许可\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n第一行\n第二行 <https://example.org/x>\n\n<img src=x onerror="alert(1)"><script>alert(2)</script>';
    it('renders tables, autolinks and single line breaks, and drops scripts', () => {
        const html = renderLicenceMarkdown(md);
        expect(html).toContain('<table>');
        expect(html).toContain('第一行<br>');
        expect(html).toContain('href="https://example.org/x"');
        expect(html).not.toContain('<script');
        expect(html).not.toContain('onerror');
    });
    it('fetches the file each time it opens and opens links outside', async () => {
        const fetchMock = vi.fn(async () => new Response(md, { status: 200 }));
        vi.stubGlobal('fetch', fetchMock);
        const onExternalLink = vi.fn();
        const view = render(_jsx(ThirdPartyLicensesModal, { isOpen: true, onClose: vi.fn(), onExternalLink: onExternalLink }));
        expect(screen.getByText('正在加载许可说明…')).toBeTruthy();
        const text = await waitFor(() => {
            const el = view.container.querySelector('.license-text');
            expect(el).not.toBeNull();
            return el;
        });
        expect(text.getAttribute('aria-label')).toBe('第三方许可文本');
        const link = text.querySelector('a');
        const click = new MouseEvent('click', { bubbles: true, cancelable: true });
        link.dispatchEvent(click);
        expect(click.defaultPrevented).toBe(true);
        expect(onExternalLink).toHaveBeenCalledWith('https://example.org/x');
        view.rerender(_jsx(ThirdPartyLicensesModal, { isOpen: false, onClose: vi.fn(), onExternalLink: onExternalLink }));
        view.rerender(_jsx(ThirdPartyLicensesModal, { isOpen: true, onClose: vi.fn(), onExternalLink: onExternalLink }));
        await waitFor(() => expect(view.container.querySelector('.license-text')).not.toBeNull());
        expect(fetchMock).toHaveBeenCalledTimes(2);
        expect(String(fetchMock.mock.calls[0][0])).toMatch(/THIRD_PARTY_LICENSES\.md$/);
    });
    it.each([
        ['a bad status', async () => new Response('', { status: 404 }), '加载失败：加载失败 (404)'],
        ['a network failure', async () => {
                throw new TypeError('Load failed');
            }, '加载失败：Load failed'],
    ])('shows %s', async (_name, impl, expected) => {
        vi.stubGlobal('fetch', vi.fn(impl));
        render(_jsx(ThirdPartyLicensesModal, { isOpen: true, onClose: vi.fn(), onExternalLink: vi.fn() }));
        expect(await screen.findByText(expected)).toBeTruthy();
    });
});
describe('AboutPage', () => {
    const props = () => ({
        onNavigate: vi.fn(),
        onOpenDonation: vi.fn(),
        onOpenThirdPartyLicenses: vi.fn(),
        previewBackdrop: 'checker',
        onPreviewBackdropChange: vi.fn(),
        onExternalLink: vi.fn(),
    });
    it('shows 23 feature tags, ten of them highlighted', () => {
        const { container } = render(_jsx(AboutPage, { ...props() }));
        expect(container.querySelectorAll('.feature-tag')).toHaveLength(23);
        expect([...container.querySelectorAll('.feature-tag.featured')].map((e) => e.textContent)).toEqual([
            '打卡水印', '多图层水印', '接力处理', '边缘裁切', '图片批注', '自由画布', 'EXIF 编辑', '智能抠图', '图片矫正', 'OCR识别',
        ]);
    });
    it.each([
        ['图片水印', 11],
        ['图片调整', 11],
        ['拼图拆分', 7],
        ['图片批注', 7],
        ['自由画布', 12],
        ['AI 工具', 5],
        ['通用能力', 12],
    ])('the tab %s lists %d rows', (label, count) => {
        const { container } = render(_jsx(AboutPage, { ...props() }));
        const tab = [...container.querySelectorAll('.feature-tab')].find((t) => t.textContent === label);
        fireEvent.click(tab);
        expect(tab.className).toBe('feature-tab active');
        expect(container.querySelectorAll('.feature-tab.active')).toHaveLength(1);
        expect(container.querySelectorAll('.feature-row')).toHaveLength(count);
    });
    it.each([
        ['添加水印', 'onNavigate', ['main', 'watermark']],
        ['图片调整', 'onNavigate', ['main', 'modify']],
        ['拼图拆分', 'onNavigate', ['collage']],
        ['图片批注', 'onNavigate', ['annotation']],
        ['捐赠支持', 'onOpenDonation', []],
        ['开源许可', 'onOpenThirdPartyLicenses', []],
        ['官方网站', 'onExternalLink', ['https://velmora.app']],
    ])('the quick button %s calls %s', (label, handler, args) => {
        const p = props();
        const { container } = render(_jsx(AboutPage, { ...p }));
        const button = [...container.querySelectorAll('.quick-link')].find((b) => b.textContent === label);
        fireEvent.click(button);
        expect(p[handler]).toHaveBeenCalledTimes(1);
        expect(p[handler].mock.calls[0]).toEqual(args);
    });
    it('marks the current backdrop and reports the other choice', () => {
        const p = props();
        const { container } = render(_jsx(AboutPage, { ...p }));
        const [checker, plain] = [...container.querySelectorAll('.about-seg-btn')];
        expect(checker.className).toBe('about-seg-btn on');
        expect(plain.className).toBe('about-seg-btn');
        fireEvent.click(plain);
        expect(p.onPreviewBackdropChange).toHaveBeenCalledWith('plain');
    });
});
describe('copy buttons', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());
    it.each([
        [true, '已复制', true],
        [false, '复制群号', false],
    ])('a write that succeeds=%s shows %s', async (succeeds, title, checked) => {
        const writeText = vi.fn(async () => {
            if (!succeeds)
                throw new Error('denied');
        });
        vi.stubGlobal('navigator', { clipboard: { writeText } });
        const { container } = render(_jsx(TutorialModal, { isOpen: true, onClose: vi.fn(), onExternalLink: vi.fn() }));
        const button = container.querySelector('.tutorial-footer .copy-btn');
        await act(async () => {
            fireEvent.click(button);
        });
        expect(writeText).toHaveBeenCalledWith('000000001');
        expect(button.getAttribute('title')).toBe(title);
        expect(button.classList.contains('copied')).toBe(checked);
        act(() => vi.advanceTimersByTime(COPIED_MS));
        expect(button.getAttribute('title')).toBe('复制群号');
    });
});
