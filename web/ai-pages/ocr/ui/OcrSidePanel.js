import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The side panel: progress, errors, find and replace, the editor, the
// tabs between recognised images and the status bar.
import { useEffect, useMemo, useRef, useState } from 'react';
import { stepRemainingClock, idleRemainingClock, formatRemaining, matchAfterReplace } from '../editing';
import { findOcrMatches, LOW_CONFIDENCE } from '../lineHtml';
import { useOcrContext } from '../OcrProvider';
import { OcrTextEditor } from './OcrTextEditor';
function progressText(p) {
    if (p.stage === 'detect')
        return '正在检测文字位置…';
    if (p.stage === 'done')
        return '识别完成';
    return `正在识别第 ${p.done}/${p.total} 行${p.currentText ? `：${p.currentText}` : ''}`;
}
export function OcrSidePanel({ toast, onSelectLine }) {
    const ctx = useOcrContext();
    const { currentImage, results, workLines, lineSrc, running, progress, error } = ctx;
    const id = currentImage?.id ?? null;
    const result = id ? (results[id] ?? null) : null;
    const lines = useMemo(() => (id ? (workLines[id] ?? []) : []), [id, workLines]);
    const src = id ? (lineSrc[id] ?? []) : [];
    const [clock, setClock] = useState(idleRemainingClock);
    useEffect(() => setClock((c) => stepRemainingClock(c, progress, performance.now())), [progress]);
    const [findOpen, setFindOpen] = useState(false);
    const [find, setFind] = useState('');
    const [replacement, setReplacement] = useState('');
    const [current, setCurrent] = useState(null);
    const matches = useMemo(() => (findOpen && find ? findOcrMatches(lines, find) : []), [findOpen, find, lines]);
    const shownCurrent = findOpen && find && matches.length > 0 ? (current !== null && current < matches.length ? current : 0) : null;
    const findInput = useRef(null);
    const closeFind = () => {
        setFindOpen(false);
        setFind('');
        setReplacement('');
        setCurrent(null);
    };
    const next = () => {
        if (matches.length === 0)
            return toast('未找到匹配');
        const n = shownCurrent === null ? 0 : (shownCurrent + 1) % matches.length;
        setCurrent(n);
        onSelectLine(matches[n].line);
    };
    const replaceOne = () => {
        if (!id || shownCurrent === null)
            return;
        const m = matches[shownCurrent];
        if (!ctx.replaceInLine(id, m.line, find, replacement, m.start))
            return;
        const after = [...lines];
        after[m.line] = after[m.line].slice(0, m.start) + replacement + after[m.line].slice(m.start + find.length);
        setCurrent(matchAfterReplace(after, find, m.line, m.start, replacement));
    };
    const replaceAll = () => {
        if (!id)
            return;
        const n = ctx.replaceAllMatches(id, find, replacement);
        toast(n > 0 ? `已替换 ${n} 处` : '未找到匹配');
        setCurrent(null);
    };
    const copyAll = () => {
        const text = lines.filter((l) => l.trim() !== '').join('\n');
        navigator.clipboard.writeText(text).then(() => toast('已复制全部'), () => toast('复制失败（浏览器限制了剪贴板）'));
    };
    const recognised = ctx.images.filter((img) => (results[img.id]?.lines.length ?? 0) > 0 || (workLines[img.id]?.length ?? 0) > 0);
    const tabIndex = recognised.findIndex((img) => img.id === id);
    const nonBlank = lines.filter((l) => l.trim() !== '');
    const chars = nonBlank.reduce((n, l) => n + Array.from(l).length, 0);
    const low = result ? result.lines.filter((l) => l.score < 0.9).length : 0;
    const edited = result ? lines.filter((l, i) => result.lines[src[i]] !== undefined && result.lines[src[i]].text !== l).length : 0;
    const lowChars = result ? result.lines.reduce((n, l) => n + l.chars.filter((c) => c.c < LOW_CONFIDENCE).length, 0) : 0;
    return (_jsxs("aside", { className: "ocr-side", children: [_jsx("div", { className: "ocr-progress", children: running && progress ? (_jsxs(_Fragment, { children: [_jsxs("div", { className: "ocr-progress-row", children: [_jsx("span", { className: "ocr-spinner", "aria-hidden": true }), _jsxs("span", { className: "ocr-progress-text", children: [progressText(progress), formatRemaining(clock.remainingMs)] }), _jsx("button", { type: "button", className: "ocr-cancel", title: "\u53D6\u6D88\u8BC6\u522B", onClick: ctx.cancelRecognize, children: "\u53D6\u6D88" })] }), _jsx("div", { className: `ocr-bar${progress.stage === 'detect' || progress.total === 0 ? ' ocr-bar--busy' : ''}`, children: _jsx("div", { className: "ocr-bar-fill", style: progress.total > 0 ? { width: `${Math.round((progress.done / progress.total) * 100)}%` } : undefined }) })] })) : (_jsx("div", { className: "ocr-progress-text", children: result ? `识别完成 · ${result.lines.length} 行` : '点「开始识别」提取这张图里的文字' })) }), error && (_jsxs("div", { className: "ocr-error", role: "alert", children: [_jsx("span", { children: error }), _jsx("button", { type: "button", title: "\u5173\u95ED", onClick: ctx.clearError, children: "\u2715" })] })), currentImage && (_jsxs(_Fragment, { children: [findOpen ? (_jsxs("div", { className: "ocr-find", onKeyDown: (e) => e.key === 'Escape' && closeFind(), children: [_jsxs("div", { className: "ocr-find-row", children: [_jsx("input", { ref: findInput, className: "ocr-find-input", placeholder: "\u67E5\u627E", value: find, onChange: (e) => setFind(e.target.value), onKeyDown: (e) => e.key === 'Enter' && next() }), _jsx("span", { className: "ocr-find-count", children: find ? (matches.length > 0 ? `${matches.length} 处${shownCurrent !== null ? ` · ${shownCurrent + 1}` : ''}` : '无匹配') : '' }), _jsx("button", { type: "button", onClick: next, children: "\u2193 \u4E0B\u4E00\u4E2A" }), _jsx("button", { type: "button", title: "\u5173\u95ED (Esc)", onClick: closeFind, children: "\u2715" })] }), _jsxs("div", { className: "ocr-find-row", children: [_jsx("input", { className: "ocr-replace-input", placeholder: "\u66FF\u6362\u4E3A", value: replacement, onChange: (e) => setReplacement(e.target.value) }), _jsx("button", { type: "button", disabled: shownCurrent === null, onClick: replaceOne, children: "\u66FF\u6362" }), _jsx("button", { type: "button", disabled: !find, onClick: replaceAll, children: "\u5168\u90E8\u66FF\u6362" })] })] })) : (_jsxs("div", { className: "ocr-find-closed", children: [_jsx("button", { type: "button", onClick: () => setFindOpen(true), children: ' 查找替换' }), _jsx("button", { type: "button", className: "ocr-copy-all", onClick: copyAll, children: ' 复制全部' })] })), _jsx(OcrTextEditor, { lines: lines, result: result, find: findOpen ? find : '', matches: matches, currentMatch: shownCurrent, onChange: (l) => id && ctx.updateAllLines(id, l) }, id)] })), recognised.length >= 2 && (_jsxs("div", { className: "ocr-tabs", onWheel: (e) => recognised.length > 0 && ctx.switchImage(recognised[Math.max(0, Math.min(recognised.length - 1, tabIndex + (e.deltaY > 0 ? 1 : -1)))].id), children: [_jsx("button", { type: "button", title: "\u4E0A\u4E00\u5F20", disabled: tabIndex <= 0, onClick: () => ctx.switchImage(recognised[Math.max(0, tabIndex - 1)].id), children: "\u2039" }), recognised.map((img, i) => (_jsx("button", { type: "button", title: img.name, className: img.id === id ? 'active' : '', onClick: () => ctx.switchImage(img.id), children: i + 1 }, img.id))), _jsx("button", { type: "button", title: "\u4E0B\u4E00\u5F20", disabled: tabIndex >= recognised.length - 1, onClick: () => ctx.switchImage(recognised[Math.min(recognised.length - 1, tabIndex + 1)].id), children: "\u203A" })] })), _jsxs("div", { className: "ocr-status", children: [_jsxs("span", { children: [recognised.length, " \u5F20\u5DF2\u8BC6\u522B"] }), _jsxs("span", { children: [chars, " \u5B57"] }), result && _jsxs("span", { title: `${lowChars} 个字符置信度低于 80%`, children: [low, " \u5904\u4F4E\u7F6E\u4FE1\u5EA6"] }), result && _jsxs("span", { className: "ocr-status-edited", children: ["\u00B7 ", edited, " \u5904\u4EBA\u5DE5\u4FEE\u6539"] })] })] }));
}
