import { jsx as _jsx } from "react/jsx-runtime";
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { RESET_EVENT, saveConfigTemplate } from '../../library';
import { LAYER_SET_SCOPE } from '../layerPresets';
import { createLayerStack, defaultWatermarkConfig } from '../layers';
import { LayerPresetButton } from './LayerPresetButton';
import { LayerSetPresetButton } from './LayerSetPresetButton';
const options = () => screen.getAllByRole('option').map((o) => o.textContent);
const applyButton = () => screen.getByRole('button', { name: '应用' });
describe('the preset buttons', () => {
    beforeEach(() => localStorage.clear());
    afterEach(cleanup);
    it.each([
        ['the layer-set button', '整套预设', LAYER_SET_SCOPE, _jsx(LayerSetPresetButton, { stack: createLayerStack(), onApply: () => undefined })],
        ['the single-layer button', '本层预设', 'watermark', _jsx(LayerPresetButton, { config: { ...defaultWatermarkConfig }, onApply: () => undefined })],
    ])('%s drops the presets "重置初始化" removed, even with its pop-over open', (_label, buttonName, scope, button) => {
        for (const name of ['晨光', '夜景'])
            expect(saveConfigTemplate(scope, name, { ...defaultWatermarkConfig })).toBeNull();
        render(button);
        fireEvent.click(screen.getByRole('button', { name: buttonName }));
        expect(options()).toEqual(['选择预设…', '晨光', '夜景']);
        fireEvent.change(screen.getByRole('combobox'), { target: { value: '夜景' } });
        expect(applyButton().disabled).toBe(false);
        localStorage.clear();
        act(() => {
            window.dispatchEvent(new CustomEvent(RESET_EVENT));
        });
        expect(options()).toEqual(['选择预设…']);
        expect(applyButton().disabled).toBe(true);
    });
});
