import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The run's bar and its texts over the picture.
import { barFraction, batchMetaLine, batchRemainingText, progressLabel, singleMeta } from '../model';
export function EraseProgress({ view, modelName }) {
    if (!view.running)
        return null;
    const { batch } = view;
    const many = !!batch && batch.total > 1;
    const single = singleMeta(view.progress, view.modelRunning, view.remaining);
    const striped = !many && view.modelRunning && view.progress >= 20 && view.progress < 92;
    return (_jsxs("div", { className: "aipage-progress", role: "status", children: [_jsx("div", { className: "aipage-progress-label", children: progressLabel(batch, modelName) }), _jsxs("div", { className: "aipage-bar", children: [_jsx("div", { className: "aipage-bar-fill", style: { width: `${Math.round(100 * barFraction(batch, view.progress))}%` } }), striped ? _jsx("div", { className: "aipage-bar-stripe" }) : null] }), _jsx("div", { className: "aipage-progress-meta", children: many && batch ? (_jsxs(_Fragment, { children: [_jsx("span", { children: batchMetaLine(batch) }), _jsx("span", { children: batchRemainingText(batch, view.remaining) })] })) : (_jsxs(_Fragment, { children: [_jsx("span", { children: single.percent }), _jsx("span", { children: single.text })] })) })] }));
}
