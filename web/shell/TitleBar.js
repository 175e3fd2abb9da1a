import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useRef } from 'react';
import { getCurrentWindow, isNativeShell } from '../framework';
import { BACKDROP_CHOICES } from './appearance';
import { Icon } from './icons';
import { TitleBarDropdown } from './TitleBarDropdown';
import { APP_NAME, APP_VERSION } from './version';
import { WindowControls } from './WindowControls';
import { pressStartsDrag, trackTitleDrag } from './windowDrag';
export const LOGO_SRC = './图.ico';
function MenuItem({ icon, label, onClick, close, danger, disabled }) {
    return (_jsxs("button", { type: "button", role: "menuitem", className: danger ? 'tb-dd-item tb-dd-item--danger' : 'tb-dd-item', disabled: disabled, onClick: () => {
            close();
            onClick();
        }, children: [_jsx(Icon, { name: icon, size: 13 }), _jsx("span", { children: label })] }));
}
export function BackdropSwatch({ backdrop }) {
    return _jsx("span", { className: `tb-swatch tb-swatch--${backdrop}`, "aria-hidden": "true" });
}
export function TitleBar(props) {
    const { aboutOpen, checkingUpdate, backdrop } = props;
    const sectionRef = useRef(null);
    const onPointerDown = (e) => {
        const section = sectionRef.current;
        if (!section || !isNativeShell() || !pressStartsDrag(e, section))
            return;
        trackTitleDrag({ x: e.clientX, y: e.clientY }, window, () => {
            getCurrentWindow()
                .startDragging()
                .catch((err) => console.warn('[TitleBar] start dragging failed', err));
        });
    };
    // A double click where a press would move the window maximises or restores it, as system title bars do.
    const onDoubleClick = (e) => {
        const section = sectionRef.current;
        if (!section || !isNativeShell() || !pressStartsDrag(e, section))
            return;
        getCurrentWindow()
            .toggleMaximize()
            .catch((err) => console.warn('[TitleBar] maximise failed', err));
    };
    return (_jsxs("header", { className: "title-bar", children: [_jsxs("div", { className: "tb-left-section", ref: sectionRef, onPointerDown: onPointerDown, onDoubleClick: onDoubleClick, children: [_jsxs("div", { className: "tb-left", children: [_jsx("img", { className: "tb-logo", src: LOGO_SRC, alt: APP_NAME, width: 18, height: 18, draggable: false }), _jsx("span", { className: "tb-app-title", children: APP_NAME }), _jsxs("span", { className: "tb-app-version", children: ["v", APP_VERSION] })] }), _jsxs("div", { className: "tb-dd-group", children: [_jsx(TitleBarDropdown, { label: "\u5173\u4E8E", active: aboutOpen, panelWidth: 110, panel: (close) => (_jsxs(_Fragment, { children: [_jsx(MenuItem, { icon: "info", label: "\u5173\u4E8E\u5E94\u7528", close: close, onClick: props.onToggleAbout }), _jsx(MenuItem, { icon: "refresh", label: "\u68C0\u67E5\u66F4\u65B0", close: close, onClick: props.onCheckUpdate, disabled: checkingUpdate }), _jsx(MenuItem, { icon: "licence", label: "\u5F00\u6E90\u8BB8\u53EF", close: close, onClick: props.onOpenLicences }), _jsx(MenuItem, { icon: "heart", label: "\u6350\u8D60", close: close, onClick: props.onOpenDonation })] })) }), _jsx(TitleBarDropdown, { label: "\u5DE5\u5177", panelWidth: 110, panel: (close) => (_jsxs(_Fragment, { children: [_jsx(MenuItem, { icon: "book", label: "\u4F7F\u7528\u6559\u7A0B", close: close, onClick: props.onOpenTutorial }), _jsx(MenuItem, { icon: "history", label: "\u66F4\u65B0\u65E5\u5FD7", close: close, onClick: props.onOpenChangelog }), _jsx(MenuItem, { icon: "model", label: "\u6A21\u578B\u7BA1\u7406", close: close, onClick: props.onOpenModelManager }), _jsx("div", { className: "tb-dd-sep", role: "separator" }), _jsx(MenuItem, { icon: "reset", label: "\u91CD\u7F6E\u521D\u59CB\u5316", close: close, onClick: props.onReset, danger: true })] })) }), _jsx(TitleBarDropdown, { label: _jsxs(_Fragment, { children: ["\u80CC\u666F", _jsx(BackdropSwatch, { backdrop: backdrop })] }), minWidth: 76, panel: (close) => (_jsx("div", { className: "tb-dd-seg", role: "group", children: BACKDROP_CHOICES.map(([value, label]) => (_jsxs("button", { type: "button", role: "menuitemradio", "aria-checked": backdrop === value, className: `tb-dd-seg-btn${backdrop === value ? ' on' : ''}`, onClick: () => {
                                            close();
                                            props.onBackdropChange(value);
                                        }, children: [_jsx(BackdropSwatch, { backdrop: value }), label] }, value))) })) })] }), _jsx("div", { className: "tb-spacer" })] }), _jsx(WindowControls, {})] }));
}
