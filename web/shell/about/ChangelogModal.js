import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Fragment } from 'react';
import { Icon } from '../icons';
import { AboutModal } from './AboutModal';
import { changelogData, changelogFooterTexts } from './changelog';
/** A footer text with the heart icon where "{HEART}" stands. */
function FooterText({ html }) {
    const parts = html.split('{HEART}');
    return (_jsx("p", { className: "changelog-footer-text", children: parts.map((part, i) => (_jsxs(Fragment, { children: [i > 0 ? _jsx(Icon, { name: "heart", size: 13, className: "changelog-heart" }) : null, _jsx("span", { dangerouslySetInnerHTML: { __html: part } })] }, i))) }));
}
export function ChangelogModal({ isOpen, onClose }) {
    if (!isOpen)
        return null;
    return (_jsxs(AboutModal, { title: "\u7248\u672C\u66F4\u65B0\u65E5\u5FD7", className: "changelog-modal", onClose: onClose, children: [changelogData.map((entry) => (_jsxs("article", { className: "changelog-entry", children: [_jsxs("header", { className: "changelog-entry-header", children: [_jsx("span", { className: "changelog-version", children: entry.version }), _jsx("span", { className: "changelog-date", children: entry.date })] }), entry.intro ? _jsx("p", { className: "changelog-intro", children: entry.intro }) : null, entry.sections.map((s) => (_jsxs("section", { className: "changelog-section", children: [_jsx("h4", { children: s.title }), _jsx("ul", { children: s.items.map((item, i) => (_jsx("li", { dangerouslySetInnerHTML: { __html: item } }, i))) })] }, s.title)))] }, entry.version))), _jsx("footer", { className: "changelog-footer", children: changelogFooterTexts.map((t, i) => (_jsx(FooterText, { html: t }, i))) })] }));
}
