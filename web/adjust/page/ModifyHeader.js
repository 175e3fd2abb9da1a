import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useOptionalExifContext } from '../exif';
const PANELS = [
    { panel: 'rotate', label: '图片矫正' },
    { panel: 'size', label: '尺寸调整' },
    { panel: 'filter', label: '滤镜调整' },
];
export function ModifyHeader({ subMode, panel, onSubModeChange, onPanelChange, children }) {
    const exif = useOptionalExifContext();
    const exifMarked = !!exif && (exif.modifiedFields.length > 0 || exif.removeAll);
    const isExif = subMode === 'exif';
    return (_jsxs("div", { className: "modify-head", children: [_jsxs("div", { className: "modify-tabs", role: "tablist", "aria-label": "\u529F\u80FD\u5207\u6362", children: [PANELS.map((p) => {
                        const active = !isExif && panel === p.panel;
                        return (_jsx("button", { type: "button", role: "tab", "aria-selected": active, className: active ? 'modify-tab is-active' : 'modify-tab', onClick: () => {
                                onSubModeChange('adjust');
                                onPanelChange(p.panel);
                            }, children: p.label }, p.panel));
                    }), _jsxs("button", { type: "button", role: "tab", "aria-selected": isExif, className: ['modify-tab', isExif ? 'is-active' : '', exifMarked ? 'has-edit' : ''].filter(Boolean).join(' '), onClick: () => onSubModeChange('exif'), children: ["EXIF \u7F16\u8F91", exifMarked ? _jsx("span", { className: "modify-tab-dot", "aria-hidden": "true" }) : null] })] }), children] }));
}
