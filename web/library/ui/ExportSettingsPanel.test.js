import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../../framework/memoryHost';
import { defaultExportSettings } from '../exportSettings';
import { ExportSettingsPanel, OVERWRITE_CONFIRM_TEXT, placeExportPopover } from './ExportSettingsPanel';
let host = null;
afterEach(() => {
    cleanup();
    host?.uninstall();
    host = null;
});
const value = (over = {}) => ({ ...defaultExportSettings, ...over });
function renderPanel(v, extra = {}) {
    const onChange = vi.fn();
    const utils = render(_jsx(ExportSettingsPanel, { mode: "inline", value: v, onChange: onChange, defaultSuffix: "_\u6C34\u5370", ...extra }));
    return { onChange, ...utils };
}
describe('ExportSettingsPanel', () => {
    it.each([
        [false, true],
        [true, false],
    ])('choosing 覆盖原图 when the question is answered %s', async (answer, changed) => {
        host = new MemoryHost().install();
        host.dialogAnswers.push(answer);
        const { onChange, container } = renderPanel(value());
        const naming = container.querySelector('.export-naming-select');
        await act(async () => {
            fireEvent.change(naming, { target: { value: 'overwrite' } });
        });
        const ask = host.calls.find((c) => c.command === 'plugin:dialog|confirm');
        expect(ask?.args).toMatchObject({ message: OVERWRITE_CONFIRM_TEXT, title: '覆盖原图确认', kind: 'warning' });
        expect(onChange.mock.calls).toEqual(changed ? [] : [[{ naming: 'overwrite' }]]);
    });
    it('outside the desktop app drops a stored overwrite and offers no folder', () => {
        const { onChange, container } = renderPanel(value({ naming: 'overwrite' }));
        expect(onChange).toHaveBeenCalledWith({ naming: 'default' });
        const options = [...container.querySelectorAll('.export-naming-select option')].map((o) => o.textContent);
        expect(options).toEqual(['加默认后缀（_水印）', '自定义后缀', '重命名']);
        expect(screen.getByText('网页版导出后会存进浏览器的下载目录，不支持指定文件夹或覆盖原图。')).toBeTruthy();
        expect(screen.queryByText('选择导出位置')).toBeNull();
    });
    it('overwriting a HEIC source locks PNG and explains the fallback', () => {
        host = new MemoryHost().install();
        const { container } = renderPanel(value({ naming: 'overwrite', format: 'webp' }), { originalFormat: 'heic' });
        const format = container.querySelector('.export-format-select');
        expect([format.disabled, format.value, format.title]).toEqual([true, 'png', '覆盖原图时格式锁定为原图格式（PNG）']);
        expect(screen.getByText('原图格式（heic）无法直接替换，将在原图所在文件夹另存为 PNG，原文件保留。')).toBeTruthy();
        expect(screen.queryByText('质量')).toBeNull();
        expect(screen.queryByText('导出位置')).toBeNull();
    });
    it('a forced JPG hides the quality and labels the format as fixed', () => {
        const { container } = renderPanel(value({ format: 'png' }), { forceFormat: 'jpg' });
        const format = container.querySelector('.export-format-select');
        expect(format.selectedOptions[0].textContent).toBe('JPG（EXIF 输出固定）');
        expect(format.title).toBe('EXIF 编辑输出固定为 JPEG（非 JPEG 图片先转码再注入 EXIF）');
        expect(screen.queryByText('质量')).toBeNull();
    });
    it('moves a format that is not offered to the first offered one', () => {
        const { onChange } = renderPanel(value({ format: 'webp' }), { formats: ['png', 'jpg'] });
        expect(onChange).toHaveBeenCalledWith({ format: 'png' });
    });
    it('with a transparent background JPG cannot be chosen', () => {
        const { container } = renderPanel(value(), { hasTransparentBg: true });
        const jpg = container.querySelector('option[value="jpg"]');
        expect([jpg.disabled, jpg.textContent]).toEqual([true, 'JPG（有损）（不支持透明）']);
    });
    it.each([
        ['250', 100],
        ['0', 1],
        ['73', 73],
    ])('the quality slider stores %s as %d', (typed, stored) => {
        const { onChange, container } = renderPanel(value({ format: 'jpg', quality: 50 }));
        const slider = container.querySelector('input[type="range"]');
        // jsdom clamps a range input to its bounds the way the web view does.
        fireEvent.change(slider, { target: { value: typed } });
        expect(onChange).toHaveBeenLastCalledWith({ quality: stored });
    });
    it('summarises the choices under the popover button and opens the rows in the body', () => {
        host = new MemoryHost().install();
        const { container } = render(_jsx(ExportSettingsPanel, { value: value({ format: 'jpg', quality: 85, naming: 'rename' }), onChange: () => undefined, defaultSuffix: "_x" }));
        const summary = container.querySelector('.export-settings-summary');
        expect(summary.title).toBe('JPG · 85% · 重命名:（空） · 未选位置');
        fireEvent.click(screen.getByTitle('导出设置'));
        const pop = document.body.querySelector('.export-settings-popover');
        expect(pop.parentElement).toBe(document.body);
        expect(pop.textContent).toContain('新文件名');
        fireEvent.keyDown(document, { key: 'Escape' });
        expect(document.body.querySelector('.export-settings-popover')).toBeNull();
    });
});
describe('placeExportPopover', () => {
    const button = { top: 500, bottom: 530, left: 100 };
    it.each([
        ['above the button when it fits', button, 200, 1200, 900, { top: 292, left: 100 }],
        ['exactly 8 px from the top still fits above', button, 484, 1200, 900, { top: 8, left: 100 }],
        ['below when it would pass the top', button, 485, 1200, 1200, { top: 538, left: 100 }],
        ['below, held 8 px above the bottom', button, 600, 1200, 900, { top: 292, left: 100 }],
        ['left edge kept inside the right margin', { ...button, left: 1100 }, 100, 1200, 900, { top: 392, left: 892 }],
        ['left edge kept 8 px from the left', { ...button, left: 2 }, 100, 1200, 900, { top: 392, left: 8 }],
    ])('%s', (_label, b, h, w, wh, expected) => {
        expect(placeExportPopover(b, h, w, wh)).toEqual(expected);
    });
});
