import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The text panel's own rows: font, size, style, direction, alignment and box.
import { useMemo } from 'react';
import { fontDisplayName, fontFamilyOptions } from '../../watermark';
import { useLocalFonts } from '../../watermark/ui';
import { effectiveStrokeColor } from '../model';
import { directionPatch, textRadiusMax } from '../tools/panels';
import { Choice, FontSizeSpinner, InspectorColorButton, InspectorFillButton, NumberSliderField, Row } from './controls';
const SYSTEM = 'sans-serif';
export function TextRows({ el, set }) {
    const { families, request } = useLocalFonts();
    const options = useMemo(() => {
        const list = [['系统默认', SYSTEM], ...fontFamilyOptions.map(([name, css]) => [name, css]), ...families.map((f) => [f, f])];
        if (!list.some(([, css]) => css === el.fontFamily))
            list.push([fontDisplayName(el.fontFamily), el.fontFamily]);
        return list;
    }, [families, el.fontFamily]);
    return (_jsxs(_Fragment, { children: [_jsxs(Row, { label: "\u5B57\u4F53", children: [_jsx("select", { className: "fc-select", "aria-label": "\u5B57\u4F53", value: el.fontFamily, onMouseDown: request, onFocus: request, onChange: (e) => set({ fontFamily: e.target.value }), children: options.map(([name, css]) => (_jsx("option", { value: css, children: name }, `${name}|${css}`))) }), _jsx(FontSizeSpinner, { value: el.fontSize, min: 6, max: 500, step: 10, title: "\u5B57\u53F7\uFF1A\u70B9\u51FB\u5168\u9009\u540E\u8F93\u5165\uFF0C\u6216\u7528\u53F3\u4FA7\u6309\u94AE / \u9F20\u6807\u6EDA\u8F6E\u8C03\u6574\uFF086~500\uFF09", onChange: (fontSize) => set({ fontSize }) })] }), _jsxs(Row, { label: "\u6837\u5F0F", children: [_jsx(InspectorColorButton, { value: el.color, triggerClassName: "cpop-trg-30", onChange: (color) => set({ color }) }), _jsx("button", { type: "button", className: el.bold ? 'fc-toggle fc-toggle-on' : 'fc-toggle', "aria-pressed": el.bold, onClick: () => set({ bold: !el.bold }), children: "\u52A0\u7C97" }), _jsx("button", { type: "button", className: el.italic ? 'fc-toggle fc-toggle-on' : 'fc-toggle', "aria-pressed": el.italic === true, onClick: () => set({ italic: !el.italic }), children: "\u659C\u4F53" }), _jsx(Choice, { value: el.direction, options: [
                            ['horizontal', '横', '横排'],
                            ['vertical', '竖', '竖排（列从左往右）'],
                        ], onChange: (to) => {
                            const patch = directionPatch(el, to);
                            if (patch)
                                set(patch);
                        } })] }), _jsxs(Row, { label: "\u5BF9\u9F50", children: [_jsx(Choice, { value: el.align, options: [
                            ['left', '左'],
                            ['center', '中'],
                            ['right', '右'],
                        ], onChange: (align) => set({ align }) }), _jsx("span", { className: "fc-inline-label", children: "\u586B\u5145\u8272" }), _jsx(InspectorFillButton, { value: el.bgColor, onChange: (bgColor) => set({ bgColor }) })] }), el.bgColor !== 'transparent' && (_jsx(Row, { label: "\u5706\u89D2", children: _jsx(NumberSliderField, { label: "\u5706\u89D2", value: el.borderRadius, min: 0, max: textRadiusMax(el), onChange: (borderRadius) => set({ borderRadius }) }) })), _jsx(Row, { label: "\u63CF\u8FB9", children: _jsx(NumberSliderField, { label: "\u63CF\u8FB9", value: el.strokeWidth, min: 0, max: 20, onChange: (strokeWidth) => set({ strokeWidth }) }) }), el.strokeWidth > 0 && (_jsx(Row, { label: "\u63CF\u8FB9\u8272", children: _jsx(InspectorFillButton, { value: effectiveStrokeColor(el), onChange: (strokeColor) => set({ strokeColor }) }) }))] }));
}
