import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
import { formatSize } from '../model';
function ModelPill({ usable, offered, download, onDownload }) {
    if (usable)
        return (_jsxs("span", { className: "aipage-pill ok", title: "\u6D88\u9664\u6A21\u578B\u5DF2\u5C31\u7EEA\uFF0C\u79BB\u7EBF\u53EF\u7528", children: [usable.name, " \u5DF2\u5B89\u88C5"] }));
    if (download) {
        const pct = download.total ? `${Math.round((100 * download.received) / download.total)}%` : '…';
        return (_jsxs("span", { className: "aipage-pill busy", title: "\u6B63\u5728\u4E0B\u8F7D\u6A21\u578B\uFF0C\u8BF7\u52FF\u5173\u95ED\u9875\u9762", children: ["\u4E0B\u8F7D\u4E2D ", pct] }));
    }
    if (!offered)
        return null;
    const size = formatSize(offered.sizeBytes);
    return (_jsxs("button", { type: "button", className: "aipage-pill download", title: `点击下载消除模型（${size}）`, onClick: onDownload, children: ["\u4E0B\u8F7D\u6A21\u578B ", size] }));
}
export function EraseHeader(p) {
    const label = p.running ? '处理中...' : !p.usable && p.download ? '模型准备中…' : p.hasResult ? '再次处理' : '开始消除';
    const title = !p.usable
        ? p.download
            ? '模型正在下载，完成后即可消除'
            : '模型未安装——点页头「下载模型」先下载'
        : !p.hasMask
            ? '请先用画笔涂抹或矩形框选要消除的区域'
            : undefined;
    return (_jsxs("div", { className: "aipage-header", children: [_jsx("h2", { children: "AI \u667A\u80FD\u6D88\u9664" }), _jsx(ModelPill, { usable: p.usable, offered: p.offered, download: p.download, onDownload: p.onDownload }), _jsx("span", { className: "aipage-header-gap" }), _jsx("button", { type: "button", disabled: !p.hasResult || p.running, title: p.hasResult ? '清空选区、清除结果、参数恢复默认' : '还没有消除结果可清除', onClick: p.onClearResult, children: "\u6E05\u9664\u7ED3\u679C" }), _jsxs("button", { type: "button", className: "primary aipage-run", disabled: !p.usable || !p.hasMask || !p.hasSource || p.running, title: title, onClick: p.onRun, children: [p.running ? _jsx("span", { className: "aipage-spinner" }) : null, label] })] }));
}
