import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The question before a batch: a page says what it will do to how many
// images; the dialog asks the same way on every page. A click on the mask
// cancels, as "取消" does.
import { useId } from 'react';
import './common.css';
export function BatchConfirmDialog({ title, intro, details, icon, className, detailsClassName, onCancel, onStart }) {
    const titleId = useId();
    return (_jsx("div", { className: "batch-confirm-mask", onClick: onCancel, children: _jsxs("div", { className: className ? `batch-confirm ${className}` : 'batch-confirm', role: "dialog", "aria-modal": "true", "aria-labelledby": titleId, onClick: (e) => e.stopPropagation(), children: [icon ? (_jsx("div", { className: "batch-confirm-icon", "aria-hidden": "true", children: icon })) : null, _jsx("h3", { id: titleId, className: "batch-confirm-title", children: title }), intro.map((line) => (_jsx("p", { className: "batch-confirm-line", children: line }, line))), _jsx("ul", { className: detailsClassName ? `batch-confirm-details ${detailsClassName}` : 'batch-confirm-details', children: details.map((line, i) => (_jsx("li", { children: line }, i))) }), _jsxs("div", { className: "batch-confirm-buttons", children: [_jsx("button", { type: "button", className: "batch-confirm-btn", onClick: onCancel, children: "\u53D6\u6D88" }), _jsx("button", { type: "button", className: "batch-confirm-btn is-primary", onClick: onStart, children: "\u5F00\u59CB\u6279\u91CF" })] })] }) }));
}
