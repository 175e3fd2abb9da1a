import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
// The badge radius: following the points' size, or a size of its own.
import { useCallback, useRef, useState } from 'react';
import { badgeRadius } from '../layout';
import { useAnnotationContext } from './AnnotationProvider';
import { NumberField } from './NumberField';
import { usePressOutside } from './usePressOutside';
export function BadgeSizeControl() {
    const { annotations, leaderConfig: cfg, setLeaderConfig } = useAnnotationContext();
    const [open, setOpen] = useState(false);
    const buttonRef = useRef(null);
    const popRef = useRef(null);
    const close = useCallback(() => setOpen(false), []);
    usePressOutside(open, [buttonRef, popRef], close);
    return (_jsxs("span", { className: "anno-badge-size", children: [_jsxs("button", { ref: buttonRef, type: "button", className: "anno-zoom-btn", title: open ? '收起序号大小设置' : '设置序号圈大小（框/圆/箭头的角标圈与点圆统一）', onClick: () => setOpen((o) => !o), children: ["\u5E8F\u53F7\u5927\u5C0F ", badgeRadius(annotations, cfg), "px \u25BE"] }), open ? (_jsxs("div", { ref: popRef, className: "anno-pop anno-badge-pop", onPointerDown: (e) => e.stopPropagation(), children: [_jsxs("label", { children: [_jsx("input", { type: "radio", name: "anno-badge-follow", checked: cfg.badgeFollowPoint, onChange: () => setLeaderConfig({ badgeFollowPoint: true }) }), "\u8DDF\u968F\u70B9\u5927\u5C0F"] }), _jsxs("label", { children: [_jsx("input", { type: "radio", name: "anno-badge-follow", checked: !cfg.badgeFollowPoint, onChange: () => setLeaderConfig({ badgeFollowPoint: false }) }), "\u81EA\u5B9A\u5927\u5C0F", _jsx(NumberField, { value: cfg.badgeSize, min: 10, max: 100, fallback: 15, unit: "px", disabled: cfg.badgeFollowPoint, onChange: (v) => setLeaderConfig({ badgeSize: v }) })] }), _jsx("p", { className: "anno-note", children: "\u53D6\u6D88\u300C\u8DDF\u968F\u70B9\u5927\u5C0F\u300D\u540E\u53EF\u81EA\u5B9A\uFF1B\u753B\u5E03\u4E0A\u6CA1\u6709\u300C\u70B9\u300D\u6807\u6CE8\u4E5F\u80FD\u8C03\u6574\u5E8F\u53F7\u5708\u5927\u5C0F" })] })) : null] }));
}
