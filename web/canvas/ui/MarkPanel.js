import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
import { markKindName, markReset } from '../tools/panels';
import { Choice, InspectorColorButton, NumberSliderField, ResetButton, Row } from './controls';
export function MarkPanel({ img, mark, edit, onDeleted }) {
    const set = (patch) => edit({ type: 'updateAnnotation', elementId: img.id, id: mark.id, patch });
    const outlined = mark.kind !== 'point';
    return (_jsxs("section", { className: "fc-panel", "aria-label": "\u6807\u6CE8", children: [_jsxs("header", { className: "fc-panel-title", children: [_jsxs("span", { children: ["\u6807\u6CE8\uFF08", markKindName[mark.kind], "\uFF09"] }), _jsx(ResetButton, { title: "\u91CD\u7F6E\u6807\u6CE8\u6837\u5F0F\uFF1A\u989C\u8272\u84DD\u3001\u5B9E\u865A\u7EBF\u4E0E\u7EBF\u5BBD\u3001\u70B9\u5927\u5C0F\u3001\u5706\u89D2\u6062\u590D\u9ED8\u8BA4", onClick: () => set({ ...markReset }) })] }), _jsx(Row, { label: "\u989C\u8272", children: _jsx(InspectorColorButton, { value: mark.strokeColor, onChange: (strokeColor) => set({ strokeColor }) }) }), outlined && (_jsx(Row, { label: "\u7EBF\u578B", children: _jsx(Choice, { value: mark.strokeDash ?? 'solid', options: [
                        ['solid', '实线'],
                        ['dashed', '虚线'],
                    ], onChange: (strokeDash) => set({ strokeDash }) }) })), outlined && (_jsx(Row, { label: "\u7EBF\u5BBD", children: _jsx(NumberSliderField, { label: "\u7EBF\u5BBD", value: mark.strokeWidth ?? 2, min: 1, max: 20, onChange: (strokeWidth) => set({ strokeWidth }) }) })), mark.kind === 'point' && (_jsx(Row, { label: "\u70B9\u5927\u5C0F", children: _jsx(NumberSliderField, { label: "\u70B9\u5927\u5C0F", value: mark.pointSize ?? 6, min: 4, max: 24, onChange: (pointSize) => set({ pointSize }) }) })), mark.kind === 'box' && (_jsx(Row, { label: "\u5706\u89D2", children: _jsx(NumberSliderField, { label: "\u5706\u89D2", value: mark.borderRadius ?? 0, min: 0, max: 20, onChange: (borderRadius) => set({ borderRadius }) }) })), _jsx("button", { type: "button", className: "fc-danger", onClick: () => {
                    edit({ type: 'deleteAnnotation', elementId: img.id, id: mark.id });
                    onDeleted();
                }, children: "\u5220\u9664\u6807\u6CE8" })] }));
}
