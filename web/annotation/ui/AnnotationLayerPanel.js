import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The panel at the right: the marks of the current image, the editor of the
// selected one, the legend title and the page's export settings.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { commands } from '../../framework';
import { ExportSettingsPanel, RESET_EVENT, defaultExportSettings, imageFormatOf, loadExportSettings, saveExportSettings } from '../../library';
import { noSync } from '../fields';
import { labelOf } from '../layout';
import { copySlot, pastedMark } from '../marks';
import { ANNOTATION_SUFFIX, DEFAULT_LIST_TITLE, firstCodePoints, LIST_TITLE_MAX, typeLabels } from '../records';
import { singleLine } from '../text';
import { useAnnotationContext } from './AnnotationProvider';
import { MarkEditor } from './MarkEditor';
/** Scrolls a list so an entry lies at least 6 px inside its visible area. */
export function scrollIntoList(list, entry) {
    const top = entry.offsetTop - list.offsetTop;
    const bottom = top + entry.offsetHeight;
    if (top < list.scrollTop + 6 || bottom > list.scrollTop + list.clientHeight - 6)
        list.scrollTop = Math.max(0, top - 6);
}
export function AnnotationLayerPanel() {
    const ctx = useAnnotationContext();
    const { annotations: marks, selectedAnnotationId: selectedId, leaderConfig: cfg, display, currentImage } = ctx;
    const [settings, setSettings] = useState(() => loadExportSettings('annotation'));
    const [sync, setSync] = useState(noSync);
    const [title, setTitle] = useState(cfg.listTitle);
    const listRef = useRef(null);
    useEffect(() => setTitle(cfg.listTitle), [cfg.listTitle]);
    useEffect(() => {
        const onReset = () => {
            const d = { ...defaultExportSettings };
            setSettings(d);
            saveExportSettings('annotation', d);
        };
        window.addEventListener(RESET_EVENT, onReset);
        return () => window.removeEventListener(RESET_EVENT, onReset);
    }, []);
    useLayoutEffect(() => {
        const list = listRef.current;
        const entry = selectedId && list ? [...list.querySelectorAll('[data-layer-id]')].find((el) => el.dataset.layerId === selectedId) : null;
        if (list && entry)
            scrollIntoList(list, entry);
    }, [selectedId]);
    const changeSettings = (patch) => {
        setSettings((s) => {
            const next = { ...s, ...patch };
            saveExportSettings('annotation', next);
            return next;
        });
    };
    const pickFolder = () => {
        commands.selectOutputFolder().then((folder) => folder && changeSettings({ outputFolder: folder }), (err) => console.error('[AnnotationLayerPanel] 选择导出文件夹失败:', err));
    };
    const onImage = display.position === 'on-image';
    const selected = marks.find((m) => m.id === selectedId) ?? null;
    return (_jsxs("aside", { className: "anno-layer-panel", children: [_jsxs("div", { className: "anno-layer-head", children: [_jsx("span", { className: "anno-layer-title", children: "\u6807\u6CE8\u56FE\u5C42" }), _jsx("span", { className: "anno-layer-count", children: marks.length }), _jsx("button", { type: "button", className: "anno-clear", title: "\u6E05\u7A7A\u5F53\u524D\u56FE\u7247\u4E0A\u7684\u6240\u6709\u6807\u6CE8", disabled: marks.length === 0, onClick: ctx.clearCurrent, children: "\u6E05\u7A7A\u6240\u6709\u6807\u6CE8" })] }), _jsxs("label", { className: "anno-layer-name", children: ["\u6E05\u5355\u540D\u79F0", _jsx("input", { type: "text", value: title, placeholder: DEFAULT_LIST_TITLE, disabled: onImage, title: onImage ? '图上模式不显示清单块，名称仅在右/左/底模式下生效' : '清单块顶部的标题文字，可改成你习惯的叫法', onChange: (e) => {
                            const t = firstCodePoints(e.target.value, LIST_TITLE_MAX);
                            setTitle(t);
                            ctx.setLeaderConfig({ listTitle: t });
                        }, onBlur: () => {
                            if (title.trim() === '') {
                                setTitle(DEFAULT_LIST_TITLE);
                                ctx.setLeaderConfig({ listTitle: DEFAULT_LIST_TITLE });
                            }
                        } })] }), _jsxs("div", { ref: listRef, className: "anno-layer-list", children: [marks.length === 0 ? _jsx("p", { className: "anno-layer-empty", children: "\u8FD8\u6CA1\u6709\u6807\u6CE8\u3002\u9009\u4E0A\u65B9\u5DE5\u5177\u540E\u5728\u56FE\u4E0A\u70B9\u4E00\u4E0B\uFF0C\u6216\u6309\u4F4F\u62D6\u51FA\u4E00\u4E2A\u6846 / \u5706 / \u7BAD\u5934\u3002" }) : null, marks.map((m) => (_jsxs("div", { "data-layer-id": m.id, className: `anno-layer-item${m.id === selectedId ? ' is-selected' : ''}`, onClick: () => ctx.selectAnnotation(m.id), children: [_jsx("span", { className: "anno-layer-badge", style: { background: m.color }, children: m.order }), _jsx("span", { className: "anno-layer-type", children: typeLabels[m.type] }), _jsx("span", { className: "anno-layer-text", children: singleLine(labelOf(m)).trim() || `标注 ${m.order}` }), _jsx("button", { type: "button", className: "anno-layer-copy", title: "\u590D\u5236\u8BE5\u6807\u6CE8\uFF08\u526F\u672C\u843D\u5728\u53F3\u4E0B\uFF0C\u81EA\u52A8\u9009\u4E2D\uFF09", onClick: (e) => {
                                    e.stopPropagation();
                                    ctx.addAnnotation(pastedMark(m, copySlot(marks, m)));
                                }, children: _jsxs("svg", { width: "12", height: "12", viewBox: "0 0 12 12", "aria-hidden": "true", fill: "none", stroke: "currentColor", strokeWidth: "1.2", children: [_jsx("rect", { x: "1", y: "3.5", width: "7", height: "7", rx: "1" }), _jsx("path", { d: "M4 3.5V2a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H8" })] }) }), _jsx("button", { type: "button", className: "anno-layer-delete", title: "\u5220\u9664\u8BE5\u6807\u6CE8", onClick: (e) => {
                                    e.stopPropagation();
                                    ctx.removeAnnotation(m.id);
                                }, children: "\u2715" })] }, m.id)))] }), selected ? _jsx(MarkEditor, { mark: selected, sync: sync, onSyncChange: setSync }) : null, _jsx(ExportSettingsPanel, { mode: "inline", title: "\u5BFC\u51FA\u8BBE\u7F6E", value: settings, onChange: changeSettings, defaultSuffix: ANNOTATION_SUFFIX, originalFormat: imageFormatOf(currentImage?.path || currentImage?.name), onPickFolder: pickFolder })] }));
}
