import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The confirmation before a model download. The folder tip names the real
// models folder, with the home folder written as "~".
import { useEffect, useState } from 'react';
import { getModelDir } from '../../../ai';
import { path as hostPath } from '../../../framework';
import './aipages.css';
export function homeShortened(dir, home) {
    if (!home)
        return dir;
    const h = home.replace(/\/+$/, '');
    if (dir === h)
        return '~';
    return dir.startsWith(`${h}/`) ? `~${dir.slice(h.length)}` : dir;
}
/** The models folder as the user knows it, or '' until the host has answered. */
export function useModelDirText() {
    const [text, setText] = useState('');
    useEffect(() => {
        let live = true;
        void (async () => {
            try {
                const dir = await getModelDir();
                let home = null;
                try {
                    home = await hostPath.resolveDirectory('Home');
                }
                catch {
                    home = null;
                }
                if (live)
                    setText(homeShortened(dir, home));
            }
            catch {
                if (live)
                    setText('');
            }
        })();
        return () => {
            live = false;
        };
    }, []);
    return text;
}
/** The frame every AI page's confirmation shares: title, body, tips, "取消" and the start button; a click on the mask cancels. */
export function AiDialog({ title, tips, startLabel, onCancel, onStart, children }) {
    return (_jsx("div", { className: "aipage-dialog-backdrop", onMouseDown: (e) => e.target === e.currentTarget && onCancel(), children: _jsxs("div", { className: "aipage-dialog", role: "dialog", "aria-label": title, children: [_jsx("h3", { children: title }), children, _jsx("ul", { className: "aipage-dialog-tips", children: tips.map((t) => (_jsxs("li", { children: ["\u2022 ", t] }, t))) }), _jsxs("div", { className: "aipage-dialog-buttons", children: [_jsx("button", { type: "button", onClick: onCancel, children: "\u53D6\u6D88" }), _jsx("button", { type: "button", className: "primary", onClick: onStart, children: startLabel })] })] }) }));
}
export function DownloadDialog({ title, name, size, usage, onCancel, onStart, folderFallback = 'models' }) {
    const dir = useModelDirText();
    const tips = [`模型将下载到本地 ${dir || folderFallback}/`, '下载后自动校验完整性，可永久离线使用', '图片全程留在你电脑上，不会上传到任何服务器'];
    return (_jsxs(AiDialog, { title: title, tips: tips, startLabel: "\u5F00\u59CB\u4E0B\u8F7D", onCancel: onCancel, onStart: onStart, children: [_jsx("div", { className: "aipage-dialog-name", children: name }), _jsxs("div", { children: ["\u4F53\u79EF\uFF1A", size] }), _jsxs("div", { children: ["\u7528\u9014\uFF1A", usage] })] }));
}
