import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { confirmDialog, isNativeShell } from '../../common';
import { CUSTOM_SUFFIX_MAX, EXPORT_FORMATS, RENAME_BASE_MAX, formatOptionLabel, isExportFormat, } from '../exportSettings';
import { imageFormatOf, pathBaseName, shortenPath } from '../paths';
import './library.css';
export const OVERWRITE_CONFIRM_TEXT = '覆盖原图将直接替换原文件，且无法恢复。确定要继续吗？';
export const POPOVER_GAP = 8;
export const POPOVER_MARGIN = 8;
export const POPOVER_WIDTH = 300;
/**
 * Where the popover goes: above the button when it fits 8 px inside the
 * window, else below it (kept 8 px above the window's bottom); its left edge
 * at the button's, kept between 8 px and the window width − 308 px.
 */
export function placeExportPopover(button, popoverHeight, windowWidth, windowHeight) {
    const above = button.top - POPOVER_GAP - popoverHeight;
    const top = above >= POPOVER_MARGIN
        ? above
        : Math.min(button.bottom + POPOVER_GAP, windowHeight - POPOVER_MARGIN - popoverHeight);
    const left = Math.max(POPOVER_MARGIN, Math.min(button.left, windowWidth - POPOVER_WIDTH - POPOVER_MARGIN));
    return { top, left };
}
function lockedFormatOf(forceFormat, naming, originalFormat) {
    if (forceFormat)
        return forceFormat;
    if (naming !== 'overwrite')
        return null;
    const f = imageFormatOf(originalFormat);
    return isExportFormat(f) ? f : 'png';
}
export function ExportSettingsPanel(props) {
    const { value, onChange, defaultSuffix, originalFormat, onPickFolder, noOverwrite = false, title = '导出设置', hasTransparentBg = false, forceFormat, mode = 'popover', formats, extraContent, extraSummary, } = props;
    const native = isNativeShell();
    const overwriteAvailable = native && !noOverwrite;
    const offered = EXPORT_FORMATS.filter((f) => !formats || formats.includes(f));
    const locked = lockedFormatOf(forceFormat, value.naming, originalFormat);
    const effective = locked ?? value.format;
    const showQuality = effective !== 'png' && !forceFormat;
    const isOverwrite = value.naming === 'overwrite';
    // Settings that this panel cannot offer are corrected at once rather than
    // shown as a choice that does nothing.
    useEffect(() => {
        if (!overwriteAvailable && value.naming === 'overwrite')
            onChange({ naming: 'default' });
    }, [overwriteAvailable, value.naming, onChange]);
    const firstOffered = offered[0];
    const formatOffered = offered.includes(value.format);
    useEffect(() => {
        if (!formatOffered && firstOffered)
            onChange({ format: firstOffered });
    }, [formatOffered, firstOffered, onChange]);
    const changeNaming = useCallback(async (next) => {
        if (next === 'overwrite' && value.naming !== 'overwrite') {
            const ok = await confirmDialog(OVERWRITE_CONFIRM_TEXT, { title: '覆盖原图确认', kind: 'warning' });
            if (!ok)
                return;
        }
        onChange({ naming: next });
    }, [value.naming, onChange]);
    const formatTitle = forceFormat
        ? 'EXIF 编辑输出固定为 JPEG（非 JPEG 图片先转码再注入 EXIF）'
        : locked
            ? `覆盖原图时格式锁定为原图格式（${locked.toUpperCase()}）`
            : 'PNG 无损；JPG/WEBP 体积小、有压缩';
    const selectFormats = locked && !offered.includes(locked) ? [...offered, locked] : offered;
    const rows = (_jsxs("div", { className: "export-settings-rows", children: [_jsxs("label", { className: "export-row", children: [_jsx("span", { className: "export-row-label", children: "\u8F93\u51FA\u683C\u5F0F" }), _jsx("select", { className: "export-format-select", value: effective, disabled: locked !== null, title: formatTitle, onChange: (e) => {
                            if (isExportFormat(e.target.value))
                                onChange({ format: e.target.value });
                        }, children: selectFormats.map((f) => {
                            const noAlpha = hasTransparentBg && f === 'jpg';
                            return (_jsx("option", { value: f, disabled: noAlpha, children: formatOptionLabel(f, !!forceFormat) + (noAlpha ? '（不支持透明）' : '') }, f));
                        }) })] }), hasTransparentBg ? (_jsx("div", { className: "export-row-hint", children: "JPG \u4E0D\u652F\u6301\u900F\u660E\uFF0C\u9009\u5B83\u80CC\u666F\u4F1A\u53D8\u6210\u9ED1\u5757\uFF1BPNG / WEBP \u53EF\u6B63\u5E38\u4FDD\u7559\u900F\u660E\u3002" })) : null, showQuality ? (_jsxs("label", { className: "export-row", children: [_jsx("span", { className: "export-row-label", children: "\u8D28\u91CF" }), _jsx("input", { type: "range", min: 1, max: 100, step: 1, value: value.quality, onChange: (e) => {
                            const n = Number.parseInt(e.target.value, 10);
                            onChange({ quality: Math.max(1, Math.min(100, Number.isFinite(n) ? n : 1)) });
                        } }), _jsxs("span", { className: "export-quality-value", children: [value.quality, "%"] })] })) : null, _jsxs("label", { className: "export-row", children: [_jsx("span", { className: "export-row-label", children: "\u547D\u540D\u65B9\u5F0F" }), _jsxs("select", { className: "export-naming-select", value: value.naming, onChange: (e) => void changeNaming(e.target.value), children: [_jsxs("option", { value: "default", children: ["\u52A0\u9ED8\u8BA4\u540E\u7F00\uFF08", defaultSuffix, "\uFF09"] }), _jsx("option", { value: "custom", children: "\u81EA\u5B9A\u4E49\u540E\u7F00" }), _jsx("option", { value: "rename", children: "\u91CD\u547D\u540D" }), overwriteAvailable ? _jsx("option", { value: "overwrite", children: "\u8986\u76D6\u539F\u56FE" }) : null] })] }), value.naming === 'custom' ? (_jsxs("label", { className: "export-row", children: [_jsx("span", { className: "export-row-label", children: "\u540E\u7F00" }), _jsx("input", { type: "text", className: "export-text-input", maxLength: CUSTOM_SUFFIX_MAX, placeholder: "\u5982 _v1", value: value.customSuffix, onChange: (e) => onChange({ customSuffix: e.target.value.slice(0, CUSTOM_SUFFIX_MAX) }) })] })) : null, value.naming === 'rename' ? (_jsxs("label", { className: "export-row", children: [_jsx("span", { className: "export-row-label", children: "\u65B0\u6587\u4EF6\u540D" }), _jsx("input", { type: "text", className: "export-text-input", maxLength: RENAME_BASE_MAX, placeholder: "\u5982 456\uFF08\u6279\u91CF\u81EA\u52A8\u52A0 _01\u3001_02\u2026\uFF09", value: value.renameBase, onChange: (e) => onChange({ renameBase: e.target.value.slice(0, RENAME_BASE_MAX) }) })] })) : null, native && !isOverwrite ? (_jsxs("div", { className: "export-row", children: [_jsx("span", { className: "export-row-label", children: "\u5BFC\u51FA\u4F4D\u7F6E" }), _jsx("button", { type: "button", className: "export-folder-button", title: value.outputFolder || '未选择；导出时将先询问一次', onClick: () => onPickFolder?.(), children: value.outputFolder ? shortenPath(value.outputFolder) : '选择导出位置' })] })) : null, !native ? (_jsx("div", { className: "export-row-hint", children: "\u7F51\u9875\u7248\u5BFC\u51FA\u540E\u4F1A\u5B58\u8FDB\u6D4F\u89C8\u5668\u7684\u4E0B\u8F7D\u76EE\u5F55\uFF0C\u4E0D\u652F\u6301\u6307\u5B9A\u6587\u4EF6\u5939\u6216\u8986\u76D6\u539F\u56FE\u3002" })) : null, isOverwrite ? (_jsx("div", { className: "export-row-warning", children: originalFormat && !isExportFormat(imageFormatOf(originalFormat))
                    ? `原图格式（${originalFormat}）无法直接替换，将在原图所在文件夹另存为 PNG，原文件保留。`
                    : '输出文件沿用原图名，写回原图所在文件夹，直接替换原文件——原文件无法恢复。' })) : null, extraContent] }));
    if (mode === 'inline') {
        return (_jsxs("div", { className: "export-settings-panel export-settings-inline", children: [_jsx("div", { className: "export-settings-title", children: title }), rows] }));
    }
    const chips = [{ text: effective.toUpperCase() }];
    if (showQuality)
        chips.push({ text: `${value.quality}%` });
    if (isOverwrite)
        chips.push({ text: '覆盖原图', warn: true });
    else if (value.naming === 'custom')
        chips.push({ text: value.customSuffix || '空后缀' });
    else if (value.naming === 'rename')
        chips.push({ text: `重命名:${value.renameBase || '（空）'}` });
    else
        chips.push({ text: '默认后缀' });
    if (native && !isOverwrite) {
        chips.push(value.outputFolder ? { text: pathBaseName(value.outputFolder), title: value.outputFolder } : { text: '未选位置' });
    }
    return (_jsx(ExportPopover, { title: title, chips: chips, extraSummary: extraSummary, children: rows }));
}
function nodeText(node) {
    return typeof node === 'string' || typeof node === 'number' ? String(node) : '';
}
function ExportPopover({ title, chips, extraSummary, children, }) {
    const [open, setOpen] = useState(false);
    const buttonRef = useRef(null);
    const popRef = useRef(null);
    const [pos, setPos] = useState(null);
    const place = useCallback(() => {
        const button = buttonRef.current;
        const pop = popRef.current;
        if (!button || !pop)
            return;
        const r = button.getBoundingClientRect();
        const next = placeExportPopover(r, pop.getBoundingClientRect().height, window.innerWidth, window.innerHeight);
        setPos((prev) => (prev && prev.top === next.top && prev.left === next.left ? prev : next));
    }, []);
    useLayoutEffect(() => {
        if (!open) {
            setPos(null);
            return;
        }
        place();
        // Rows come and go with the naming choice; the popover grows upwards from above the button.
        const pop = popRef.current;
        if (!pop || typeof ResizeObserver === 'undefined')
            return;
        const ro = new ResizeObserver(() => place());
        ro.observe(pop);
        return () => ro.disconnect();
    }, [open, place]);
    useEffect(() => {
        if (!open)
            return;
        const onDown = (e) => {
            const t = e.target;
            if (t && (popRef.current?.contains(t) || buttonRef.current?.contains(t)))
                return;
            setOpen(false);
        };
        const onKey = (e) => {
            if (e.key === 'Escape')
                setOpen(false);
        };
        window.addEventListener('scroll', place, true);
        window.addEventListener('resize', place);
        document.addEventListener('mousedown', onDown);
        document.addEventListener('keydown', onKey);
        return () => {
            window.removeEventListener('scroll', place, true);
            window.removeEventListener('resize', place);
            document.removeEventListener('mousedown', onDown);
            document.removeEventListener('keydown', onKey);
        };
    }, [open, place]);
    const summaryTexts = chips.map((c) => c.text);
    const extraText = nodeText(extraSummary);
    if (extraText)
        summaryTexts.push(extraText);
    return (_jsxs("div", { className: "export-settings-popover-host", children: [_jsxs("button", { ref: buttonRef, type: "button", className: `export-settings-toggle${open ? ' open' : ''}`, title: "\u5BFC\u51FA\u8BBE\u7F6E", "aria-expanded": open, onClick: () => setOpen((o) => !o), children: [_jsx("span", { className: "export-settings-title", children: title }), _jsx("span", { className: "export-settings-chevron", "aria-hidden": "true", children: "\u25BE" })] }), _jsxs("div", { className: "export-settings-summary", title: summaryTexts.join(' · '), children: [chips.map((c, i) => (_jsxs("span", { className: "export-summary-item", children: [i > 0 ? _jsx("span", { className: "export-summary-sep", children: "\u00B7" }) : null, _jsx("span", { className: `export-summary-chip${c.warn ? ' warn' : ''}`, title: c.title, children: c.text })] }, i))), extraSummary ? (_jsxs("span", { className: "export-summary-item", children: [_jsx("span", { className: "export-summary-sep", children: "\u00B7" }), _jsx("span", { className: "export-summary-chip", children: extraSummary })] })) : null] }), open
                ? createPortal(_jsxs("div", { ref: popRef, className: "export-settings-popover", role: "dialog", "aria-label": title, style: { position: 'fixed', width: POPOVER_WIDTH, top: pos?.top ?? 0, left: pos?.left ?? 0, visibility: pos ? 'visible' : 'hidden' }, children: [_jsx("div", { className: "export-settings-title", children: title }), children] }), document.body)
                : null] }));
}
