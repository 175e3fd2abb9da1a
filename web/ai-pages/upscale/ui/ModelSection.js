import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// "放大方式": interpolation cards or model cards, the download banner and
// the download confirmation.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { getModelDir } from '../../../ai';
import { SegToggle } from '../../../common';
import { path } from '../../../framework';
import { formatBytes } from '../model';
const MODES = [
    { value: 'interp', label: '插值（更快）' },
    { value: 'ai', label: 'AI 模型（更好）' },
];
const METHODS = [
    { method: 'high-quality', name: '平滑插值', algo: '双三次算法', use: '适合照片' },
    { method: 'lanczos3', name: '保真插值', algo: 'Lanczos 算法', use: '适合线稿/像素图' },
];
export function ModelSection({ ai, method, models, installed, chosen, download, onMode, onMethod, onModel }) {
    return (_jsxs("section", { className: "upscale-section", children: [_jsx("h4", { className: "upscale-section-title", children: "\u653E\u5927\u65B9\u5F0F" }), _jsx(SegToggle, { value: ai ? 'ai' : 'interp', options: MODES, onChange: (v) => onMode(v === 'ai') }), !ai ? (_jsx("div", { className: "upscale-cards", children: METHODS.map((m) => (_jsxs("button", { type: "button", className: `upscale-card${method === m.method ? ' is-active' : ''}`, "aria-pressed": method === m.method, onClick: () => onMethod(m.method), children: [_jsx("span", { className: "upscale-card-name", children: m.name }), _jsx("span", { className: "upscale-card-sub", children: m.algo }), _jsx("span", { className: "upscale-card-sub", children: m.use })] }, m.method))) })) : (_jsxs("div", { className: "upscale-cards is-models", children: [download ? (_jsxs("div", { className: "upscale-download", role: "status", children: [_jsxs("div", { children: ["\u6B63\u5728\u4E0B\u8F7D ", download.model.name] }), _jsx("div", { className: "upscale-bar", children: _jsx("div", { className: "upscale-bar-fill", style: { width: `${download.total > 0 ? Math.min(100, (download.received / download.total) * 100) : 0}%` } }) }), _jsxs("div", { className: "upscale-card-sub", children: [formatBytes(download.received), " / ", formatBytes(download.total)] })] })) : null, models.map((m) => (_jsxs("button", { type: "button", className: `upscale-card is-model${chosen === m.id ? ' is-active' : ''}`, "data-model": m.id, "aria-pressed": chosen === m.id, onClick: () => onModel(m), children: [_jsxs("span", { className: "upscale-card-head", children: [_jsx("span", { className: "upscale-card-icon", "aria-hidden": "true", children: m.category === 'anime' ? '🎨' : '📷' }), _jsx("span", { className: "upscale-card-name", children: m.name }), _jsx("span", { className: `upscale-badge${installed[m.id] ? ' is-installed' : ''}`, children: installed[m.id] ? '✓ 已安装' : `↓ ${formatBytes(m.sizeBytes)}` })] }), _jsx("span", { className: "upscale-card-sub", children: m.description }), chosen === m.id ? _jsx("span", { className: "upscale-card-chosen", children: "\u25CF \u5DF2\u9009\u4E2D" }) : null] }, m.id)))] }))] }));
}
/** The models folder as the user knows it: the home folder written as "~". */
function useModelFolder() {
    const [folder, setFolder] = useState('');
    useEffect(() => {
        let alive = true;
        Promise.all([getModelDir(), path.homeDir().catch(() => '')]).then(([dir, home]) => {
            const h = typeof home === 'string' ? home.replace(/\/+$/, '') : '';
            if (alive)
                setFolder(h && (dir === h || dir.startsWith(`${h}/`)) ? `~${dir.slice(h.length)}` : dir);
        }, () => undefined);
        return () => {
            alive = false;
        };
    }, []);
    return folder;
}
export function DownloadConfirm({ model, onCancel, onStart }) {
    const folder = useModelFolder();
    return createPortal(_jsx("div", { className: "upscale-modal-mask", onClick: onCancel, children: _jsxs("div", { className: "upscale-modal", role: "dialog", "aria-label": "\u4E0B\u8F7D AI \u6A21\u578B", onClick: (e) => e.stopPropagation(), children: [_jsx("h3", { children: "\u4E0B\u8F7D AI \u6A21\u578B" }), _jsx("div", { className: "upscale-modal-name", children: model.name }), _jsxs("div", { children: ["\u4F53\u79EF\uFF1A", formatBytes(model.sizeBytes)] }), _jsxs("div", { children: ["\u7528\u9014\uFF1A", model.description] }), _jsxs("ul", { className: "upscale-modal-tips", children: [_jsxs("li", { children: ["\u2022 \u6A21\u578B\u5C06\u4E0B\u8F7D\u5230\u672C\u5730 ", folder ? `${folder.replace(/\/+$/, '')}/` : 'models/'] }), _jsx("li", { children: "\u2022 \u4E0B\u8F7D\u540E\u81EA\u52A8\u6821\u9A8C\u5B8C\u6574\u6027\uFF0C\u53EF\u6C38\u4E45\u79BB\u7EBF\u4F7F\u7528" }), _jsx("li", { children: "\u2022 \u4E0D\u4E0B\u8F7D\u65F6\u59CB\u7EC8\u53EF\u7528\u666E\u901A\u63D2\u503C\u6A21\u5F0F" })] }), _jsxs("div", { className: "upscale-modal-buttons", children: [_jsx("button", { type: "button", onClick: onCancel, children: "\u53D6\u6D88\uFF08\u7528\u666E\u901A\u63D2\u503C\uFF09" }), _jsx("button", { type: "button", className: "is-primary", onClick: onStart, children: "\u5F00\u59CB\u4E0B\u8F7D" })] })] }) }), document.body);
}
