import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The pop-over both preset buttons share: choose, apply, delete, and save under a name.
import { useCallback, useEffect, useRef, useState } from 'react';
import { PRESET_NAME_MAX, RESET_EVENT } from '../../library';
import { usePopoverPlacement } from '../../common';
import { usePressOutside } from '../../imaging/ui/popover';
/**
 * The list is read when the button is created, each time the pop-over opens,
 * after a save or a delete, and on "重置初始化", which removes the stored presets.
 */
function usePresetList(load) {
    const [presets, setPresets] = useState(load);
    const reload = useCallback(() => setPresets(load()), [load]);
    useEffect(() => {
        window.addEventListener(RESET_EVENT, reload);
        return () => window.removeEventListener(RESET_EVENT, reload);
    }, [reload]);
    return [presets, reload];
}
export function PresetPopover({ label, buttonTitle, title, placeholder, load, onApply, onDelete, onSave, note }) {
    const [presets, reload] = usePresetList(load);
    const [open, setOpen] = useState(false);
    const [picked, setChoice] = useState('');
    // A name the list no longer holds (deleted elsewhere, or removed by the reset) counts as no choice.
    const entry = presets.find((p) => p.name === picked);
    const choice = entry ? picked : '';
    const [name, setName] = useState('');
    const [message, setMessage] = useState('');
    const hostRef = useRef(null);
    const popRef = useRef(null);
    const close = useCallback(() => setOpen(false), []);
    usePressOutside(open, [hostRef], close);
    const placed = usePopoverPlacement(open, hostRef, popRef, 'right');
    const save = () => {
        if (name.trim() === '') {
            setMessage('请先输入预设名称');
            return;
        }
        const error = onSave(name);
        if (error) {
            setMessage(error);
            return;
        }
        reload();
        setChoice(name.trim());
        setName('');
        setMessage('');
        setOpen(false);
    };
    return (_jsxs("div", { ref: hostRef, className: "popover-host", children: [_jsx("button", { type: "button", className: "wm-btn wm-btn-small", title: buttonTitle, onClick: () => {
                    if (!open)
                        reload();
                    setOpen(!open);
                }, children: label }), open && (_jsxs("div", { ref: popRef, className: "wm-popover preset-popover", style: placed, children: [_jsx("div", { className: "preset-title", children: title }), _jsxs("div", { className: "preset-row", children: [_jsxs("select", { value: choice, onChange: (e) => setChoice(e.target.value), children: [_jsx("option", { value: "", children: "\u9009\u62E9\u9884\u8BBE\u2026" }), presets.map(({ name: n }) => (_jsx("option", { value: n, children: n }, n)))] }), _jsx("button", { type: "button", disabled: !choice, onClick: () => {
                                    if (entry)
                                        onApply(entry);
                                    setOpen(false);
                                }, children: "\u5E94\u7528" }), _jsx("button", { type: "button", disabled: !choice, onClick: () => {
                                    onDelete(choice);
                                    reload();
                                    setChoice('');
                                }, children: "\u5220\u9664" })] }), _jsxs("div", { className: "preset-row", children: [_jsx("input", { value: name, maxLength: PRESET_NAME_MAX, placeholder: placeholder, onChange: (e) => setName(e.target.value), onKeyDown: (e) => e.key === 'Enter' && save() }), _jsx("button", { type: "button", onClick: save, children: "\u4FDD\u5B58" })] }), _jsx("div", { className: "preset-message", children: message }), note] }))] }));
}
