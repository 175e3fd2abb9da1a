import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The correcting editor: a line-number gutter, the highlight layer (marks
// for low confidence, hand edits and find matches) and the text area on top
// of it, scrolled together.
import { useEffect, useMemo, useRef, useState } from 'react';
import { editorTextToLines } from '../editing';
import { renderOcrLineHtml } from '../lineHtml';
export function OcrTextEditor({ lines, result, find, matches, currentMatch, onChange }) {
    const joined = lines.join('\n');
    const [text, setText] = useState(joined);
    const focused = useRef(false);
    const composing = useRef(false);
    const area = useRef(null);
    const layer = useRef(null);
    const gutter = useRef(null);
    // Outside changes (replace, a new result) show at once, but never under the user's cursor.
    useEffect(() => {
        if (!focused.current)
            setText(joined);
    }, [joined]);
    const shownLines = focused.current ? editorTextToLines(text) : lines;
    const html = useMemo(() => shownLines.map((l, i) => `<div class="ocr-hl-line">${renderOcrLineHtml(l, i, result, { find, matches, current: currentMatch }) || '&#8203;'}</div>`).join(''), 
    // Rebuilt only when the lines, the result, the find text or the current match change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [shownLines.join('\n'), result, find, matches, currentMatch]);
    const store = (value) => onChange(editorTextToLines(value));
    const syncScroll = () => {
        const top = area.current?.scrollTop ?? 0;
        const left = area.current?.scrollLeft ?? 0;
        if (layer.current) {
            layer.current.scrollTop = top;
            layer.current.scrollLeft = left;
        }
        if (gutter.current)
            gutter.current.scrollTop = top;
    };
    return (_jsxs("div", { className: "ocr-editor", onKeyDown: (e) => e.stopPropagation(), children: [_jsx("div", { className: "ocr-editor-gutter", ref: gutter, "aria-hidden": true, children: Array.from({ length: Math.max(shownLines.length, 1) }, (_, i) => (_jsx("div", { className: "ocr-editor-num", children: i + 1 }, i))) }), _jsxs("div", { className: "ocr-editor-body", children: [_jsx("div", { className: "ocr-editor-layer", ref: layer, "aria-hidden": true, dangerouslySetInnerHTML: { __html: html } }), _jsx("textarea", { ref: area, className: "ocr-editor-input", spellCheck: false, value: text, onFocus: () => (focused.current = true), onBlur: (e) => {
                            focused.current = false;
                            store(e.currentTarget.value);
                        }, onChange: (e) => {
                            setText(e.currentTarget.value);
                            if (!composing.current)
                                store(e.currentTarget.value);
                        }, onCompositionStart: () => (composing.current = true), onCompositionEnd: (e) => {
                            composing.current = false;
                            store(e.currentTarget.value);
                        }, onScroll: syncScroll })] })] }));
}
