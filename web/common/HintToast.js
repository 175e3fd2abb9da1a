import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import './common.css';
export const TOAST_MARGIN = 8;
/** Keeps a toast of width `width` fully inside the window, 8 px from each edge. */
export function clampToastCentre(centre, width, windowWidth) {
    const lo = TOAST_MARGIN + width / 2;
    const hi = windowWidth - TOAST_MARGIN - width / 2;
    if (lo > hi)
        return windowWidth / 2;
    return Math.min(hi, Math.max(lo, centre));
}
export function HintToast({ hint, left, top }) {
    if (!hint)
        return null;
    // A new id mounts a new toast, which restarts its entry animation.
    return createPortal(_jsx(ToastBody, { hint: hint, left: left, top: top }, hint.id), document.body);
}
function ToastBody({ hint, left, top }) {
    const ref = useRef(null);
    const wanted = typeof left === 'number' && Number.isFinite(left) ? left : window.innerWidth / 2;
    const [centre, setCentre] = useState(wanted);
    useLayoutEffect(() => {
        const width = ref.current?.getBoundingClientRect().width ?? 0;
        setCentre(clampToastCentre(wanted, width, window.innerWidth));
    }, [wanted, hint.id]);
    return (_jsxs("div", { ref: ref, className: "hint-toast", role: "status", "aria-live": "polite", style: { left: centre, ...(typeof top === 'number' && Number.isFinite(top) ? { top } : {}) }, children: [_jsx("span", { className: "hint-toast-text", children: hint.text }), hint.action ? (_jsx("button", { type: "button", className: "hint-toast-action", onClick: hint.action.onClick, children: hint.action.label })) : null] }));
}
