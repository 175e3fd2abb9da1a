import { jsx as _jsx } from "react/jsx-runtime";
// The text area over a text being edited: unrotated, styled like the text, growing with what is typed.
import { effectiveStrokeColor } from '../model';
import { editorBox } from '../tools/textEdit';
export function TextEditor({ el, value, view, measure, onChange, onCommit, onCancel }) {
    const box = editorBox(el, value, view, measure);
    const z = view.zoom;
    const stroke = effectiveStrokeColor(el);
    const vertical = el.direction === 'vertical';
    return (_jsx("textarea", { className: "fc-text-editor", autoFocus: true, "aria-label": "\u7F16\u8F91\u6587\u5B57", value: value, onPointerDown: (e) => e.stopPropagation(), onChange: (e) => onChange(e.target.value), onBlur: onCommit, onKeyDown: (e) => {
            if (e.key === 'Enter' && !e.shiftKey) {
                e.preventDefault();
                onCommit();
            }
            else if (e.key === 'Escape') {
                e.preventDefault();
                onCancel();
            }
        }, style: {
            left: box.left,
            top: box.top,
            width: box.width,
            height: box.height,
            fontSize: el.fontSize * z,
            fontFamily: el.fontFamily,
            color: el.color,
            fontWeight: el.bold ? 'bold' : 'normal',
            fontStyle: el.italic ? 'italic' : 'normal',
            textDecoration: [el.underline ? 'underline' : '', el.strikethrough ? 'line-through' : ''].filter(Boolean).join(' ') || 'none',
            writingMode: vertical ? 'vertical-lr' : 'horizontal-tb',
            textOrientation: vertical ? 'upright' : undefined,
            textAlign: el.align,
            background: el.bgColor === 'transparent' ? 'transparent' : el.bgColor,
            borderRadius: el.borderRadius * z,
            border: stroke && el.strokeWidth > 0 ? `${el.strokeWidth * z}px solid ${stroke}` : 'none',
            padding: '2px 4px',
            lineHeight: 1.3,
        } }));
}
