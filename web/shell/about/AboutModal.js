import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
/** Sends a click on a link to `open` and keeps the web view where it is. */
export function interceptLinkClick(e, open) {
    const anchor = e.target?.closest?.('a[href]');
    if (!anchor)
        return;
    e.preventDefault();
    const href = anchor.href;
    if (open && /^(https?:|mailto:)/i.test(href))
        open(href);
}
export function AboutModal({ title, onClose, className, closeLabel, onExternalLink, children }) {
    return (_jsx("div", { className: "about-modal-overlay", onClick: onClose, children: _jsxs("div", { className: className ? `about-modal ${className}` : 'about-modal', role: "dialog", "aria-modal": "true", onClick: (e) => {
                e.stopPropagation();
                interceptLinkClick(e, onExternalLink);
            }, children: [_jsxs("div", { className: "about-modal-header", children: [_jsx("h2", { children: title }), _jsx("button", { type: "button", className: "close-button", "aria-label": closeLabel ?? '关闭', title: closeLabel ?? '关闭', onClick: onClose, children: "\u00D7" })] }), _jsx("div", { className: "about-modal-content", children: children })] }) }));
}
