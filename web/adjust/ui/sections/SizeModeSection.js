import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Fragment, useState } from 'react';
import { OUTPUT_LABEL, RATIO_PRESETS, applyRatio, isRatioActive, outputSizeOf, sizeModeChange } from '../../page/sizeMath';
import { FreeCropFields } from './FreeCropFields';
const RATIO_FIELDS = { a: '宽度比', b: '高度比' };
const MODES = [
    { mode: 'stretch', label: '拉伸' },
    { mode: 'crop', label: '比例裁剪' },
    { mode: 'freeCrop', label: '自由裁剪' },
];
export function SizeModeSection({ config, onChange }) {
    const [customOpen, setCustomOpen] = useState(false);
    const [ratioText, setRatioText] = useState({ a: '', b: '' });
    const [lastCustom, setLastCustom] = useState(null);
    const out = outputSizeOf(config);
    const apply = (change) => {
        for (const [k, v] of Object.entries(change))
            onChange(k, v);
    };
    const choosePreset = (a, b) => {
        apply(applyRatio(config, a, b));
        setCustomOpen(false);
        setLastCustom(null);
    };
    const applyCustom = (text) => {
        const a = Math.trunc(Number(text.a));
        const b = Math.trunc(Number(text.b));
        if (!(a > 0 && b > 0))
            return;
        const key = `${a}:${b}`;
        if (key === lastCustom)
            return;
        setLastCustom(key);
        apply(applyRatio(config, a, b));
    };
    return (_jsxs("section", { className: "im-section", children: [_jsxs("div", { className: "im-section-head", children: [_jsx("h4", { children: "\u5C3A\u5BF8\u8BBE\u7F6E" }), _jsx("div", { className: "im-seg", role: "radiogroup", "aria-label": "\u5C3A\u5BF8\u6A21\u5F0F", children: MODES.map((m) => (_jsx("button", { type: "button", role: "radio", "aria-checked": config.mode === m.mode, className: config.mode === m.mode ? 'im-seg-btn is-active' : 'im-seg-btn', onClick: () => {
                                for (const [k, v] of Object.entries(sizeModeChange(config, m.mode)))
                                    onChange(k, v);
                            }, children: m.label }, m.mode))) })] }), out ? (_jsxs("div", { className: "im-tags", children: [_jsxs("span", { className: "im-tag", children: ["\u539F\u56FE ", config.originalWidth, " \u00D7 ", config.originalHeight] }), _jsxs("span", { className: "im-tag", children: [OUTPUT_LABEL[config.mode], " ", out.width, " \u00D7 ", out.height] })] })) : null, config.mode === 'freeCrop' ? (_jsx(FreeCropFields, { config: config, onChange: onChange })) : (_jsxs("div", { className: "im-ratio", children: [_jsx("span", { className: "im-label", children: "\u5BBD\u9AD8\u6BD4\u9884\u8BBE:" }), [RATIO_PRESETS.slice(0, 3), RATIO_PRESETS.slice(3)].map((row, i) => (_jsxs("div", { className: "im-btn-row", children: [row.map((p) => (_jsx("button", { type: "button", title: p.tip, className: !customOpen && isRatioActive(config, p.a, p.b) ? 'im-btn is-active' : 'im-btn', onClick: () => choosePreset(p.a, p.b), children: p.label }, p.label))), i === 1 ? (_jsx("button", { type: "button", title: "\u81EA\u7531\u6BD4\u4F8B", className: customOpen ? 'im-btn is-active' : 'im-btn', onClick: () => setCustomOpen(true), children: "\u81EA\u7531\u6BD4\u4F8B" })) : null] }, i))), customOpen ? (_jsxs("div", { className: "im-ratio-custom", children: [_jsx("span", { className: "im-label", children: "\u6BD4\u4F8B\u503C:" }), ['a', 'b'].map((side, i) => (_jsxs(Fragment, { children: [i === 1 ? _jsx("span", { children: ":" }) : null, _jsx("input", { type: "number", min: 1, placeholder: RATIO_FIELDS[side], "aria-label": RATIO_FIELDS[side], value: ratioText[side], onChange: (e) => setRatioText({ ...ratioText, [side]: e.target.value }), onBlur: (e) => applyCustom({ ...ratioText, [side]: e.currentTarget.value }) })] }, side)))] })) : null] }))] }));
}
