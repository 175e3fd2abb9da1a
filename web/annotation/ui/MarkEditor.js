import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The editor of the selected mark: colour, size or line, text, and the
// "应用到所有" check boxes that keep all marks of its type in step.
import { FillPicker } from '../../imaging/ui';
import { applyEdit, applySyncCheck, syncKeysOf } from '../fields';
import { lineStyleOptions, typeLabels } from '../records';
import { useAnnotationContext } from './AnnotationProvider';
import { NumberField } from './NumberField';
const SYNC_LABEL = {
    pointSize: '点大小',
    pointColor: '颜色',
    boxWidth: '线宽',
    boxColor: '颜色',
    ellipseWidth: '线宽',
    ellipseColor: '颜色',
    arrowWidth: '线宽',
    arrowColor: '颜色',
    arrowHead: '箭头大小',
};
function syncTitle(key, typeName) {
    if (key === 'pointSize')
        return '勾选后，所有「点」都改为这个大小；之后调整也会一起同步';
    if (key === 'arrowHead')
        return '勾选后，所有「箭头」都改为这个头部大小；之后调整也会一起同步';
    if (key.endsWith('Color'))
        return `勾选后，所有「${typeName}」都改为这个颜色；之后改色也会一起同步`;
    return `勾选后，所有「${typeName}」都改为这个线宽；之后调整也会一起同步`;
}
function Slider({ value, min, max, onChange, label }) {
    return _jsx("input", { type: "range", "aria-label": label, min: min, max: max, step: 1, value: value, onChange: (e) => onChange(Number(e.target.value)) });
}
export function MarkEditor({ mark, sync, onSyncChange }) {
    const ctx = useAnnotationContext();
    const apply = (edit) => {
        const r = applyEdit(ctx.annotations, ctx.lastStyle, mark.id, edit, sync);
        commit(r.marks, r.lastStyle);
    };
    const commit = (marks, lastStyle) => {
        const byId = new Map(marks.map((m) => [m.id, m]));
        ctx.updateAnnotations((m) => {
            const n = byId.get(m.id);
            return n && n !== m ? n : null;
        });
        if (lastStyle !== ctx.lastStyle)
            ctx.setLastStyle(lastStyle);
    };
    const check = (key, on) => {
        onSyncChange({ ...sync, [key]: on });
        if (!on)
            return;
        const r = applySyncCheck(ctx.annotations, ctx.lastStyle, mark.id, key, sync);
        commit(r.marks, r.lastStyle);
    };
    const typeName = typeLabels[mark.type];
    const lineWidth = mark.lineWidth ?? 2;
    const headSize = mark.headSize ?? 18;
    return (_jsxs("div", { className: "anno-layer-editor", children: [_jsxs("div", { className: "anno-ed-row", children: [_jsx("span", { className: "anno-ed-label", children: "\u989C\u8272" }), _jsx(FillPicker, { value: { type: 'solid', color: mark.color }, allowTypes: ['solid'], triggerClassName: "anno-cpop-swatch22", onChange: (v) => v.type === 'solid' && apply({ field: 'color', value: v.color }) })] }), mark.type === 'point' ? (_jsxs("div", { className: "anno-ed-row", children: [_jsx("span", { className: "anno-ed-label", children: "\u70B9\u5927\u5C0F" }), _jsx(Slider, { label: "\u70B9\u5927\u5C0F", value: mark.size ?? 15, min: 10, max: 100, onChange: (value) => apply({ field: 'size', value }) }), _jsx(NumberField, { value: mark.size ?? 15, min: 10, max: 100, fallback: mark.size ?? 15, unit: "px", onChange: (value) => apply({ field: 'size', value }) })] })) : (_jsxs(_Fragment, { children: [_jsxs("div", { className: "anno-ed-row", children: [_jsx("span", { className: "anno-ed-label", children: "\u7EBF\u578B" }), _jsx("select", { value: mark.lineStyle ?? 'solid', onChange: (e) => apply({ field: 'lineStyle', value: e.target.value }), children: lineStyleOptions.map((o) => (_jsx("option", { value: o.value, children: o.label }, o.value))) })] }), _jsxs("div", { className: "anno-ed-row", children: [_jsx("span", { className: "anno-ed-label", children: "\u7EBF\u5BBD" }), _jsx(Slider, { label: "\u7EBF\u5BBD", value: lineWidth, min: 1, max: 100, onChange: (value) => apply({ field: 'lineWidth', value }) }), _jsx(NumberField, { value: lineWidth, min: 1, max: 100, fallback: lineWidth, unit: "px", onChange: (value) => apply({ field: 'lineWidth', value }) })] }), mark.type === 'arrow' ? (_jsxs("div", { className: "anno-ed-row", children: [_jsx("span", { className: "anno-ed-label", children: "\u7BAD\u5934\u5927\u5C0F" }), _jsx(Slider, { label: "\u7BAD\u5934\u5927\u5C0F", value: headSize, min: 6, max: 100, onChange: (value) => apply({ field: 'headSize', value }) }), _jsx(NumberField, { value: headSize, min: 6, max: 100, fallback: headSize, unit: "px", onChange: (value) => apply({ field: 'headSize', value }) })] })) : null, ctx.display.position === 'on-image' ? (_jsxs("div", { className: "anno-ed-row", children: [_jsx("span", { className: "anno-ed-label", children: "\u6587\u5B57\u4F4D\u7F6E" }), _jsx("span", { className: "anno-seg", children: ['top', 'bottom'].map((side) => (_jsx("button", { type: "button", className: (mark.labelSide ?? 'bottom') === side ? 'on' : '', onClick: () => apply({ field: 'labelSide', value: side }), children: side === 'top' ? '上' : '下' }, side))) })] })) : null] })), _jsxs("div", { className: "anno-ed-row anno-ed-text", children: [_jsx("span", { className: "anno-ed-label", children: "\u6807\u6CE8\u5185\u5BB9" }), _jsx("textarea", { rows: 2, value: mark.text, placeholder: "\u6807\u6CE8\u5185\u5BB9\uFF08\u53EF\u56DE\u8F66\u6362\u884C\uFF09", title: "\u652F\u6301\u591A\u884C\uFF1A\u6309\u56DE\u8F66\u6362\u884C\u3002\u6362\u884C\u5728\u300C\u6279\u6CE8\u6E05\u5355\u300D\u91CC\u539F\u6837\u751F\u6548\uFF1B\u300C\u56FE\u4E0A\u300D\u6A21\u5F0F\u7684\u6807\u7B7E\u4E3A\u5355\u884C\uFF0C\u6362\u884C\u4F1A\u663E\u793A\u4E3A\u7A7A\u683C\u3002", onChange: (e) => apply({ field: 'text', value: e.target.value }) })] }), _jsxs("div", { className: "anno-ed-row anno-ed-sync", children: [_jsxs("span", { className: "anno-ed-label", children: ["\u5E94\u7528\u5230\u6240\u6709", typeName] }), syncKeysOf(mark.type).map((key) => (_jsxs("label", { title: syncTitle(key, typeName), children: [_jsx("input", { type: "checkbox", checked: sync[key], onChange: (e) => check(key, e.target.checked) }), SYNC_LABEL[key]] }, key)))] })] }));
}
