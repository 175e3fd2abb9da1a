import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
// The licence notes: THIRD_PARTY_LICENSES.md, generated at build time and
// served with the interface, rendered as GitHub-flavoured Markdown and
// sanitised before it reaches the page.
import DOMPurify from 'dompurify';
import { marked } from 'marked';
import { useEffect, useState } from 'react';
import { AboutModal } from './AboutModal';
import { Icon } from '../icons';
export const LICENCE_FILE = 'THIRD_PARTY_LICENSES.md';
export function renderLicenceMarkdown(text) {
    const html = marked.parse(text, { gfm: true, breaks: true, async: false });
    return DOMPurify.sanitize(html, { USE_PROFILES: { html: true } });
}
export function ThirdPartyLicensesModal({ isOpen, onClose, onExternalLink }) {
    const [state, setState] = useState({ kind: 'loading' });
    useEffect(() => {
        if (!isOpen)
            return;
        let live = true;
        setState({ kind: 'loading' });
        (async () => {
            try {
                // The page's own origin: the content security policy allows it.
                const res = await fetch(new URL(LICENCE_FILE, document.baseURI).href, { cache: 'no-store' });
                if (!res.ok)
                    throw new Error(`加载失败 (${res.status})`);
                const html = renderLicenceMarkdown(await res.text());
                if (live)
                    setState({ kind: 'ready', html });
            }
            catch (err) {
                if (live)
                    setState({ kind: 'error', text: `加载失败：${err instanceof Error ? err.message : String(err)}` });
            }
        })();
        return () => {
            live = false;
        };
    }, [isOpen]);
    if (!isOpen)
        return null;
    return (_jsxs(AboutModal, { title: _jsxs(_Fragment, { children: [_jsx(Icon, { name: "licence", size: 16 }), " \u5F00\u6E90\u8BB8\u53EF\u4E0E\u7B2C\u4E09\u65B9\u6A21\u578B"] }), className: "licence-modal", closeLabel: "\u5173\u95ED", onClose: onClose, onExternalLink: onExternalLink, children: [state.kind === 'loading' ? _jsx("p", { className: "licence-status", children: "\u6B63\u5728\u52A0\u8F7D\u8BB8\u53EF\u8BF4\u660E\u2026" }) : null, state.kind === 'error' ? _jsx("p", { className: "licence-status licence-error", children: state.text }) : null, state.kind === 'ready' ? (_jsx("div", { className: "license-text", "aria-label": "\u7B2C\u4E09\u65B9\u8BB8\u53EF\u6587\u672C", dangerouslySetInnerHTML: { __html: state.html } })) : null] }));
}
