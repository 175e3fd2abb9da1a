import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The export dialog: margin, background and width on the left with the
// shared export settings, a 320 × 320 preview on the right.
import { useEffect, useMemo, useRef, useState } from 'react';
import { ExportSettingsPanel } from '../../library';
import { FillPicker } from '../../watermark/ui/index';
import { clampMargin, MARGIN_MAX } from '../exportExtra';
import { boardBounds, boardPlan } from '../export/exportFlow';
import { CAPPED_NOTE, maxOutputWidth, readWidthField } from '../export/plan';
import { renderFreeCanvas } from '../render/renderFreeCanvas';
const PREVIEW = 320;
export function FreeCanvasExportDialog(props) {
    const { board, pictures, settings, extra, onExtraChange, busy, message } = props;
    const [width, setWidth] = useState(null);
    const [widthText, setWidthText] = useState('');
    const [marginText, setMarginText] = useState(String(extra.marginPercent));
    const lastSolid = useRef(extra.bg.kind === 'solid' ? extra.bg.color : '#ffffff');
    if (extra.bg.kind === 'solid')
        lastSolid.current = extra.bg.color;
    const view = useMemo(() => ({ ...board, extra }), [board, extra]);
    const bounds = useMemo(() => boardBounds(view), [view]);
    const plan = useMemo(() => boardPlan(view, width, settings.format), [view, width, settings.format]);
    const natural = useMemo(() => boardPlan(view, null, settings.format), [view, settings.format]);
    const maxWidth = useMemo(() => maxOutputWidth(bounds, extra.marginPercent, settings.format), [bounds, extra.marginPercent, settings.format]);
    // A width typed for PNG can be past the JPEG limit: it follows the format.
    useEffect(() => {
        if (width !== null && width > maxWidth)
            setWidth(maxWidth);
    }, [width, maxWidth]);
    useEffect(() => setMarginText(String(extra.marginPercent)), [extra.marginPercent]);
    // JPG has no transparency: a transparent board is not written as one.
    const { onSettingsChange } = props;
    useEffect(() => {
        if (extra.bg.kind === 'transparent' && settings.format === 'jpg')
            onSettingsChange({ format: 'png' });
    }, [extra.bg.kind, settings.format, onSettingsChange]);
    const canvasRef = useRef(null);
    const [loads, setLoads] = useState(0);
    useEffect(() => pictures.addLoadListener(() => setLoads((n) => n + 1)), [pictures]);
    useEffect(() => {
        const canvas = canvasRef.current;
        const ctx = canvas?.getContext('2d');
        if (!canvas || !ctx)
            return;
        const g = plan.geometry;
        const t = Math.min(1, PREVIEW / plan.width, PREVIEW / plan.height);
        canvas.width = Math.max(1, Math.round(plan.width * t));
        canvas.height = Math.max(1, Math.round(plan.height * t));
        renderFreeCanvas(ctx, board.doc, {
            scale: t * g.scale,
            ox: g.x,
            oy: g.y,
            vpW: canvas.width,
            vpH: canvas.height,
            imgCache: pictures,
            text: board.text,
            uiDiv: 1,
            labelFollowCurve: board.labelFollowCurve,
            smartConnect: board.smartConnect,
            bg: extra.bg,
        });
    }, [plan, board, pictures, extra.bg, loads]);
    const applyWidth = () => {
        const next = readWidthField(widthText, maxWidth);
        setWidth(next);
        setWidthText(next === null ? '' : String(next));
    };
    const setMargin = (v) => onExtraChange({ ...extra, marginPercent: clampMargin(v) });
    const images = board.doc.elements.filter((e) => e.kind === 'image').length;
    const transparent = extra.bg.kind === 'transparent';
    return (_jsx("div", { className: "freecanvas-export-backdrop", onMouseDown: (e) => {
            if (e.target === e.currentTarget)
                props.onCancel();
        }, children: _jsxs("div", { className: "freecanvas-export-dialog", role: "dialog", "aria-modal": "true", "aria-label": "\u5BFC\u51FA\u753B\u5E03", children: [_jsxs("div", { className: "freecanvas-export-head", children: [_jsx("span", { children: "\u5BFC\u51FA\u753B\u5E03" }), _jsx("button", { type: "button", className: "freecanvas-export-close", title: "\u5173\u95ED", onClick: props.onCancel, children: "\u00D7" })] }), _jsxs("div", { className: "freecanvas-export-body", children: [_jsxs("div", { className: "freecanvas-export-left", children: [_jsxs("label", { className: "freecanvas-export-row", title: "\u5185\u5BB9\u56DB\u5468\u7559\u767D\uFF0C\u5360\u5185\u5BB9\u5BBD/\u9AD8\u7684\u767E\u5206\u6BD4\uFF08\u5355\u8FB9\uFF09", children: [_jsx("span", { children: "\u8FB9\u8DDD" }), _jsx("input", { type: "range", min: 0, max: MARGIN_MAX, step: 0.5, value: extra.marginPercent, onChange: (e) => setMargin(Number.isFinite(e.target.valueAsNumber) ? e.target.valueAsNumber : 0) }), _jsx("input", { type: "number", className: "freecanvas-export-margin", min: 0, max: MARGIN_MAX, step: 0.5, value: marginText, onChange: (e) => {
                                                setMarginText(e.target.value);
                                                const n = Number(e.target.value);
                                                if (e.target.value.trim() !== '' && Number.isFinite(n))
                                                    onExtraChange({ ...extra, marginPercent: n });
                                            }, onBlur: () => {
                                                setMargin(extra.marginPercent);
                                                setMarginText(String(clampMargin(extra.marginPercent)));
                                            } }), _jsx("span", { children: "%" })] }), _jsxs("div", { className: "freecanvas-export-row", title: "\u753B\u5E03\u5E95\u8272\uFF1B\u900F\u660E = \u5BFC\u51FA PNG \u65F6\u662F\u771F\u900F\u660E\uFF08\u65E0\u5E95\u8272\uFF09", children: [_jsx("span", { children: "\u753B\u5E03\u5E95\u8272" }), _jsx("button", { type: "button", className: transparent ? 'active' : '', onClick: () => onExtraChange({ ...extra, bg: { kind: 'transparent' } }), children: "\u900F\u660E" }), _jsx("button", { type: "button", className: transparent ? '' : 'active', onClick: () => onExtraChange({ ...extra, bg: { kind: 'solid', color: lastSolid.current } }), children: "\u7EAF\u8272" }), extra.bg.kind === 'solid' ? (_jsx(FillPicker, { value: { type: 'solid', color: extra.bg.color }, allowTypes: ['solid'], onChange: (v) => {
                                                if (v.type === 'solid')
                                                    onExtraChange({ ...extra, bg: { kind: 'solid', color: v.color } });
                                            } })) : null] }), _jsxs("label", { className: "freecanvas-export-row", title: "\u7559\u7A7A = \u6309\u5185\u5BB9\u539F\u59CB\u50CF\u7D20\uFF1B\u586B\u4E86\u5219\u6309\u6B64\u5BBD\u5EA6\u7B49\u6BD4\u7F29\u653E", children: [_jsx("span", { children: "\u5BBD\u5EA6\uFF08px\uFF09" }), _jsx("input", { type: "number", className: "freecanvas-export-width", min: 16, max: maxWidth, placeholder: String(natural.width), value: widthText, onChange: (e) => setWidthText(e.target.value), onBlur: applyWidth, onKeyDown: (e) => {
                                                if (e.key === 'Enter')
                                                    applyWidth();
                                            } }), width !== null ? (_jsx("button", { type: "button", title: "\u6062\u590D\u81EA\u52A8\u5C3A\u5BF8", onClick: () => {
                                                setWidth(null);
                                                setWidthText('');
                                            }, children: "\u81EA\u52A8" })) : null] }), _jsx(ExportSettingsPanel, { mode: "inline", title: "\u5BFC\u51FA\u8BBE\u7F6E", value: settings, onChange: props.onSettingsChange, defaultSuffix: "_\u753B\u5E03", noOverwrite: true, hasTransparentBg: transparent, onPickFolder: props.onPickFolder })] }), _jsxs("div", { className: "freecanvas-export-right", children: [_jsxs("div", { className: "freecanvas-export-size", children: ["\u9884\u89C8\uFF08", plan.width, " \u00D7 ", plan.height, " px\uFF09", plan.capped ? _jsx("span", { className: "freecanvas-export-capped", children: CAPPED_NOTE }) : null] }), _jsx("div", { className: "freecanvas-export-preview", children: _jsx("canvas", { ref: canvasRef }) }), _jsxs("div", { className: "freecanvas-export-hint", children: [images, " \u5F20\u56FE\u7247 \u00B7 ", board.doc.connectors.length, " \u6761\u8FDE\u7EBF \u00B7 \u8FB9\u8DDD ", extra.marginPercent, "%\uFF08\u5355\u8FB9\uFF09"] }), busy ? _jsx("div", { className: "freecanvas-export-status", children: "\u6B63\u5728\u5BFC\u51FA\u2026" }) : null, message ? _jsx("div", { className: "freecanvas-export-message", children: message }) : null] })] }), _jsxs("div", { className: "freecanvas-export-foot", children: [_jsx("button", { type: "button", onClick: props.onCancel, children: "\u53D6\u6D88" }), _jsx("button", { type: "button", className: "primary", disabled: busy, onClick: () => props.onConfirm(width), children: "\u5BFC\u51FA" })] })] }) }));
}
