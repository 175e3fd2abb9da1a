import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Named EXIF presets (scope "exif-preset"): save the filled fields, apply one
// to replace the current edits.
import { useEffect, useRef, useState } from 'react';
import { deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate } from '../../../library';
import { useExifContext } from '../ExifProvider';
import { editKeyCount } from '../model/editModel';
const SCOPE = 'exif-preset';
export function ExifPresetButton({ toast }) {
    const { edits, replaceEdits } = useExifContext();
    const [open, setOpen] = useState(false);
    const [presets, setPresets] = useState([]);
    const [chosen, setChosen] = useState('');
    const [name, setName] = useState('');
    const root = useRef(null);
    useEffect(() => {
        if (!open)
            return;
        setPresets(loadConfigTemplates(SCOPE));
        const onDown = (e) => {
            if (root.current && !root.current.contains(e.target))
                setOpen(false);
        };
        document.addEventListener('mousedown', onDown);
        return () => document.removeEventListener('mousedown', onDown);
    }, [open]);
    const apply = () => {
        const preset = presets.find((p) => p.name === chosen);
        if (!preset)
            return;
        replaceEdits(preset.config && typeof preset.config === 'object' ? preset.config : {});
        setOpen(false);
    };
    const remove = () => {
        deleteConfigTemplate(SCOPE, chosen);
        setPresets(loadConfigTemplates(SCOPE));
        setChosen('');
    };
    const save = () => {
        if (!name.trim())
            return toast('请先输入预设名称', 'err');
        if (editKeyCount(edits) === 0)
            return toast('当前没有可保存的字段（先填一些内容）', 'err');
        const error = saveConfigTemplate(SCOPE, name, edits);
        if (error)
            return toast(error, 'err');
        setPresets(loadConfigTemplates(SCOPE));
        setChosen(name.trim());
        setName('');
        setOpen(false);
    };
    return (_jsxs("div", { className: "exif-preset", ref: root, children: [_jsx("button", { type: "button", className: "exif-btn", title: "\u4FDD\u5B58 / \u5957\u7528 EXIF \u9884\u8BBE\uFF08\u57FA\u7840\u4FE1\u606F\u3001GPS\u3001\u9AD8\u7EA7\u5B57\u6BB5\uFF09", onClick: () => setOpen((o) => !o), children: "\u9884\u8BBE" }), open ? (_jsxs("div", { className: "exif-preset-pop", role: "dialog", "aria-label": "EXIF \u9884\u8BBE", children: [_jsx("div", { className: "exif-preset-title", children: "EXIF \u9884\u8BBE" }), _jsxs("div", { className: "exif-row-buttons", children: [_jsxs("select", { value: chosen, onChange: (e) => setChosen(e.target.value), children: [_jsx("option", { value: "", children: "\u9009\u62E9\u9884\u8BBE\u2026" }), presets.map((p) => (_jsx("option", { value: p.name, children: p.name }, p.name)))] }), _jsx("button", { type: "button", className: "exif-btn", disabled: !chosen, onClick: apply, children: "\u5E94\u7528" }), _jsx("button", { type: "button", className: "exif-btn", disabled: !chosen, onClick: remove, children: "\u5220\u9664" })] }), _jsxs("div", { className: "exif-row-buttons", children: [_jsx("input", { type: "text", maxLength: 30, value: name, placeholder: "\u8F93\u5165\u540D\u79F0\uFF0C\u4FDD\u5B58\u5F53\u524D\u5DF2\u586B\u5B57\u6BB5", onChange: (e) => setName(e.target.value), onKeyDown: (e) => e.key === 'Enter' && save() }), _jsx("button", { type: "button", className: "exif-btn", onClick: save, children: "\u4FDD\u5B58" })] }), _jsxs("p", { className: "exif-note", children: ["\u5E94\u7528\u540E\u4F1A\u7528\u9884\u8BBE\u5B57\u6BB5", _jsx("b", { children: "\u6574\u4F53\u66FF\u6362\u5F53\u524D\u5168\u90E8\u7F16\u8F91" }), "\uFF0C\u5E76\u53D6\u6D88\"\u6E05\u9664\u5168\u90E8 EXIF\"\u6807\u8BB0\u3002"] }), _jsx("p", { className: "exif-note", children: "\u9884\u8BBE\u4EC5\u4FDD\u5B58\u5DF2\u586B\u7684\u5B57\u6BB5\u503C\uFF0C\u4E0D\u4F1A\u5305\u542B\"\u6E05\u9664\u5168\u90E8\"\u3002" })] })) : null] }));
}
