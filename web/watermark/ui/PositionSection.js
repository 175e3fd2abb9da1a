import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// Where a layer sits: nine anchors, tiling with its spacing and grid, or a free position.
import { HelpTooltip, SegToggle } from '../../common';
import { isTextGradient } from '../renderer';
import { CommitField, Section, SliderRow } from './fields';
import { ANCHOR_OFFSETS, spacingFromField, tileCountFromField } from './fieldMaps';
const ANCHORS = [
    ['top-left', '左上角'],
    ['top-center', '上'],
    ['top-right', '右上角'],
    ['center-left', '左'],
    ['center', '中心'],
    ['center-right', '右'],
    ['bottom-left', '左下角'],
    ['bottom-center', '下'],
    ['bottom-right', '右下角'],
];
function SpacingRow({ label, value, onChange }) {
    return (_jsx(SliderRow, { label: label, min: 0, max: 50, step: 0.5, value: value, onChange: onChange, field: _jsx(CommitField, { className: "field-num", live: true, value: String(value), placeholder: "3", suffix: "%", onCommit: (t) => {
                const v = spacingFromField(t);
                if (v !== null)
                    onChange(v);
            } }) }));
}
export function PositionSection({ config, onChange }) {
    const position = config.position ?? 'center';
    const isCard = config.type === 'infoCard';
    return (_jsxs(Section, { title: _jsxs(_Fragment, { children: ["\u4F4D\u7F6E\u8BBE\u7F6E", _jsxs(HelpTooltip, { title: "\u4F4D\u7F6E\u8BBE\u7F6E\u8BF4\u660E", children: [_jsx("p", { children: "\u9009\u300C\u81EA\u7531\u62D6\u52A8\u300D\u540E\uFF0C\u5728\u9884\u89C8\u56FE\u4E0A\u6309\u4F4F\u6C34\u5370\u5373\u53EF\u62D6\u5230\u4EFB\u610F\u4F4D\u7F6E\uFF1B\u9009\u4E2D\u7684\u6C34\u5370\u4E5F\u53EF\u4EE5\u7528\u65B9\u5411\u952E\u5FAE\u8C03\u3002" }), _jsx("p", { children: "\u94FA\u6EE1\u56FE\u7247\u65F6\uFF0C\u5217\u6570\u3001\u884C\u6570\u4E3A 0 \u6309\u95F4\u8DDD\u6392\u5E03\uFF1B\u5927\u4E8E 0 \u65F6\u6C34\u5370\u5728\u8FD9\u4E48\u591A\u5217\u3001\u884C\u91CC\u5747\u5300\u5206\u5E03\u3002" })] })] }), children: [_jsx("div", { className: "anchor-grid", children: ANCHORS.map(([anchor, title]) => (_jsx("button", { type: "button", className: `anchor-btn${position === anchor ? ' active' : ''}`, title: title, "aria-label": title, onClick: () => onChange({ position: anchor, xOffsetPercent: ANCHOR_OFFSETS[anchor].x, yOffsetPercent: ANCHOR_OFFSETS[anchor].y }), children: _jsx("span", { className: "anchor-dot" }) }, anchor))) }), _jsxs("div", { className: "cfg-buttons", children: [_jsx("button", { type: "button", className: `cfg-choice${position === 'tile' ? ' active' : ''}`, disabled: isCard, title: isCard ? '打卡水印是一整块排版（含数值格横排），铺满会崩，不支持' : '铺满全图', onClick: () => onChange({ position: 'tile', xOffsetPercent: 0, yOffsetPercent: 0, horizontalSpacingPercent: 3, verticalSpacingPercent: 3 }), children: ' 铺满图片' }), _jsx("button", { type: "button", className: `cfg-choice${position === 'custom' ? ' active' : ''}`, title: "\u81EA\u7531\u62D6\u52A8\uFF1A\u5728\u9884\u89C8\u56FE\u4E0A\u6309\u4F4F\u6C34\u5370\u62D6\u52A8\u8C03\u6574\u4F4D\u7F6E", onClick: () => onChange({ position: 'custom', customX: config.customX ?? 0.5, customY: config.customY ?? 0.5 }), children: ' 自由拖动' })] }), position === 'tile' && (_jsxs(_Fragment, { children: [_jsx(SpacingRow, { label: "\u6C34\u5E73\u95F4\u8DDD", value: config.horizontalSpacingPercent ?? 3, onChange: (v) => onChange({ horizontalSpacingPercent: v }) }), _jsx(SpacingRow, { label: "\u5782\u76F4\u95F4\u8DDD", value: config.verticalSpacingPercent ?? 3, onChange: (v) => onChange({ verticalSpacingPercent: v }) }), _jsxs("div", { className: "cfg-row", children: [_jsx("span", { className: "cfg-label", children: "\u5217\u6570\uFF080=\u81EA\u52A8\uFF09" }), _jsx(CommitField, { className: "field-3 tile-cols", maxLength: 3, value: String(config.tileCols ?? 0), onCommit: (t) => onChange({ tileCols: tileCountFromField(t) }) }), _jsx("span", { className: "cfg-label", children: "\u884C\u6570\uFF080=\u81EA\u52A8\uFF09" }), _jsx(CommitField, { className: "field-3 tile-rows", maxLength: 3, value: String(config.tileRows ?? 0), onCommit: (t) => onChange({ tileRows: tileCountFromField(t) }) })] }), config.type === 'text' && isTextGradient(config) && (_jsxs("div", { className: "cfg-row", children: [_jsx("span", { className: "cfg-label", children: "\u6E10\u53D8\u8303\u56F4" }), _jsx(SegToggle, { value: config.tileGradientScope ?? 'perTile', options: [
                                    { value: 'perTile', label: '每块各算', title: '每一块水印各自一套完整渐变，块与块互不相干' },
                                    { value: 'whole', label: '整图一个', title: '整张图一套渐变，所有水印拼起来才构成完整渐变' },
                                ], onChange: (tileGradientScope) => onChange({ tileGradientScope }) })] }))] }))] }));
}
