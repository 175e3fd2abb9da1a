import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useState } from 'react';
import { getCurrentWindow, isNativeShell } from '../framework';
import { Icon } from './icons';
/** Runs a window operation when there is a window to run it on; failures are not the user's concern. */
function windowOp(op) {
    if (!isNativeShell())
        return;
    op().catch((err) => console.warn('[WindowControls] window operation failed', err));
}
export function WindowControls() {
    const [maximized, setMaximized] = useState(false);
    useEffect(() => {
        if (!isNativeShell())
            return undefined;
        const win = getCurrentWindow();
        let alive = true;
        const unlisten = [];
        const refresh = () => {
            win
                .isMaximized()
                .then((m) => {
                if (alive)
                    setMaximized(m === true);
            })
                .catch(() => undefined);
        };
        const keep = (p) => {
            p.then((un) => {
                if (alive)
                    unlisten.push(un);
                else
                    un();
            }).catch(() => undefined);
        };
        refresh();
        keep(win.onResized(refresh));
        keep(win.onFocusChanged(refresh));
        return () => {
            alive = false;
            unlisten.forEach((un) => un());
        };
    }, []);
    const win = getCurrentWindow();
    const maxLabel = maximized ? '还原窗口' : '最大化窗口';
    return (_jsxs("div", { className: "window-controls", children: [_jsx("button", { type: "button", className: "wc-btn wc-btn--minimize", "aria-label": "\u6700\u5C0F\u5316\u7A97\u53E3", title: "\u6700\u5C0F\u5316\u7A97\u53E3", onClick: () => windowOp(win.minimize), children: _jsx(Icon, { name: "minimize", size: 14, strokeWidth: 1.4 }) }), _jsx("button", { type: "button", className: "wc-btn wc-btn--maximize", "aria-label": maxLabel, title: maxLabel, onClick: () => windowOp(win.toggleMaximize), children: _jsx(Icon, { name: maximized ? 'restore' : 'maximize', size: 13, strokeWidth: 1.4 }) }), _jsx("button", { type: "button", className: "wc-btn wc-btn--close", "aria-label": "\u5173\u95ED\u7A97\u53E3", title: "\u5173\u95ED\u7A97\u53E3", onClick: () => windowOp(win.close), children: _jsx(Icon, { name: "close", size: 14, strokeWidth: 1.4 }) })] }));
}
