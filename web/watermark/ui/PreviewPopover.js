import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// A button over the preview that opens a pop-over 8 px below itself.
import { useCallback, useEffect, useRef, useState } from 'react';
import { usePopoverPlacement } from '../../common';
import { usePressOutside } from '../../imaging/ui/popover';
export function PreviewPopover({ label, title, align, className, children }) {
    const [open, setOpen] = useState(false);
    const hostRef = useRef(null);
    const buttonRef = useRef(null);
    const popRef = useRef(null);
    const close = useCallback(() => setOpen(false), []);
    usePressOutside(open, [hostRef], close);
    const placed = usePopoverPlacement(open, buttonRef, popRef, align);
    useEffect(() => {
        if (!open)
            return undefined;
        const onKey = (e) => e.key === 'Escape' && setOpen(false);
        document.addEventListener('keydown', onKey);
        return () => document.removeEventListener('keydown', onKey);
    }, [open]);
    return (_jsxs("div", { ref: hostRef, className: `popover-host preview-pop-${align}`, onPointerDown: (e) => e.stopPropagation(), children: [_jsx("button", { ref: buttonRef, type: "button", className: `overlay-btn ${className ?? ''}`, title: title, onClick: () => setOpen((o) => !o), children: label }), open && (_jsx("div", { ref: popRef, className: "wm-popover preview-popover", style: placed, children: children }))] }));
}
