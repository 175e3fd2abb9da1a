import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The dialog that offers a newer version: its notes, the download with a
// progress bar, and alternative downloads for when the in-app road fails.
import { useState } from 'react';
import { CONTACTS } from './about/contacts';
import { CopyButton } from './about/CopyButton';
import { useSiteUrl } from './about/siteUrl';
import { parseReleaseNotes, TEXT_CANNOT_INSTALL } from './update';
import { Icon } from './icons';
const NOTE_CLASS = {
    version: 'notes-version-title',
    group: 'notes-group-title',
    item: 'notes-item',
    paragraph: 'notes-paragraph',
};
/** The notes as elements; only bold spans are markup, all else is text. */
export function formatReleaseNotes(body) {
    return parseReleaseNotes(body).map((line, i) => {
        const content = line.spans.map((s, j) => (s.bold ? _jsx("strong", { children: s.text }, j) : _jsx("span", { children: s.text }, j)));
        if (line.kind === 'item')
            return _jsx("li", { className: NOTE_CLASS.item, children: content }, i);
        return _jsx("div", { className: NOTE_CLASS[line.kind], children: content }, i);
    });
}
function localDate(timestamp) {
    const d = new Date(timestamp);
    return timestamp && !Number.isNaN(d.getTime()) ? d.toLocaleDateString() : timestamp || '—';
}
function openLink(url, open) {
    try {
        open(url);
    }
    catch (err) {
        console.error('打开备用下载链接失败:', err);
    }
}
function onActivateKey(e, act) {
    if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        act();
    }
}
export function UpdateDialog({ isOpen, onClose, updateInfo, onDownload, onExternalLink }) {
    const [downloading, setDownloading] = useState(false);
    const [percent, setPercent] = useState(0);
    const [blocked, setBlocked] = useState(false);
    const site = useSiteUrl();
    if (!isOpen || !updateInfo)
        return null;
    const start = async () => {
        if (!updateInfo.canInstall) {
            setBlocked(true);
            return;
        }
        setDownloading(true);
        setPercent(0);
        try {
            await onDownload(setPercent);
        }
        finally {
            setDownloading(false);
        }
    };
    const alternatives = [
        { name: '官方网站', url: site, badge: '最快', code: null },
        ...CONTACTS.cloudDrives.map((d) => ({ name: d.name, url: d.url, badge: d.badge ?? null, code: d.code })),
    ];
    return (_jsx("div", { className: "update-overlay", children: _jsxs("div", { className: "update-dialog", role: "dialog", "aria-modal": "true", "aria-labelledby": "update-title", children: [_jsx("div", { className: "update-accent" }), _jsxs("div", { className: "update-header", children: [_jsx(Icon, { name: "rocket", size: 26, className: "update-rocket" }), _jsxs("div", { className: "update-heading", children: [_jsx("h2", { id: "update-title", children: "\u53D1\u73B0\u65B0\u7248\u672C" }), _jsx("p", { children: "\u4E00\u952E\u66F4\u65B0\uFF0C\u4F53\u9A8C\u66F4\u597D" })] }), _jsx("button", { type: "button", className: "update-close", title: "\u5173\u95ED", "aria-label": "\u5173\u95ED", disabled: downloading, onClick: onClose, children: "\u00D7" })] }), _jsxs("div", { className: "update-cards", children: [_jsxs("div", { className: "update-card", children: [_jsx("span", { className: "update-card-label", children: "\u6700\u65B0\u7248\u672C" }), _jsxs("span", { className: "update-card-value", children: ["v", updateInfo.version] })] }), _jsxs("div", { className: "update-card", children: [_jsx("span", { className: "update-card-label", children: "\u53D1\u5E03\u65E5\u671F" }), _jsx("span", { className: "update-card-value", children: localDate(updateInfo.timestamp) })] })] }), _jsxs("div", { className: "update-notes", children: [_jsx("div", { className: "update-notes-title", children: "\u2728 \u66F4\u65B0\u5185\u5BB9" }), _jsx("div", { className: "update-notes-body", children: formatReleaseNotes(updateInfo.releaseNotes) })] }), downloading ? (_jsxs("div", { className: "update-progress", role: "progressbar", "aria-valuenow": percent, "aria-valuemin": 0, "aria-valuemax": 100, children: [_jsxs("div", { className: "update-progress-text", children: [_jsx("span", { className: "spinner", "aria-hidden": "true" }), "\u6B63\u5728\u4E0B\u8F7D\u66F4\u65B0... ", percent, "%"] }), _jsx("div", { className: "update-progress-track", children: _jsx("div", { className: "update-progress-fill", style: { width: `${percent}%` } }) })] })) : null, blocked ? _jsx("div", { className: "update-blocked-note", role: "note", children: TEXT_CANNOT_INSTALL }) : null, _jsxs("div", { className: "update-alternatives", children: [_jsxs("div", { className: "update-alt-head", children: [_jsx("strong", { children: "\u5907\u7528\u4E0B\u8F7D" }), _jsx("span", { children: "\u5B98\u7F51\u66F4\u65B0\u6700\u5FEB \u00B7 \u4E0B\u8F7D\u5931\u8D25\u65F6\u590D\u5236\u4EE5\u4E0B\u94FE\u63A5" })] }), _jsx("div", { className: "update-alt-list", children: alternatives.map((a) => (_jsxs("div", { className: "update-alt-item", role: "link", tabIndex: 0, title: a.url, onClick: () => openLink(a.url, onExternalLink), onKeyDown: (e) => onActivateKey(e, () => openLink(a.url, onExternalLink)), children: [_jsx("span", { className: "update-alt-name", children: a.name }), a.badge ? _jsx("span", { className: "update-alt-badge", children: a.badge }) : null, a.code !== null ? (_jsxs(CopyButton, { text: a.code, idleTitle: "\u590D\u5236\u63D0\u53D6\u7801", className: "update-alt-code", onFailure: () => console.error('复制提取码失败:', a.name), children: ["\u63D0\u53D6\u7801 ", a.code] })) : null] }, a.name))) })] }), _jsxs("div", { className: "update-footer", children: [!downloading ? (_jsxs("span", { className: "update-footer-hint", children: ["\u5373\u5C06\u4E0B\u8F7D\u7684\u662F", _jsx("strong", { children: "\u5B89\u88C5\u7248" }), "\uFF1B\u9700\u8981\u7EFF\u8272\u7248\u8BF7\u70B9", _jsx("a", { href: CONTACTS.downloadPageUrl, title: "\u6253\u5F00\u5B98\u7F51\u4E0B\u8F7D\u9875\uFF08\u53EF\u4E0B\u8F7D\u7EFF\u8272\u7248\uFF09", onClick: (e) => {
                                        e.preventDefault();
                                        openLink(CONTACTS.downloadPageUrl, onExternalLink);
                                    }, children: "\u5B98\u7F51" }), "\u4E0B\u8F7D"] })) : (_jsx("span", { className: "update-footer-hint" })), _jsx("button", { type: "button", className: "update-btn-later", disabled: downloading, onClick: onClose, children: "\u7A0D\u540E\u518D\u8BF4" }), _jsx("button", { type: "button", className: "update-btn-primary", disabled: downloading, title: updateInfo.canInstall ? undefined : TEXT_CANNOT_INSTALL, onClick: () => void start(), children: downloading ? (_jsxs(_Fragment, { children: [_jsx("span", { className: "spinner", "aria-hidden": "true" }), "\u4E0B\u8F7D\u4E2D..."] })) : ('立即下载更新') })] })] }) }));
}
