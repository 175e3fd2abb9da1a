import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The editor of one card line, chosen by the line's kind.
import { useState } from 'react';
import { parseTypedDateTime, TypedField } from '../../common';
import { infoCardPlaceholders, moodEmojis } from '../infoCard/model';
import { fromDateTimeInput, ratingValue, starFill, starPreview, toDateTimeInput } from './infoCardEdit';
const STAR_ON = '#F5A623';
const STAR_OFF = '#DCE0E5';
function Star({ fill }) {
    const id = `half-${Math.random().toString(36).slice(2)}`;
    const path = 'M12 2l3 6.9 7.5.7-5.7 5 1.7 7.4L12 18.3 5.5 22l1.7-7.4-5.7-5 7.5-.7z';
    return (_jsxs("svg", { width: "18", height: "18", viewBox: "0 0 24 24", "aria-hidden": "true", children: [fill === 'half' && (_jsx("defs", { children: _jsxs("linearGradient", { id: id, children: [_jsx("stop", { offset: "50%", stopColor: STAR_ON }), _jsx("stop", { offset: "50%", stopColor: STAR_OFF })] }) })), _jsx("path", { d: path, fill: fill === 'full' ? STAR_ON : fill === 'half' ? `url(#${id})` : STAR_OFF })] }));
}
function RatingEditor({ line, onText }) {
    const [preview, setPreview] = useState(null);
    const value = preview ?? ratingValue(line.text);
    return (_jsxs("span", { className: "ic-rating", onMouseLeave: () => setPreview(null), children: [[1, 2, 3, 4, 5].map((t) => (_jsx("button", { type: "button", className: "ic-star", title: `点左半边 ${t - 0.5} 星 / 点右半边 ${t} 星`, onMouseMove: (e) => {
                    const r = e.currentTarget.getBoundingClientRect();
                    setPreview(starPreview(t, e.clientX < r.left + r.width / 2));
                }, onClick: (e) => {
                    const r = e.currentTarget.getBoundingClientRect();
                    onText(String(preview ?? starPreview(t, e.clientX < r.left + r.width / 2)));
                }, children: _jsx(Star, { fill: starFill(value, t) }) }, t))), _jsx("span", { className: "ic-rating-value", children: line.text ? `${line.text} 分` : '未评' })] }));
}
export function InfoCardLineEditor(props) {
    const { line, onText, onSegment } = props;
    if (line.kind === 'rating')
        return _jsx(RatingEditor, { ...props });
    if (line.kind === 'emoji') {
        return (_jsx("span", { className: "ic-emojis", children: moodEmojis.map(([emoji, name]) => (_jsx("button", { type: "button", className: `ic-emoji${line.text === emoji ? ' active' : ''}`, title: name, onClick: () => onText(emoji), children: emoji }, emoji))) }));
    }
    if (line.segments && line.segments.length > 0) {
        return (_jsx("span", { className: "ic-segments", children: line.segments.map((s) => (_jsxs("span", { className: "ic-segment", children: [s.unit && s.unitPos === 'prefix' && _jsx("span", { className: "ic-unit", children: s.unit }), _jsx("input", { maxLength: 40, placeholder: s.placeholder, style: s.width ? { width: s.width } : undefined, value: line.seg?.[s.key] ?? '', onChange: (e) => onSegment(s.key, e.target.value) }), s.unit && s.unitPos !== 'prefix' && _jsx("span", { className: "ic-unit", children: s.unit })] }, s.key))) }));
    }
    if (line.input === 'textarea') {
        return _jsx("textarea", { className: "ic-textarea", rows: 3, maxLength: 200, placeholder: infoCardPlaceholders[line.id], value: line.text, onChange: (e) => onText(e.target.value) });
    }
    if (line.input === 'datetime' || line.id === 'time') {
        return (_jsx(TypedField, { className: "ic-datetime", placeholder: "YYYY-MM-DD HH:MM", value: toDateTimeInput(line.text).replace('T', ' '), parse: parseTypedDateTime, onChange: (v) => onText(fromDateTimeInput(v)) }));
    }
    return _jsx("input", { className: "ic-input", maxLength: 60, placeholder: infoCardPlaceholders[line.id], value: line.text, onChange: (e) => onText(e.target.value) });
}
