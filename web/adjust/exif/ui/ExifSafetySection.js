import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// "安全操作": the clear-all mark with its keep switches, and undoing every edit.
import { useExifContext } from '../ExifProvider';
import { Section } from './Section';
function Switch({ label, checked, onChange }) {
    return (_jsxs("label", { className: "exif-switch", children: [_jsx("input", { type: "checkbox", checked: checked, onChange: (e) => onChange(e.target.checked) }), _jsx("span", { children: label })] }));
}
export function SafetySection({ toast }) {
    const c = useExifContext();
    return (_jsxs(Section, { title: "\u5B89\u5168\u64CD\u4F5C", children: [_jsx("p", { className: "exif-note", children: "\u4E00\u952E\u5220\u9664 JPEG \u4E2D\u6240\u6709 EXIF \u5143\u6570\u636E\uFF08\u542B GPS\u3001\u62CD\u6444\u65F6\u95F4\u3001\u76F8\u673A\u4FE1\u606F\uFF09\u3002 \u9002\u5408\u53D1\u5E03\u5230\u516C\u5F00\u5E73\u53F0\u524D\u4FDD\u62A4\u9690\u79C1\u3002" }), _jsx(Switch, { label: "\u4FDD\u7559 XMP\uFF08Lightroom/PS \u7F16\u8F91\u5386\u53F2\uFF09", checked: c.keepXmp, onChange: c.setKeepXmp }), _jsx(Switch, { label: "\u4FDD\u7559 ICC \u8272\u5F69\u914D\u7F6E\u6587\u4EF6", checked: c.keepIcc, onChange: c.setKeepIcc }), _jsx(Switch, { label: "\u4FDD\u7559\u65B9\u5411\u6807\u8BB0\uFF08\u907F\u514D\u56FE\u7247\u65CB\u8F6C\u9519\u4E71\uFF09", checked: c.keepOrientation, onChange: c.setKeepOrientation }), _jsxs("div", { className: "exif-row-buttons", children: [_jsx("button", { type: "button", className: c.removeAll ? 'exif-btn exif-btn-danger is-active' : 'exif-btn exif-btn-danger', "aria-pressed": c.removeAll, onClick: () => c.setRemoveAll(!c.removeAll), children: c.removeAll ? '已标记清除（再点取消）' : '清除全部 EXIF' }), _jsx("button", { type: "button", className: "exif-btn", onClick: () => {
                            c.resetEdits();
                            toast('已恢复全部字段为原始值', 'ok');
                        }, children: "\u6062\u590D\u5168\u90E8\u5B57\u6BB5\u4E3A\u539F\u59CB\u503C" })] })] }));
}
