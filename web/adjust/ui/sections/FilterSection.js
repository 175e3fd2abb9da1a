import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useCallback, useEffect, useState } from 'react';
import { confirmDialog } from '../../../common';
import { RESET_EVENT } from '../../../common/storage';
import { defaultAdjustments } from '../../engine/config';
import { activePreset, deleteFilterPreset, filterPresets, loadFilterPresets, saveFilterPreset, withDefaults } from '../../engine/presets';
import { AdjustmentSlider } from './AdjustmentSlider';
import { usePresetThumbnails } from './usePresetThumbnails';
const SLIDERS = [
    { label: '亮度', key: 'brightness', min: 0, max: 200, step: 1, unit: '%' },
    { label: '对比度', key: 'contrast', min: 0, max: 200, step: 1, unit: '%' },
    { label: '饱和度', key: 'saturate', min: 0, max: 200, step: 1, unit: '%' },
    { label: '灰度', key: 'grayscale', min: 0, max: 100, step: 1, unit: '%' },
    { label: '模糊', key: 'blur', min: 0, max: 20, step: 0.5, unit: 'px' },
    { label: '复古', key: 'sepia', min: 0, max: 100, step: 1, unit: '%' },
    { label: '色温', key: 'temperature', min: -100, max: 100, step: 1, unit: '%' },
];
function PresetButton({ name, thumb, active, title, onClick, children }) {
    return (_jsxs("div", { className: active ? 'im-fp-item is-active' : 'im-fp-item', children: [_jsxs("button", { type: "button", className: "im-fp-btn", title: title, "aria-pressed": active, onClick: onClick, children: [thumb ? _jsx("img", { className: "im-fp-thumb", src: thumb, alt: "", width: 44, height: 44 }) : _jsx("span", { className: "im-fp-thumb is-empty" }), _jsx("span", { className: "im-fp-name", children: name })] }), children] }));
}
export function FilterSection({ config, onChange, presetSampleSrc }) {
    const current = withDefaults(config.adjustments);
    const [custom, setCustom] = useState(() => loadFilterPresets());
    const [saving, setSaving] = useState(false);
    const [name, setName] = useState('');
    const [message, setMessage] = useState('');
    const reload = useCallback(() => setCustom(loadFilterPresets()), []);
    useEffect(() => {
        window.addEventListener(RESET_EVENT, reload);
        return () => window.removeEventListener(RESET_EVENT, reload);
    }, [reload]);
    const thumbs = usePresetThumbnails(presetSampleSrc, custom);
    const active = activePreset(current, custom);
    const applyValues = (values) => {
        onChange('adjustments', withDefaults(values));
        setMessage('');
    };
    const save = () => {
        const error = saveFilterPreset(name, current);
        if (error)
            return setMessage(error);
        reload();
        setName('');
        setSaving(false);
        setMessage('');
    };
    const remove = async (presetName) => {
        const yes = await confirmDialog(`确定删除滤镜预设「${presetName}」吗？此操作不可恢复。`, { title: '删除滤镜预设', kind: 'warning' });
        if (!yes)
            return;
        deleteFilterPreset(presetName);
        reload();
    };
    return (_jsxs("section", { className: "im-section", children: [_jsxs("div", { className: "im-section-head", children: [_jsx("h4", { children: "\u6EE4\u955C\u8C03\u6574" }), _jsx("button", { type: "button", className: "im-link", title: "\u6062\u590D\u9ED8\u8BA4", onClick: () => onChange('adjustments', { ...defaultAdjustments }), children: "\u91CD\u7F6E" })] }), _jsxs("div", { className: "im-fp-strip", children: [filterPresets.map((p) => (_jsx(PresetButton, { name: p.name, thumb: thumbs[`b:${p.id}`], title: `套用「${p.name}」`, active: active?.kind === 'builtin' && active.id === p.id, onClick: () => applyValues(p.values) }, p.id))), custom.map((p) => (_jsx(PresetButton, { name: p.name, thumb: thumbs[`c:${p.name}`], title: `套用自定义预设「${p.name}」`, active: active?.kind === 'custom' && active.name === p.name, onClick: () => applyValues(p.config), children: _jsx("button", { type: "button", className: "im-fp-del", title: "\u5220\u9664\u8BE5\u9884\u8BBE", onClick: () => void remove(p.name), children: "\u00D7" }) }, p.name))), _jsxs("button", { type: "button", className: "im-fp-add", title: "\u628A\u5F53\u524D\u6EE4\u955C\u53C2\u6570\u4FDD\u5B58\u4E3A\u9884\u8BBE", onClick: () => {
                            setSaving((s) => !s);
                            setMessage('');
                        }, children: [_jsx("span", { className: "im-fp-thumb is-add", children: "+" }), _jsx("span", { className: "im-fp-name", children: "\u5B58\u9884\u8BBE" })] })] }), saving ? (_jsxs("div", { className: "im-fp-save", children: [_jsx("input", { type: "text", maxLength: 30, placeholder: "\u8F93\u5165\u9884\u8BBE\u540D\u79F0\uFF0C\u5982\u300C\u5E97\u94FA\u4E3B\u56FE\u300D", value: name, onChange: (e) => setName(e.target.value), onKeyDown: (e) => {
                            if (e.key === 'Enter')
                                save();
                        } }), _jsx("button", { type: "button", className: "im-btn is-primary", onClick: save, children: "\u4FDD\u5B58" })] })) : null, message ? _jsx("p", { className: "im-fp-msg", children: message }) : null, SLIDERS.map((s) => (_jsx(AdjustmentSlider, { label: s.label, value: current[s.key], min: s.min, max: s.max, step: s.step, unit: s.unit, onChange: (v) => onChange('adjustments', { ...current, [s.key]: v }) }, s.key)))] }));
}
