import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { ProcessingReports } from '../ProcessingReports';
import { badgeOf } from './sidebarModel';
import { useSidebarRun } from './useSidebarRun';
import './sidebar.css';
export function ProcessingSidebar({ currentPage, mainSubMode, stats, handles, Buttons }) {
    const { run, start } = useSidebarRun();
    if (currentPage === 'about')
        return null;
    const badge = badgeOf(stats, run);
    return (_jsxs("aside", { className: "processing-sidebar", "aria-label": "\u5904\u7406", children: [_jsxs("div", { className: "processing-sidebar-head", children: [_jsx("span", { className: "processing-sidebar-title", children: "\u5904\u7406" }), badge ? (_jsxs("span", { className: `processing-badge processing-badge--${badge.look}`, role: "status", children: [badge.spinner ? _jsx("span", { className: "processing-spinner", "aria-hidden": "true" }) : null, badge.check ? _jsx("span", { "aria-hidden": "true", children: "\u2713 " }) : null, badge.text] })) : null] }), Buttons ? (_jsx(Buttons, { handles: handles, stats: stats, run: run, start: (...args) => void start(...args), mainSubMode: mainSubMode })) : (_jsx("div", { className: "processing-sidebar-buttons" })), _jsx(ProcessingReports, {})] }));
}
