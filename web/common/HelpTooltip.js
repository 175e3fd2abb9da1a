import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { tooltipCentre } from './placement';
import './common.css';
/** Half the tooltip's widest (its max-width is twice this). */
const TOOLTIP_HALF = 130;
const OVERLAY_ID = 'vq-help-tooltip-layer';
const OVERLAY_STYLE = 'position: absolute; inset: 0; z-index: 9999; pointer-events: none; overflow: visible;';
/** One overlay for every tooltip, created on first use and kept for the page's life. */
export function tooltipOverlay() {
    let el = document.getElementById(OVERLAY_ID);
    if (!el) {
        el = document.createElement('div');
        el.id = OVERLAY_ID;
        el.setAttribute('style', OVERLAY_STYLE);
        document.body.appendChild(el);
    }
    return el;
}
export function HelpTooltip({ title, arrowOffset = 0, children }) {
    const [pos, setPos] = useState(null);
    // Near the window's right edge the bubble moves left (its arrow still at
    // the icon) instead of being squeezed against the edge.
    const show = (el) => {
        const box = el.getBoundingClientRect();
        const icon = box.left + box.width / 2;
        const { centre } = tooltipCentre(icon - arrowOffset, TOOLTIP_HALF, window.innerWidth);
        setPos({ top: box.bottom + 6, left: centre, arrow: icon - centre });
    };
    return (_jsxs("span", { className: "help-icon", "aria-label": "\u5E2E\u52A9\u63D0\u793A", role: "img", onMouseEnter: (e) => show(e.currentTarget), onMouseLeave: () => setPos(null), children: [_jsxs("svg", { width: "12", height: "12", viewBox: "0 0 16 16", "aria-hidden": "true", children: [_jsx("circle", { cx: "8", cy: "8", r: "7", fill: "none", stroke: "currentColor", strokeWidth: "1.4" }), _jsx("path", { d: "M6.1 6.2a2 2 0 1 1 2.7 1.9c-.5.2-.8.6-.8 1.1v.5", fill: "none", stroke: "currentColor", strokeWidth: "1.4", strokeLinecap: "round" }), _jsx("circle", { cx: "8", cy: "11.7", r: ".9", fill: "currentColor" })] }), pos &&
                createPortal(_jsxs("div", { className: "help-tooltip help-tooltip-visible", style: { position: 'fixed', top: pos.top, left: pos.left, ['--arrow-offset']: `${pos.arrow}px` }, children: [_jsx("p", { className: "tooltip-title", children: title }), children] }), tooltipOverlay())] }));
}
