import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The text box of a text layer with its formatting bar: font, size, styles,
// colour or gradient, and the shadow panel.
import { useEffect, useRef, useState } from 'react';
import { fontDisplayName, fontFamilyOptions, normalizeHexColor } from '../fills';
import { FillPicker } from '../../imaging/ui/FillPicker';
import { FONT_PX_MAX, FONT_PX_MIN, parseFontSizeText, stepFontSize } from './fontSize';
import { useLocalFonts } from './useLocalFonts';
import { useDebouncedCallback } from './useDebouncedCallback';
const SHADOW_DELAY_MS = 100;
export function RichTextEditor(props) {
    const { value, onChange, placeholder = '请输入文本', fontSize = 16, fontFamily = 'Arial', color = '#000000' } = props;
    const fonts = useLocalFonts();
    const [sizeText, setSizeText] = useState(`${fontSize}px`);
    const [shadowOpen, setShadowOpen] = useState(false);
    const [shadowDraft, setShadowDraft] = useState({ color: props.shadowColor ?? '#000000', blur: props.shadowBlur ?? 4, opacity: props.shadowOpacity ?? 1 });
    const sizeRef = useRef(null);
    useEffect(() => setSizeText(`${fontSize}px`), [fontSize]);
    useEffect(() => {
        setShadowDraft({ color: props.shadowColor ?? '#000000', blur: props.shadowBlur ?? 4, opacity: props.shadowOpacity ?? 1 });
    }, [props.shadowColor, props.shadowBlur, props.shadowOpacity]);
    const sendShadowColor = useDebouncedCallback((c) => props.onShadowColorChange?.(c), SHADOW_DELAY_MS);
    const sendShadowBlur = useDebouncedCallback((n) => props.onShadowBlurChange?.(n), SHADOW_DELAY_MS);
    const sendShadowOpacity = useDebouncedCallback((n) => props.onShadowOpacityChange?.(n), SHADOW_DELAY_MS);
    const applySize = () => {
        const px = parseFontSizeText(sizeText);
        if (px !== null && px !== fontSize)
            props.onFontSizeChange?.(px);
        setSizeText(`${px ?? fontSize}px`);
    };
    const step = (dir) => {
        const px = stepFontSize(fontSize, dir);
        if (px !== fontSize)
            props.onFontSizeChange?.(px);
    };
    // Wheel steps the size; a passive React listener could not stop the page from scrolling.
    useEffect(() => {
        const el = sizeRef.current;
        if (!el)
            return undefined;
        const onWheel = (e) => {
            e.preventDefault();
            step(e.deltaY < 0 ? 1 : -1);
        };
        el.addEventListener('wheel', onWheel, { passive: false });
        return () => el.removeEventListener('wheel', onWheel);
    });
    const builtInCss = fontFamilyOptions.map(([, css]) => css);
    const options = [...fontFamilyOptions.map(([n, c]) => [n, c]), ...fonts.families.map((f) => [f, f])];
    if (!builtInCss.includes(fontFamily) && !fonts.families.includes(fontFamily))
        options.push([fontDisplayName(fontFamily), fontFamily]);
    const fill = props.fill ?? { type: 'solid', color: normalizeHexColor(color) };
    const bold = props.fontWeight === 'bold';
    const italic = props.fontStyle === 'italic';
    return (_jsxs("div", { className: "rich-text-editor", children: [_jsxs("div", { className: "rte-toolbar", children: [_jsx("select", { className: "rte-font", title: "\u5B57\u4F53", value: fontFamily, onMouseDown: fonts.request, onFocus: fonts.request, onChange: (e) => props.onFontFamilyChange?.(e.target.value), children: options.map(([name, css]) => (_jsx("option", { value: css, style: { fontFamily: css }, children: name }, css))) }), _jsxs("span", { className: "rte-size", children: [_jsx("input", { ref: sizeRef, className: "rte-size-input", title: `字体大小：点击全选后输入数值，或用右侧按钮/鼠标滚轮调整（${FONT_PX_MIN}~${FONT_PX_MAX}）`, value: sizeText, onFocus: (e) => e.target.select(), onChange: (e) => setSizeText(e.target.value), onBlur: applySize, onKeyDown: (e) => {
                                    if (e.key === 'Enter')
                                        e.currentTarget.blur();
                                } }), _jsxs("span", { className: "rte-size-steps", children: [_jsx("button", { type: "button", title: "\u589E\u5927 10px", onClick: () => step(1), children: "\u25B2" }), _jsx("button", { type: "button", title: "\u51CF\u5C0F 10px", onClick: () => step(-1), children: "\u25BC" })] })] }), _jsx("button", { type: "button", className: `rte-toggle${bold ? ' active' : ''}`, title: "\u52A0\u7C97", "aria-pressed": bold, onClick: () => props.onFontWeightChange?.(bold ? 'normal' : 'bold'), children: _jsx("b", { children: "B" }) }), _jsx("button", { type: "button", className: `rte-toggle${italic ? ' active' : ''}`, title: "\u503E\u659C", "aria-pressed": italic, onClick: () => props.onFontStyleChange?.(italic ? 'normal' : 'italic'), children: _jsx("i", { children: "I" }) }), _jsx("button", { type: "button", className: `rte-toggle${props.underline ? ' active' : ''}`, title: "\u4E0B\u6A2A\u7EBF", "aria-pressed": !!props.underline, onClick: () => props.onUnderlineChange?.(!props.underline), children: _jsx("u", { children: "U" }) }), _jsx("button", { type: "button", className: `rte-toggle${props.strikethrough ? ' active' : ''}`, title: "\u4E2D\u6A2A\u7EBF", "aria-pressed": !!props.strikethrough, onClick: () => props.onStrikethroughChange?.(!props.strikethrough), children: _jsx("s", { children: "S" }) }), props.dualColorDetection ? (_jsx("button", { type: "button", className: "rte-dual", title: "\u53CC\u8272\u8BC6\u522B\uFF08\u9ED1\u767D\uFF09", style: { background: color }, onClick: () => props.onColorChange?.(color.toUpperCase() === '#FFFFFF' ? '#000000' : '#FFFFFF') })) : (_jsx(FillPicker, { value: fill, allowTypes: ['solid', 'gradient'], onChange: (f) => {
                            if (props.onFillChange)
                                props.onFillChange(f);
                            else if (f.type === 'solid')
                                props.onColorChange?.(f.color);
                        } })), _jsx("button", { type: "button", className: `rte-toggle rte-shadow${props.shadow ? ' active' : ''}`, onClick: () => {
                            if (props.shadow) {
                                props.onShadowToggle?.();
                                setShadowOpen(false);
                            }
                            else {
                                setShadowOpen(true);
                                props.onShadowToggle?.();
                            }
                        }, children: "\u6587\u5B57\u9634\u5F71" })] }), shadowOpen && (_jsxs("div", { className: "rte-shadow-panel", children: [_jsxs("label", { className: "rte-shadow-row", children: ["\u9634\u5F71\u989C\u8272", _jsx(FillPicker, { value: { type: 'solid', color: shadowDraft.color }, allowTypes: ['solid'], onChange: (f) => {
                                    if (f.type !== 'solid')
                                        return;
                                    setShadowDraft((d) => ({ ...d, color: f.color }));
                                    sendShadowColor(f.color);
                                } })] }), _jsxs("label", { className: "rte-shadow-row", children: ["\u6A21\u7CCA\u7A0B\u5EA6", _jsx("input", { className: "field-2", value: shadowDraft.blur, maxLength: 2, onChange: (e) => {
                                    const n = Math.min(20, Math.max(0, parseInt(e.target.value, 10) || 0));
                                    setShadowDraft((d) => ({ ...d, blur: n }));
                                    sendShadowBlur(n);
                                } }), "px", _jsx("input", { type: "range", min: 0, max: 20, title: "\u9634\u5F71\u6A21\u7CCA\u7A0B\u5EA6", value: shadowDraft.blur, onChange: (e) => {
                                    const n = Number(e.target.value);
                                    setShadowDraft((d) => ({ ...d, blur: n }));
                                    sendShadowBlur(n);
                                } })] }), _jsxs("label", { className: "rte-shadow-row", children: ["\u900F\u660E\u5EA6", _jsx("input", { className: "field-3", value: Math.round(shadowDraft.opacity * 100), maxLength: 3, onChange: (e) => {
                                    const n = Math.min(100, Math.max(0, parseInt(e.target.value, 10) || 0)) / 100;
                                    setShadowDraft((d) => ({ ...d, opacity: n }));
                                    sendShadowOpacity(n);
                                } }), "%", _jsx("input", { type: "range", min: 0, max: 100, title: "\u9634\u5F71\u900F\u660E\u5EA6", value: Math.round(shadowDraft.opacity * 100), onChange: (e) => {
                                    const n = Number(e.target.value) / 100;
                                    setShadowDraft((d) => ({ ...d, opacity: n }));
                                    sendShadowOpacity(n);
                                } })] }), _jsx("button", { type: "button", className: "rte-shadow-ok", onClick: () => {
                            setShadowOpen(false);
                            if (!props.shadow)
                                props.onShadowToggle?.();
                        }, children: "\u786E\u5B9A" })] })), _jsx("textarea", { className: "rte-text", rows: 2, placeholder: placeholder, value: value, onChange: (e) => e.target.value !== value && onChange(e.target.value) })] }));
}
