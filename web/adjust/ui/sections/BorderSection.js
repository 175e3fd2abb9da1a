import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { toBorderFill } from '../../engine/fill';
import { FillPicker } from '../../page/outside';
import { CommitField } from './CommitField';
import { integerField } from './fieldText';
const RANGE = { '%': 50, px: 500 };
function SizeRow(p) {
    const max = RANGE[p.unit];
    const tip = p.disabled ? p.disabledTip : undefined;
    return (_jsxs("div", { className: "im-adj-row", title: p.title, children: [_jsx("span", { className: "im-adj-label", children: p.label }), _jsx("input", { type: "range", "aria-label": p.label, min: 0, max: max, step: 1, value: p.value, disabled: p.disabled, title: tip, onChange: (e) => p.onSet(Number(e.target.value)) }), _jsx(CommitField, { label: `${p.label}数值`, value: p.value, min: 0, max: max, unit: p.unit, disabled: p.disabled, title: tip, onCommit: (t) => p.onSet(integerField(t, 0, max)) })] }));
}
function Row({ label, children }) {
    return (_jsxs("div", { className: "im-row", children: [_jsx("span", { className: "im-label", children: label }), children] }));
}
export function BorderSection({ config, onChange }) {
    const percent = config.borderWidthUnit === '%';
    const unit = percent ? '%' : 'px';
    const stretch = config.mode === 'stretch';
    const expand = config.borderMode === 'expand';
    const setUnit = (u) => {
        onChange('borderWidthUnit', u);
        onChange('borderRadiusUnit', u);
    };
    return (_jsxs("section", { className: "im-section", children: [_jsxs("div", { className: "im-section-head", children: [_jsx("h4", { children: "\u8FB9\u6846\u8BBE\u7F6E" }), _jsxs("label", { className: "im-check", children: [_jsx("input", { type: "checkbox", checked: config.borderEnabled, onChange: (e) => onChange('borderEnabled', e.target.checked) }), "\u6DFB\u52A0\u8FB9\u6846"] })] }), config.borderEnabled ? (_jsxs(_Fragment, { children: [_jsx(Row, { label: "\u8FB9\u6846\u65B9\u5F0F:", children: _jsxs("div", { className: "im-btn-row", children: [_jsx("button", { type: "button", className: !expand ? 'im-btn is-active' : 'im-btn', onClick: () => onChange('borderMode', 'inner'), children: "\u5185\u63CF\u8FB9" }), _jsx("button", { type: "button", className: stretch && expand ? 'im-btn is-active' : 'im-btn', disabled: !stretch, title: stretch ? undefined : '仅「拉伸」模式支持外扩', onClick: () => onChange('borderMode', 'expand'), children: "\u5916\u6269" })] }) }), _jsx(Row, { label: "\u8FB9\u6846\u989C\u8272", children: _jsx(FillPicker, { value: toBorderFill(config.borderColor), allowTypes: ['solid', 'gradient'], triggerClassName: "cpop-trg-40x28", onChange: (v) => onChange('borderColor', v) }) }), _jsx(Row, { label: "\u8FB9\u6846\u5BBD\u5EA6\u5355\u4F4D", children: _jsxs("div", { className: "im-btn-row", children: [_jsx("button", { type: "button", title: "\u50CF\u7D20", className: !percent ? 'im-btn is-active' : 'im-btn', onClick: () => setUnit('px'), children: "px" }), _jsx("button", { type: "button", title: "\u6BD4\u4F8B", className: percent ? 'im-btn is-active' : 'im-btn', onClick: () => setUnit('%'), children: "%" })] }) }), _jsx(SizeRow, { label: "\u8FB9\u6846\u5BBD\u5EA6", unit: unit, value: percent ? (config.borderWidthPercent ?? 5) : (config.borderWidth ?? 10), onSet: (n) => (percent ? onChange('borderWidthPercent', n) : onChange('borderWidth', n)) })] })) : null, _jsx(SizeRow, { label: "\u5706\u89D2\u534A\u5F84", title: "\u4E0D\u52FE\u300C\u6DFB\u52A0\u8FB9\u6846\u300D\u4E5F\u751F\u6548\uFF1A\u53EA\u628A\u753B\u9762\u56DB\u89D2\u88C1\u5706\uFF0C\u4E0D\u753B\u8FB9\u6846\uFF1B\u52FE\u4E86\u300C\u5706\u5F62\u6A21\u5F0F\u300D\u540E\u7531\u5706\u5F62\u63A5\u7BA1", unit: unit, value: (percent ? config.borderRadiusPercent : config.borderRadius) ?? 0, disabled: config.circleMode, disabledTip: "\u5706\u5F62\u6A21\u5F0F\u4E0B\u5F62\u72B6\u7531\u300C\u5706\u5F62\u6A21\u5F0F\u300D\u63A5\u7BA1\uFF0C\u53D6\u6D88\u52FE\u9009\u540E\u53EF\u7EE7\u7EED\u8C03\u5706\u89D2", onSet: (n) => (percent ? onChange('borderRadiusPercent', n) : onChange('borderRadius', n)) }), _jsxs("label", { className: "im-check", title: "\u628A\u8F93\u51FA\u88C1\u6210\u5185\u63A5\u692D\u5706\uFF08\u8F93\u51FA\u4E3A\u6B63\u65B9\u5F62\u65F6\u5C31\u662F\u6B63\u5706\uFF09\uFF1B\u4E0D\u52FE\u300C\u6DFB\u52A0\u8FB9\u6846\u300D\u4E5F\u751F\u6548\uFF0C\u5BFC\u51FA\u8BF7\u7528 PNG / WEBP \u4FDD\u4F4F\u900F\u660E\u56DB\u89D2", children: [_jsx("input", { type: "checkbox", checked: config.circleMode, onChange: (e) => onChange('circleMode', e.target.checked) }), "\u5706\u5F62\u6A21\u5F0F"] })] }));
}
