import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { defaultEdgeTrim, normalizeRotation } from '../../engine/config';
import { rotatedSize } from '../../page/sizeMath';
import { CommitField } from './CommitField';
import { integerField, integerTyping } from './fieldText';
import { useEdgeTrimReadout } from './useEdgeTrimReadout';
import { useEffect, useState } from 'react';
const SIDES = [
    { key: 'top', label: '上' },
    { key: 'right', label: '右' },
    { key: 'bottom', label: '下' },
    { key: 'left', label: '左' },
];
function readoutText(readout, hasImage) {
    if (!hasImage)
        return { text: '先选一张图', hit: false };
    if (readout.state !== 'done')
        return { text: '检测中…', hit: false };
    const m = readout.measure;
    if (!m.detected)
        return { text: '未检测到可裁的边缘', hit: false };
    return { text: `上 ${m.top} · 下 ${m.bottom} · 左 ${m.left} · 右 ${m.right} px ${m.outWidth} × ${m.outHeight}`, hit: true };
}
function ToleranceField({ value, onChange }) {
    const [text, setText] = useState(String(value));
    useEffect(() => setText(String(value)), [value]);
    return (_jsx("input", { type: "number", "aria-label": "\u5BB9\u5DEE\u6570\u503C", min: 0, max: 60, value: text, onChange: (e) => {
            setText(e.target.value);
            const n = integerTyping(e.target.value, 0, 60);
            if (n !== null)
                onChange(n);
        }, onBlur: (e) => {
            const n = integerTyping(e.currentTarget.value, 0, 60);
            setText(String(n ?? value));
            if (n !== null)
                onChange(n);
        } }));
}
export function EdgeTrimSection({ config, onChange, imageSrc }) {
    const trim = { ...defaultEdgeTrim, ...config.edgeTrim };
    const edit = (change) => onChange('edgeTrim', { ...defaultEdgeTrim, ...trim, ...change });
    const readout = useEdgeTrimReadout({ ...config, edgeTrim: trim }, imageSrc);
    const line = readoutText(readout, !!imageSrc);
    const W = config.originalWidth;
    const H = config.originalHeight;
    // The manual tip speaks of the turned picture too: that is what the four values cut.
    const turned = W && H ? rotatedSize(W, H, normalizeRotation(config.rotation)) : null;
    return (_jsxs("section", { className: "im-section im-edge-trim", children: [_jsxs("div", { className: "im-section-head", children: [_jsx("h4", { title: "\u6BCF\u5F20\u56FE\u5404\u81EA\u8BC6\u522B\u8FB9\u7F18\uFF0C\u8FD9\u91CC\u663E\u793A\u7684\u662F\u5F53\u524D\u8FD9\u5F20\u7684\u7ED3\u679C", children: "\u8FB9\u7F18\u88C1\u5207" }), _jsxs("label", { className: "im-check", children: [_jsx("input", { type: "checkbox", checked: trim.enabled, onChange: (e) => edit({ enabled: e.target.checked }) }), "\u542F\u7528"] })] }), trim.enabled ? (_jsxs(_Fragment, { children: [_jsxs("div", { className: "im-radio-row", children: [['auto', 'manual'].map((mode) => (_jsxs("label", { className: "im-check", children: [_jsx("input", { type: "radio", name: "im-et-mode", checked: trim.mode === mode, onChange: () => edit({ mode }) }), mode === 'auto' ? '自动识别' : '手动指定'] }, mode))), trim.mode === 'manual' ? (_jsxs("label", { className: "im-check", children: [_jsx("input", { type: "checkbox", checked: trim.linkedEdges, onChange: (e) => edit({ linkedEdges: e.target.checked }) }), "\u56DB\u8FB9\u76F8\u540C"] })) : null] }), trim.mode === 'auto' ? (_jsxs(_Fragment, { children: [_jsx("p", { className: line.hit ? 'im-et-result is-hit' : 'im-et-result', children: line.text }), _jsx("p", { className: "im-tip", children: "\u767D\u8FB9\u592A\u7A84\u65F6\u9884\u89C8\u91CC\u770B\u4E0D\u51FA\uFF0C\u4EE5\u8FD9\u884C\u6570\u5B57\u4E3A\u51C6\u3002" }), _jsxs("div", { className: "im-adj-row", children: [_jsx("span", { className: "im-adj-label", children: "\u5BB9\u5DEE" }), _jsx("input", { type: "range", "aria-label": "\u5BB9\u5DEE", min: 0, max: 60, step: 1, value: trim.tolerance, onChange: (e) => edit({ tolerance: Number(e.target.value) }) }), _jsx(ToleranceField, { value: trim.tolerance, onChange: (tolerance) => edit({ tolerance }) })] })] })) : (_jsxs(_Fragment, { children: [_jsx("div", { className: "im-et-sides", children: SIDES.map((s) => (_jsxs("label", { className: "im-et-side", children: [_jsx("span", { children: s.label }), _jsx(CommitField, { label: `裁切${s.label}`, value: trim[s.key], min: 0, unit: "px", onCommit: (t) => {
                                                const n = integerField(t, 0, Number.MAX_SAFE_INTEGER);
                                                edit(trim.linkedEdges ? { top: n, right: n, bottom: n, left: n } : { [s.key]: n });
                                            } })] }, s.key))) }), turned ? (_jsxs("p", { className: "im-tip", children: ["\u88C1\u526A\u540E ", Math.max(1, turned.width - trim.left - trim.right), " \u00D7 ", Math.max(1, turned.height - trim.top - trim.bottom), "\uFF08\u56DB\u8FB9\u503C\u5BF9\u6240\u6709\u56FE\u7EDF\u4E00\u751F\u6548\uFF09"] })) : null] }))] })) : null] }));
}
