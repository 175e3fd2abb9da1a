import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { Icon } from './icons';
import { isNavActive, NAV_ITEMS } from './pages';
export function NavBar({ page, tab, onSelect }) {
    const navRef = useRef(null);
    const [highlight, setHighlight] = useState(null);
    const measure = useCallback(() => {
        const nav = navRef.current;
        const active = nav?.querySelector('.nav-button.active');
        if (!nav || !active) {
            setHighlight(null);
            return;
        }
        const navBox = nav.getBoundingClientRect();
        const box = active.getBoundingClientRect();
        setHighlight({ left: box.left - navBox.left, width: box.width });
    }, []);
    useLayoutEffect(() => {
        measure();
    }, [page, tab, measure]);
    useLayoutEffect(() => {
        window.addEventListener('resize', measure);
        // Web fonts can arrive after the first layout and widen the labels.
        void document.fonts?.ready.then(measure).catch(() => undefined);
        return () => window.removeEventListener('resize', measure);
    }, [measure]);
    const style = highlight
        ? { '--active-button-left': `${highlight.left}px`, '--active-button-width': `${highlight.width}px` }
        : undefined;
    return (_jsx("nav", { ref: navRef, className: highlight ? 'app-nav has-active-button' : 'app-nav', style: style, children: _jsx("div", { className: "nav-buttons", onMouseDown: (e) => e.preventDefault(), children: NAV_ITEMS.map((item) => {
                const active = isNavActive(item, page, tab);
                return (_jsxs("button", { type: "button", className: active ? 'nav-button active' : 'nav-button', "aria-current": active ? 'page' : undefined, onClick: () => onSelect(item), children: [_jsx(Icon, { name: item.icon, size: 16 }), _jsx("span", { children: item.label })] }, item.label));
            }) }) }));
}
