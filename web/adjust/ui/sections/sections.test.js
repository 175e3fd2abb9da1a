import { jsx as _jsx } from "react/jsx-runtime";
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { defaultModifierConfig } from '../../engine/config';
import { AdjustmentSlider } from './AdjustmentSlider';
import { RectifySection } from './RectifySection';
import { SizeModeSection } from './SizeModeSection';
afterEach(cleanup);
describe('AdjustmentSlider field', () => {
    it('typing applies at once capped at the maximum; leaving clamps to the minimum', () => {
        const onChange = vi.fn();
        render(_jsx(AdjustmentSlider, { label: "\u4EAE\u5EA6", value: 100, min: 0, max: 200, step: 1, unit: "%", onChange: onChange }));
        const field = screen.getByLabelText('亮度数值');
        fireEvent.change(field, { target: { value: '5' } });
        fireEvent.change(field, { target: { value: '-' } });
        fireEvent.change(field, { target: { value: '-20' } });
        fireEvent.change(field, { target: { value: '260' } });
        expect(onChange.mock.calls.map((c) => c[0])).toEqual([5, -20, 200]);
        fireEvent.change(field, { target: { value: '-20' } });
        fireEvent.blur(field);
        expect(onChange).toHaveBeenLastCalledWith(0);
        expect(field.value).toBe('0');
    });
});
describe('RectifySection', () => {
    const base = {
        autoDetectState: { status: 'idle' },
        onAutoDetect: vi.fn(),
        onEnterPerspective: vi.fn(),
        onEnterSkew: vi.fn(),
        onExitPerspective: vi.fn(),
        onResetCorners: vi.fn(),
    };
    it('the notice and its three buttons replace the mode buttons while framing', () => {
        const { rerender } = render(_jsx(RectifySection, { ...base, perspectiveMode: false }));
        expect(screen.queryByText('完成')).toBeNull();
        rerender(_jsx(RectifySection, { ...base, perspectiveMode: true, perspectiveStyle: "skew" }));
        expect(screen.getByText('斜切中：拖动四角调整变形 · 回车确认生效 · Esc 取消')).toBeTruthy();
        expect(screen.queryByText(/手动校正/)).toBeNull();
        fireEvent.click(screen.getByText('取消'));
        fireEvent.click(screen.getByText('重置四角'));
        expect(base.onExitPerspective).toHaveBeenCalledWith('cancel');
        expect(base.onResetCorners).toHaveBeenCalledOnce();
    });
    it('a running detection disables its button; an error shows marked', () => {
        render(_jsx(RectifySection, { ...base, perspectiveMode: false, autoDetectState: { status: 'error', message: '没有选中的图片' } }));
        expect(screen.getByText('没有选中的图片').className).toBe('im-rotate-auto-tip is-error');
        cleanup();
        render(_jsx(RectifySection, { ...base, perspectiveMode: false, autoDetectState: { status: 'running', message: '正在准备图片…' } }));
        expect(screen.getByText(/正在识别…/).closest('button').disabled).toBe(true);
    });
});
describe('SizeModeSection custom ratio', () => {
    function Harness({ onSize }) {
        const [config, setConfig] = useState({ ...defaultModifierConfig(), originalWidth: 3000, originalHeight: 4000 });
        return (_jsx(SizeModeSection, { config: config, onChange: (k, v) => {
                setConfig((c) => {
                    const next = { ...c, [k]: v };
                    if (k === 'height')
                        onSize(next.width, next.height);
                    return next;
                });
            } }));
    }
    it('applies a typed ratio once on leaving a field, and again only when it changes', () => {
        const onSize = vi.fn();
        render(_jsx(Harness, { onSize: onSize }));
        fireEvent.click(screen.getByText('自由比例'));
        const a = screen.getByLabelText('宽度比');
        const b = screen.getByLabelText('高度比');
        fireEvent.change(a, { target: { value: '16' } });
        fireEvent.blur(a);
        expect(onSize).not.toHaveBeenCalled();
        fireEvent.change(b, { target: { value: '9' } });
        fireEvent.blur(b);
        fireEvent.blur(a);
        expect(onSize.mock.calls).toEqual([[3000, 1688]]);
        fireEvent.change(b, { target: { value: '16' } });
        fireEvent.blur(b);
        expect(onSize.mock.calls.at(-1)).toEqual([3000, 3000]);
        expect(screen.getByText('自由比例').className).toContain('is-active');
    });
});
