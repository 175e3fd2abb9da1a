import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The fill chooser: a trigger showing the fill and a pop-over with the kinds,
// a custom colour panel, recent colours, the gradient editor and a picture upload.
import { useCallback, useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { HexColorInput, HexColorPicker } from 'react-colorful';
import { gradientPresetList, gradientToCss, recentColorsRecord, rememberRecentColor, saveUserGradient, userGradientsRecord, } from '../fills';
import { GradientEditor } from './GradientEditor';
import { placeBelowOrAbove, usePressOutside } from './popover';
const ALL_KINDS = ['none', 'solid', 'gradient', 'image'];
const FALLBACK_SOLID = '#1a73e8';
export function fillCss(value) {
    switch (value.type) {
        case 'solid':
            return value.color;
        case 'gradient':
            return gradientToCss(value.gradType, value.angle, value.stops);
        case 'image':
            return value.url ? `center / cover no-repeat url("${value.url}")` : '#f1f3f5';
        default:
            return 'repeating-conic-gradient(#d0d4d9 0 25%, #fff 0 50%) 0 0 / 10px 10px';
    }
}
export function FillPicker({ value, onChange, allowTypes = ALL_KINDS, triggerClassName, disabled, onImageFile }) {
    const [open, setOpen] = useState(false);
    const [customOpen, setCustomOpen] = useState(false);
    const [recent, setRecent] = useState(() => recentColorsRecord.load());
    const [saved, setSaved] = useState(() => userGradientsRecord.load());
    const lastSolid = useRef(null);
    const lastGradient = useRef(null);
    const pendingCustom = useRef(null);
    const triggerRef = useRef(null);
    const popRef = useRef(null);
    const fileRef = useRef(null);
    if (value.type === 'solid')
        lastSolid.current = value.color;
    if (value.type === 'gradient')
        lastGradient.current = { gradType: value.gradType, angle: value.angle, stops: value.stops };
    const remember = useCallback((color) => setRecent((list) => rememberRecentColor(list, color)), []);
    const flushCustom = useCallback(() => {
        if (pendingCustom.current)
            remember(pendingCustom.current);
        pendingCustom.current = null;
    }, [remember]);
    const close = useCallback(() => {
        flushCustom();
        setCustomOpen(false);
        setOpen(false);
    }, [flushCustom]);
    usePressOutside(open, [popRef, triggerRef], close, ['pointerdown']);
    useEffect(() => () => flushCustom(), [flushCustom]);
    const gradientList = gradientPresetList(saved);
    const solidShown = lastSolid.current ?? recent[0] ?? FALLBACK_SOLID;
    const gradientShown = lastGradient.current ?? gradientList[0];
    const chooseKind = (kind) => {
        if (kind === value.type)
            return;
        if (kind === 'none')
            onChange({ type: 'none' });
        else if (kind === 'solid') {
            onChange({ type: 'solid', color: solidShown });
            remember(solidShown);
        }
        else if (kind === 'gradient')
            onChange({ type: 'gradient', ...gradientShown });
        else
            onChange(value.type === 'image' ? value : { type: 'image', url: '', name: '' });
    };
    const pos = open && triggerRef.current ? placeBelowOrAbove(triggerRef.current.getBoundingClientRect(), popRef.current?.offsetHeight ?? 320, window.innerWidth, window.innerHeight, 258) : null;
    const offersSolid = allowTypes.includes('solid') || allowTypes.includes('none');
    const kindTiles = [
        ['none', '无色（透明）', fillCss({ type: 'none' })],
        ['solid', '纯色', solidShown],
        ['gradient', '渐变', gradientToCss(gradientShown.gradType, gradientShown.angle, gradientShown.stops)],
        ['image', '图片', value.type === 'image' ? fillCss(value) : '#f1f3f5'],
    ];
    return (_jsxs(_Fragment, { children: [_jsx("button", { ref: triggerRef, type: "button", className: `fill-trigger ${triggerClassName ?? ''}`, title: "\u9009\u62E9\u586B\u5145", disabled: disabled, style: { background: fillCss(value) }, onClick: () => (open ? close() : setOpen(true)) }), open &&
                createPortal(_jsxs("div", { ref: popRef, className: "wm-popover fill-popover", style: { position: 'fixed', left: pos?.left ?? 8, top: pos?.top ?? 8 }, children: [_jsx("div", { className: "fill-kinds", children: kindTiles
                                .filter(([k]) => allowTypes.includes(k))
                                .map(([k, label, bg]) => (_jsxs("button", { type: "button", className: `fill-kind${value.type === k ? ' active' : ''}`, title: label, onClick: () => chooseKind(k), children: [_jsx("span", { className: "fill-kind-swatch", style: { background: bg } }), _jsx("span", { children: label })] }, k))) }), offersSolid && (_jsx("button", { type: "button", className: "fill-more", title: customOpen ? '收起自定义颜色' : undefined, onClick: () => {
                                if (customOpen) {
                                    flushCustom();
                                    setCustomOpen(false);
                                    return;
                                }
                                if (value.type !== 'solid')
                                    onChange({ type: 'solid', color: solidShown });
                                setCustomOpen(true);
                            }, children: "\u66F4\u591A\u989C\u8272\uFF08\u81EA\u5B9A\u4E49\u53D6\u8272\u9762\u677F\uFF09" })), customOpen && (_jsxs("div", { className: "fill-custom", children: [_jsx(HexColorPicker, { color: solidShown, onChange: (c) => {
                                        pendingCustom.current = c;
                                        onChange({ type: 'solid', color: c });
                                    } }), _jsxs("div", { className: "fill-custom-row", children: [_jsx("span", { className: "fill-dot", style: { background: solidShown } }), _jsx(HexColorInput, { className: "hex-input", prefixed: true, color: solidShown, onChange: (c) => {
                                                pendingCustom.current = c;
                                                onChange({ type: 'solid', color: c });
                                            } })] })] })), (value.type === 'none' || value.type === 'solid') && offersSolid && (_jsxs("div", { className: "fill-recent", children: [_jsx("div", { className: "fill-section-title", children: "\u6700\u8FD1\u4F7F\u7528\u7684\u989C\u8272" }), recent.length === 0 ? (_jsx("span", { className: "fill-empty", children: "\u6682\u65E0" })) : (_jsx("div", { className: "fill-dots", children: recent.map((c) => (_jsx("button", { type: "button", className: "fill-dot", title: c, style: { background: c }, onClick: () => {
                                            onChange({ type: 'solid', color: c });
                                            remember(c);
                                        } }, c))) }))] })), value.type === 'gradient' && (_jsx(GradientEditor, { gradType: value.gradType, angle: value.angle, stops: value.stops, presets: gradientList, onChange: (g) => onChange({ type: 'gradient', ...g }), onSavePreset: () => setSaved((list) => saveUserGradient(list, { gradType: value.gradType, angle: value.angle, stops: value.stops })) })), value.type === 'image' && (_jsxs("div", { className: "fill-image", children: [_jsx("input", { ref: fileRef, type: "file", accept: "image/*", hidden: true, onChange: (e) => {
                                        const file = e.target.files?.[0];
                                        e.target.value = '';
                                        if (!file || !file.type.startsWith('image/'))
                                            return;
                                        const url = URL.createObjectURL(file);
                                        onImageFile?.(file, url);
                                        onChange({ type: 'image', url, name: file.name, opacity: value.opacity });
                                    } }), value.url ? (_jsxs(_Fragment, { children: [_jsxs("div", { className: "fill-image-row", children: [_jsx("img", { className: "fill-thumb", src: value.url, alt: "" }), _jsx("span", { className: "fill-image-name", children: value.name || '已上传图片' }), _jsx("button", { type: "button", onClick: () => fileRef.current?.click(), children: "\u91CD\u65B0\u4E0A\u4F20" })] }), _jsxs("label", { className: "fill-image-row", children: ["\u900F\u660E\u5EA6", _jsx("input", { type: "range", min: 0, max: 100, title: "\u5E95\u8272\u56FE\u7247\u4E0D\u900F\u660E\u5EA6", value: value.opacity ?? 100, onChange: (e) => onChange({ ...value, opacity: Number(e.target.value) }) }), _jsx("input", { type: "number", min: 0, max: 100, value: value.opacity ?? 100, onChange: (e) => {
                                                        const n = Number(e.target.value);
                                                        if (Number.isFinite(n))
                                                            onChange({ ...value, opacity: Math.min(100, Math.max(0, n)) });
                                                    } }), "%"] })] })) : (_jsxs("button", { type: "button", className: "fill-upload", title: "\u70B9\u51FB\u4E0A\u4F20\u56FE\u7247\u4F5C\u4E3A\u586B\u5145", onClick: () => fileRef.current?.click(), children: [_jsx("strong", { children: "\u70B9\u51FB\u4E0A\u4F20\u56FE\u7247" }), _jsx("span", { children: "\u56FE\u7247\u5C06\u4F5C\u4E3A\u586B\u5145\u4F7F\u7528" })] }))] }))] }), document.body)] }));
}
