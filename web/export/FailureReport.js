import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { failureReportText, reportTitle, TEXT } from './texts';
export function FailureReport({ failures, onClose, now = () => new Date() }) {
    const copy = () => {
        // Clipboard errors are ignored: the list stays on screen.
        navigator.clipboard?.writeText(failureReportText(failures, now())).catch(() => undefined);
    };
    return (_jsx("div", { className: "processing-report-backdrop", role: "presentation", children: _jsxs("div", { className: "processing-report", role: "dialog", "aria-modal": "true", "aria-label": reportTitle(failures.length), children: [_jsxs("div", { className: "processing-report-head", children: [_jsx("h3", { children: reportTitle(failures.length) }), _jsx("button", { type: "button", className: "processing-report-close", "aria-label": "\u5173\u95ED", onClick: onClose, children: "\u00D7" })] }), _jsx("ol", { className: "processing-report-list", children: failures.map((f, i) => (_jsxs("li", { children: [_jsx("span", { className: "processing-report-name", children: f.name }), _jsx("span", { className: "processing-report-reason", children: f.error })] }, `${i}-${f.name}`))) }), _jsx("button", { type: "button", className: "processing-report-copy", onClick: copy, children: TEXT.copyReport })] }) }));
}
