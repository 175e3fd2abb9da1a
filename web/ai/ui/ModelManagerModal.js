import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The one place that shows every model file at once: presence per AI
// function, downloads (its own and those started by the pages), deletion
// and the models folder.
import { useCallback, useEffect, useRef, useState } from 'react';
import { commands } from '../../framework';
import { confirmDialog } from '../../common';
import { deleteModel, downloadModel, getModelDir, isModelDownloaded } from '../modelFiles';
import { subscribeModelStatus } from '../modelStatus';
import { downloadOcrModels } from '../ocrModels';
import { deleteQuestion, groupEntries, groupFilesText, groupRow, modelGroups, sizeText, storageTotals } from '../modelGroups';
import './modelManager.css';
const ICONS = {
    box: _jsx("path", { d: "M3.5 7.5 12 3l8.5 4.5v9L12 21l-8.5-4.5zM3.5 7.5 12 12l8.5-4.5M12 12v9" }),
    close: _jsx("path", { d: "M6 6l12 12M18 6 6 18" }),
    folder: _jsx("path", { d: "M3.5 6.5h6l2 2h9v10h-17z" }),
    download: _jsx("path", { d: "M12 4v11M7 10.5l5 5 5-5M5 19.5h14" }),
    restore: _jsx("path", { d: "M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 9M4.5 4.5V9H9" }),
    delete: _jsx("path", { d: "M5 7h14M10 7V4.5h4V7M7 7l1 13h8l1-13M10.5 10.5v6M13.5 10.5v6" }),
};
function Glyph({ name, size }) {
    return (_jsx("svg", { width: size, height: size, viewBox: "0 0 24 24", fill: "none", stroke: "currentColor", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round", "aria-hidden": "true", children: ICONS[name] }));
}
const BUSY_DELETE = (title) => `del-${title}`;
function useModelPresence(isOpen) {
    const [present, setPresent] = useState({});
    const alive = useRef(true);
    useEffect(() => {
        alive.current = true;
        return () => {
            alive.current = false;
        };
    }, []);
    const check = useCallback(async (ids) => {
        const answers = await Promise.all(ids.map(async (id) => {
            const entry = modelGroups.flatMap(groupEntries).find((e) => e.id === id);
            return [id, entry ? await isModelDownloaded(entry) : false];
        }));
        // A download that ends after the dialog closed is still checked; only a
        // component that is gone takes no state.
        if (alive.current)
            setPresent((p) => ({ ...p, ...Object.fromEntries(answers) }));
    }, []);
    useEffect(() => {
        if (isOpen)
            void check(modelGroups.flatMap((g) => g.ids));
    }, [isOpen, check]);
    return { present, check };
}
export function ModelManagerModal({ isOpen, onClose }) {
    const { present, check } = useModelPresence(isOpen);
    const [statuses, setStatuses] = useState([]);
    const [busy, setBusy] = useState({});
    const [dir, setDir] = useState('');
    useEffect(() => {
        if (!isOpen)
            return;
        let live = true;
        getModelDir().then((d) => live && setDir(d), () => undefined);
        const unsubscribe = subscribeModelStatus(setStatuses);
        const onKey = (e) => {
            if (e.key === 'Escape')
                onClose();
        };
        window.addEventListener('keydown', onKey);
        return () => {
            live = false;
            unsubscribe();
            window.removeEventListener('keydown', onKey);
        };
    }, [isOpen, onClose]);
    const mark = (key, on) => setBusy((b) => ({ ...b, [key]: on }));
    const download = async (group) => {
        mark(group.title, true);
        try {
            let error = null;
            if (group.ocr) {
                const r = await downloadOcrModels();
                if (!r.ok)
                    error = r.error;
            }
            else {
                const entries = group.bundled ? groupEntries(group).slice(0, 1) : groupEntries(group);
                const results = await Promise.all(entries.map((e) => downloadModel(e)));
                const failed = results.find((r) => !r.ok);
                if (failed && !failed.ok)
                    error = failed.error;
            }
            if (error !== null)
                await confirmDialog(`模型下载失败：${error || '未知原因'}`, { title: '模型管理', kind: 'error' });
            await check(group.ids);
        }
        finally {
            mark(group.title, false);
        }
    };
    const remove = async (group) => {
        const have = groupEntries(group).filter((e) => present[e.id]);
        const bytes = have.reduce((s, e) => s + e.sizeBytes, 0);
        if (!(await confirmDialog(deleteQuestion(group, bytes), { title: '模型管理', kind: 'warning' })))
            return;
        mark(BUSY_DELETE(group.title), true);
        try {
            for (const e of have)
                await deleteModel(e);
            await check(group.ids);
        }
        finally {
            mark(BUSY_DELETE(group.title), false);
        }
    };
    const openFolder = () => {
        commands.openModelFolder().catch((err) => console.error('[modelManager] 打开模型文件夹失败:', err));
    };
    if (!isOpen)
        return null;
    const totals = storageTotals(present);
    return (_jsx("div", { className: "mm-overlay", onClick: onClose, children: _jsxs("div", { className: "mm-modal", role: "dialog", "aria-modal": "true", onClick: (e) => e.stopPropagation(), children: [_jsxs("div", { className: "mm-header", children: [_jsxs("div", { className: "mm-title", children: [_jsx(Glyph, { name: "box", size: 18 }), " \u6A21\u578B\u7BA1\u7406"] }), _jsx("button", { type: "button", className: "mm-close", "aria-label": "\u5173\u95ED", onClick: onClose, children: _jsx(Glyph, { name: "close", size: 16 }) })] }), _jsx("div", { className: "mm-sub", children: "AI \u529F\u80FD\u6240\u9700\u7684\u6A21\u578B\u6587\u4EF6\u3002\u672A\u4E0B\u8F7D\u7684\u6A21\u578B\u9700\u624B\u52A8\u70B9\u51FB\u4E0B\u8F7D\uFF0C\u8FD9\u91CC\u53EF\u96C6\u4E2D\u67E5\u770B\u3001\u4E0B\u8F7D\u4E0E\u6E05\u7406\u3002" }), _jsxs("div", { className: "mm-dir-row", children: [_jsxs("button", { type: "button", className: "mm-btn mm-btn--ghost", onClick: openFolder, children: [_jsx(Glyph, { name: "folder", size: 14 }), " \u6253\u5F00\u6A21\u578B\u6587\u4EF6\u5939"] }), _jsx("span", { className: "mm-dir", title: dir || undefined, children: dir || '（目录路径获取中…）' })] }), _jsxs("div", { className: "mm-storage", children: [_jsxs("span", { children: ["\u5DF2\u5360\u7528 ", _jsx("b", { children: sizeText(totals.used) })] }), _jsxs("span", { children: ["\u53EF\u4E0B\u8F7D ", _jsx("b", { children: sizeText(totals.missing) })] })] }), _jsx("div", { className: "mm-list", children: modelGroups.map((group) => (_jsx(GroupView, { group: group, action: groupRow(group, present, statuses, busy[group.title] === true, busy[BUSY_DELETE(group.title)] === true), onDownload: () => void download(group), onDelete: () => void remove(group) }, group.title))) })] }) }));
}
function GroupView({ group, action: row, onDownload, onDelete }) {
    const files = groupFilesText(group);
    return (_jsxs("div", { className: "mm-group", children: [_jsx("div", { className: "mm-group-title", children: group.title }), _jsxs("div", { className: "mm-row", children: [_jsxs("div", { className: "mm-info", children: [_jsx("div", { className: "mm-name", children: group.description }), _jsx("div", { className: "mm-size", title: files.names, children: files.text })] }), _jsxs("div", { className: "mm-action", children: [_jsx("span", { className: `mm-badge mm-badge--${row.badge.modifier}`, children: row.badge.text }), _jsx(ActionView, { action: row.action, onDownload: onDownload, onDelete: onDelete })] })] })] }));
}
function ActionView({ action, onDownload, onDelete }) {
    switch (action.kind) {
        case 'progress':
            return (_jsxs("div", { className: "mm-progress", children: [_jsx("div", { className: "mm-progress-bar", children: _jsx("div", { className: "mm-progress-fill", style: { width: `${action.percent}%` } }) }), _jsxs("span", { className: "mm-progress-text", children: [action.percent, "%"] })] }));
        case 'pending':
            return _jsx("span", { className: "mm-pending", children: "\u4E0B\u8F7D\u4E2D\u2026" });
        case 'none':
            return null;
        case 'restore':
            return (_jsxs("button", { type: "button", className: "mm-btn mm-btn--primary", onClick: onDownload, children: [_jsx(Glyph, { name: "restore", size: 13 }), " \u6062\u590D"] }));
        case 'delete':
            return (_jsxs("button", { type: "button", className: "mm-btn mm-btn--danger", disabled: action.disabled, onClick: onDelete, children: [_jsx(Glyph, { name: "delete", size: 13 }), " \u5220\u9664"] }));
        case 'download':
            return (_jsxs("button", { type: "button", className: "mm-btn mm-btn--primary", disabled: action.disabled, onClick: onDownload, children: [_jsx(Glyph, { name: "download", size: 13 }), " \u4E0B\u8F7D"] }));
    }
}
