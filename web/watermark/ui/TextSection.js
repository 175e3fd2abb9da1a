import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Settings of a text layer.
import { HelpTooltip } from '../../common';
import { CommitField, Section, SliderRow } from './fields';
import { fontPxFromPercent, opacityFromField, opacityToField, percentFromFontPx, rotationFromField } from './fieldMaps';
import { LayerPresetButton } from './LayerPresetButton';
import { RichTextEditor } from './RichTextEditor';
export function PresetHelp() {
    return (_jsxs(HelpTooltip, { title: "\u672C\u5C42\u9884\u8BBE\u8BF4\u660E", children: [_jsx("p", { children: "\u672C\u5C42\u9884\u8BBE\u53EA\u4FDD\u5B58\u5F53\u524D\u9009\u4E2D\u8FD9\u4E00\u5C42\u7684\u8BBE\u7F6E\uFF08\u6587\u5B57\u3001\u6837\u5F0F\u3001\u5927\u5C0F\u3001\u4F4D\u7F6E\u7B49\uFF09\uFF0C\u5E94\u7528\u65F6\u53EA\u6539\u8FD9\u4E00\u5C42\u3002" }), _jsx("p", { children: "\u60F3\u4FDD\u5B58\u51E0\u5C42\u4E00\u8D77\u7684\u642D\u914D\uFF0C\u8BF7\u7528\u56FE\u5C42\u5217\u8868\u91CC\u7684\u300C\u6574\u5957\u9884\u8BBE\u300D\u3002" })] }));
}
export function OpacityRow({ value, onChange, placeholder = '50' }) {
    return (_jsx(SliderRow, { label: "\u900F\u660E\u5EA6", min: 0, max: 1, step: 0.01, value: value, onChange: onChange, field: _jsx(CommitField, { className: "field-num", value: opacityToField(value), placeholder: placeholder, suffix: "%", onCommit: (t) => {
                const v = opacityFromField(t);
                if (v !== null)
                    onChange(v);
            } }) }));
}
export function RotationRow({ value, onChange }) {
    return (_jsx(SliderRow, { label: "\u65CB\u8F6C\u89D2\u5EA6", min: -180, max: 180, step: 1, value: value, onChange: onChange, field: _jsx(CommitField, { className: "field-num", value: String(value), placeholder: "0", suffix: "\u00B0", onCommit: (t) => {
                const v = rotationFromField(t);
                if (v !== null)
                    onChange(v);
            } }) }));
}
const ALIGNS = [
    ['left', '左对齐'],
    ['center', '居中'],
    ['right', '右对齐'],
];
export function TextSection({ config, onChange }) {
    const align = config.textAlign ?? 'center';
    return (_jsxs(Section, { title: "\u6587\u5B57\u8BBE\u7F6E", extra: _jsxs("span", { className: "cfg-section-tools", children: [_jsx(PresetHelp, {}), _jsx(LayerPresetButton, { config: config, onApply: onChange })] }), children: [_jsx(RichTextEditor, { value: config.text ?? '', onChange: (text) => onChange({ text }), placeholder: "\u8F93\u5165\u6C34\u5370\u6587\u5B57", fontSize: fontPxFromPercent(config.fontSizePercent), fontFamily: config.fontFamily ?? 'Arial', fontWeight: config.fontWeight, fontStyle: config.fontStyle, underline: config.textUnderline, strikethrough: config.textStrikethrough, color: config.color ?? '#000000', fill: config.textFill ?? { type: 'solid', color: config.color ?? '#000000' }, onFillChange: (fill) => {
                    if (fill.type === 'gradient')
                        onChange({ textFill: fill, dualColorDetection: false });
                    else if (fill.type === 'solid')
                        onChange({ textFill: fill, color: fill.color });
                }, shadow: config.shadow, shadowColor: config.shadowColor ?? '#000000', shadowBlur: config.shadowBlur ?? 4, shadowOpacity: config.shadowOpacity ?? 1, dualColorDetection: config.dualColorDetection, onFontSizeChange: (px) => onChange({ fontSizePercent: percentFromFontPx(px) }), onFontFamilyChange: (fontFamily) => onChange({ fontFamily }), onFontWeightChange: (fontWeight) => onChange({ fontWeight }), onFontStyleChange: (fontStyle) => onChange({ fontStyle }), onUnderlineChange: (textUnderline) => onChange({ textUnderline }), onStrikethroughChange: (textStrikethrough) => onChange({ textStrikethrough }), onColorChange: (color) => onChange({ color }), onShadowToggle: () => onChange({ shadow: !config.shadow }), onShadowColorChange: (shadowColor) => onChange({ shadowColor }), onShadowBlurChange: (shadowBlur) => onChange({ shadowBlur }), onShadowOpacityChange: (shadowOpacity) => onChange({ shadowOpacity }) }), _jsxs("div", { className: "cfg-row", children: [_jsx("span", { className: "cfg-label", children: "\u591A\u884C\u5BF9\u9F50" }), _jsx("div", { className: "cfg-buttons", children: ALIGNS.map(([value, label]) => (_jsx("button", { type: "button", className: `cfg-choice${align === value ? ' active' : ''}`, onClick: () => onChange({ textAlign: value }), children: label }, value))) })] }), _jsx(OpacityRow, { value: config.opacity ?? 0.5, onChange: (opacity) => onChange({ opacity }) }), _jsx(RotationRow, { value: config.rotation ?? 0, onChange: (rotation) => onChange({ rotation }) })] }));
}
