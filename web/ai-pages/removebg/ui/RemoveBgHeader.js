import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
import { formatBytes } from '../model';
function Pill({ entry, status, fraction, onDownload }) {
    if (status === 'ready')
        return (_jsxs("span", { className: "aipage-pill ok", title: "\u62A0\u56FE\u6A21\u578B\u5DF2\u5C31\u7EEA\uFF0C\u79BB\u7EBF\u53EF\u7528", children: [entry?.name || '抠图模型', " \u5DF2\u5B89\u88C5"] }));
    if (status === 'downloading')
        return (_jsx("span", { className: "aipage-pill busy", title: "\u6B63\u5728\u4E0B\u8F7D\u6A21\u578B\uFF0C\u8BF7\u52FF\u5173\u95ED\u9875\u9762", children: ` 下载中 ${Math.round(fraction * 100)}%` }));
    const size = formatBytes(entry?.sizeBytes ?? 0);
    const label = status === 'checking' ? '检测中…' : status === 'error' ? '模型不可用，点击重试' : `下载模型 ${size}`;
    const title = status === 'checking' ? '正在检测模型安装状态' : status === 'error' ? '模型不可用，点击重试下载' : `点击下载抠图模型（${size}）`;
    return (_jsx("button", { type: "button", className: "aipage-pill download", disabled: status === 'checking' || !entry, title: title, onClick: onDownload, children: label }));
}
export function RemoveBgHeader(p) {
    const canRun = p.hasImage && !p.running && !p.hasResult && (p.status === 'ready' || p.status === 'needDownload' || p.status === 'error');
    const title = !p.hasImage ? '请先从下方图片库选择一张图片' : p.status === 'downloading' ? '模型正在下载…' : p.hasResult ? '已有抠图结果；点「清除结果」后可重新抠图' : undefined;
    const label = p.running ? '抠图中...' : p.status === 'downloading' ? '模型准备中…' : '一键抠图';
    return (_jsxs("div", { className: "aipage-header", children: [_jsx("h2", { children: "AI \u667A\u80FD\u62A0\u56FE" }), _jsx(Pill, { entry: p.entry, status: p.status, fraction: p.fraction, onDownload: p.onDownload }), _jsx("span", { className: "aipage-header-gap" }), _jsx("button", { type: "button", disabled: !p.hasResult || p.running, title: p.hasResult ? '清空选区、清除结果、参数恢复默认' : '还没有抠图结果可清除', onClick: p.onClear, children: "\u6E05\u9664\u7ED3\u679C" }), _jsxs("button", { type: "button", className: "primary aipage-run", disabled: !canRun, title: title, onClick: p.onRun, children: [p.running ? _jsx("span", { className: "aipage-spinner" }) : null, label] })] }));
}
