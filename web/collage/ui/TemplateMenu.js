import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from 'react';
import { collageTemplates, layoutNumbers, layoutsWithCount, shortLayoutName, templateButtonLabel } from '../model/templates';
import { LayoutIcon } from './LayoutIcon';
const COUNTS = [2, 3, 4, 5, 6, 7, 8, 9];
export function TemplateMenu({ current, recent, onChoose }) {
    const [open, setOpen] = useState(false);
    const [sub, setSub] = useState(null);
    const choose = (t) => {
        if (!t)
            return;
        setOpen(false);
        setSub(null);
        onChoose(t);
    };
    const byId = (id) => collageTemplates.find((t) => t.id === id);
    return (_jsxs("div", { className: "collage-template-menu", children: [_jsx("span", { className: "collage-template-label", children: " \u9884\u8BBE\u6A21\u677F\uFF1A" }), _jsxs("div", { className: "collage-dropdown", onMouseLeave: () => {
                    setOpen(false);
                    setSub(null);
                }, children: [_jsxs("button", { type: "button", className: "collage-dropdown-button", onClick: () => setOpen((o) => !o), children: [templateButtonLabel(current), " \u25BE"] }), open ? (_jsxs("div", { className: "collage-dropdown-list", role: "menu", children: [_jsx("div", { className: "collage-menu-group", children: "\u62FC\u56FE\u6A21\u5F0F" }), _jsx("button", { type: "button", role: "menuitem", onClick: () => choose(byId('grid-3x3')), children: "\u7ECF\u5178\u4E5D\u5BAB\u683C" }), COUNTS.map((n) => (_jsxs("div", { className: "collage-submenu", onMouseEnter: () => setSub(n), children: [_jsxs("span", { className: "collage-submenu-title", children: [n, "\u56FE\u6A21\u5F0F \u25B8"] }), sub === n ? (_jsx("div", { className: "collage-submenu-list", children: layoutsWithCount(n).map((t) => {
                                            const alt = `布局${layoutNumbers(t.id).index} - ${shortLayoutName(t)}`;
                                            return (_jsx("button", { type: "button", role: "menuitem", title: t.name, "data-template": t.id, onClick: () => choose(t), children: _jsx(LayoutIcon, { templateId: t.id, alt: alt }) }, t.id));
                                        }) })) : null] }, n))), _jsx("button", { type: "button", role: "menuitem", onClick: () => choose(byId('free')), children: "\u81EA\u7531\u62FC\u56FE" }), _jsx("div", { className: "collage-menu-group", children: "\u5206\u56FE\u6A21\u5F0F" }), collageTemplates
                                .filter((t) => t.group === 'split')
                                .map((t) => (_jsx("button", { type: "button", role: "menuitem", "data-template": t.id, onClick: () => choose(t), children: t.name }, t.id)))] })) : null] }), recent.some((id) => byId(id)?.layout) ? (_jsxs("div", { className: "collage-recent", children: [_jsx("span", { children: "\u6700\u8FD1\u4F7F\u7528:" }), recent
                        .filter((id) => byId(id)?.layout)
                        .map((id) => (_jsx("button", { type: "button", title: byId(id).name, onClick: () => choose(byId(id)), children: _jsx(LayoutIcon, { templateId: id, size: 24, alt: byId(id).name }) }, id)))] })) : null] }));
}
