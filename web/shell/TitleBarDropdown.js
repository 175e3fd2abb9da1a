import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { Icon } from './icons';
/** The panel's top-left corner sits 4 px under the trigger's bottom-left corner. */
export const PANEL_GAP_PX = 4;
export function TitleBarDropdown({ label, active = false, panel, minWidth = 64, panelWidth }) {
    const [pos, setPos] = useState(null);
    const triggerRef = useRef(null);
    const panelRef = useRef(null);
    const open = pos !== null;
    const close = () => setPos(null);
    useEffect(() => {
        if (!open)
            return undefined;
        const onDown = (e) => {
            const t = e.target;
            if (t && (triggerRef.current?.contains(t) || panelRef.current?.contains(t)))
                return;
            setPos(null);
        };
        const onKey = (e) => {
            if (e.key === 'Escape')
                setPos(null);
        };
        document.addEventListener('mousedown', onDown);
        document.addEventListener('keydown', onKey);
        return () => {
            document.removeEventListener('mousedown', onDown);
            document.removeEventListener('keydown', onKey);
        };
    }, [open]);
    const toggle = () => {
        if (open) {
            setPos(null);
            return;
        }
        const box = triggerRef.current?.getBoundingClientRect();
        if (!box)
            return;
        setPos({ left: box.left, top: box.bottom + PANEL_GAP_PX });
    };
    let cls = 'tb-dd-trigger';
    if (open)
        cls += ' tb-dd-trigger--open';
    if (active)
        cls += ' tb-dd-trigger--active';
    return (_jsxs(_Fragment, { children: [_jsxs("button", { ref: triggerRef, type: "button", className: cls, "aria-haspopup": "menu", "aria-expanded": open, onClick: toggle, children: [_jsx("span", { className: "tb-dd-label", children: label }), _jsx(Icon, { name: "chevronDown", size: 10, strokeWidth: 2.4, className: "tb-dd-chevron" })] }), pos &&
                createPortal(_jsx("div", { ref: panelRef, className: "tb-dd-panel tb-dd-panel--portal", role: "menu", style: { position: 'fixed', left: pos.left, top: pos.top, minWidth, ...(panelWidth ? { width: panelWidth } : {}) }, children: panel(close) }), document.body)] }));
}
