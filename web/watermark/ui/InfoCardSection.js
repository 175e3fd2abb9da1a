import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Settings of an info card: template, lines, sizes, colours and opacity.
import { HelpTooltip } from '../../common';
import { formatAltitude, formatCoords } from '../../library';
import { moveInfoCardLine, photoSources, switchInfoCardTemplate, updateInfoCardLine, updateInfoCardSegment } from '../infoCard/autofill';
import { captureTimeText, nowDateTimeText, weekdayOf } from '../infoCard/dates';
import { createInfoCardConfig, infoCardTemplates, resolveInfoCardTemplate, setLineText } from '../infoCard/model';
import { templatePreviewSvg } from '../infoCard/preview';
import { FillPicker } from '../../imaging/ui/FillPicker';
import { Section, SliderRow } from './fields';
import { canMove } from './infoCardEdit';
import { InfoCardLineEditor } from './InfoCardLineEditor';
import { LayerPresetButton } from './LayerPresetButton';
import { OpacityRow, RotationRow } from './TextSection';
const hasNumber = (v) => typeof v === 'number' && Number.isFinite(v);
function ReadButton({ title, disabled, onClick }) {
    return (_jsx("button", { type: "button", className: "wm-btn wm-btn-small ic-read", title: title, disabled: disabled, onClick: onClick, children: "\u8BFB\u53D6" }));
}
export function InfoCardSection({ config, onChange, layerId, photo }) {
    const card = config.infoCard ?? createInfoCardConfig('general');
    const lines = card.lines ?? [];
    const template = resolveInfoCardTemplate(card.template);
    const setCard = (infoCard) => onChange({ infoCard });
    const timeLine = lines.find((l) => l.id === 'time');
    const photoTime = photo.dateTime ? captureTimeText(photo.dateTime) : undefined;
    const hasAlt = hasNumber(photo.altitude);
    const hasCoords = hasNumber(photo.latitude) && hasNumber(photo.longitude);
    const readLine = (id, text) => {
        const next = lines.map((l) => (l.id === id ? setLineText(l, text) : l));
        return next;
    };
    const readButtons = (line) => {
        if (line.id === 'time') {
            return (_jsx(ReadButton, { title: photoTime ? '重新读取这张图的拍摄时间' : '这张图没有拍摄信息，点一下填入当前时间', onClick: () => setCard(updateInfoCardLine(card, 'time', { text: photoTime ?? nowDateTimeText() }, layerId)) }));
        }
        if (line.id === 'altitude') {
            return (_jsx(ReadButton, { disabled: !hasAlt, title: hasAlt ? `读取照片里的 GPS 海拔（约 ${formatAltitude(photo.altitude)}）` : '这张图没有 GPS 海拔（手机不一定记录，微信 / QQ 转发的图会被剥掉），请手动填写', onClick: () => setCard({ ...card, lines: readLine('altitude', formatAltitude(photo.altitude)) }) }));
        }
        if (line.id === 'coords') {
            return (_jsx(ReadButton, { disabled: !hasCoords, title: hasCoords
                    ? `读取照片里的 GPS 经纬度（${formatCoords(photo.latitude, photo.longitude)}）`
                    : '这张图没有 GPS 经纬度（手机不一定记录，微信 / QQ 转发的图会被剥掉），请手动填写', onClick: () => {
                    let next = readLine('coords', formatCoords(photo.latitude, photo.longitude));
                    if (photoTime)
                        next = next.map((l) => (l.id === 'time' ? { ...l, text: photoTime } : l));
                    setCard({ ...card, lines: next });
                } }));
        }
        return null;
    };
    return (_jsxs(Section, { title: "\u6253\u5361\u6C34\u5370", extra: _jsxs("span", { className: "cfg-section-tools", children: [_jsxs(HelpTooltip, { title: "\u6253\u5361\u6C34\u5370\u8BF4\u660E", children: [_jsx("p", { children: "\u6253\u5361\u6C34\u5370\u628A\u65F6\u95F4\u3001\u5730\u70B9\u3001\u5929\u6C14\u7B49\u6392\u6210\u4E00\u5F20\u4FE1\u606F\u5361\uFF0C\u76D6\u5728\u7167\u7247\u4E00\u89D2\u3002" }), _jsx("p", { children: "\u70B9\u4E0A\u9762\u7684\u6A21\u677F\u5207\u6362\u573A\u666F\uFF1B\u5207\u6362\u540E\u5DF2\u586B\u7684\u5185\u5BB9\u4F1A\u5C3D\u91CF\u5E26\u8FC7\u53BB\u3002" }), _jsx("p", { children: "\u65F6\u95F4\u3001\u6D77\u62D4\u3001\u7ECF\u7EAC\u5EA6\u53EF\u7528\u300C\u8BFB\u53D6\u300D\u4ECE\u7167\u7247\u7684\u62CD\u6444\u4FE1\u606F\u586B\u5165\uFF1B\u5929\u6C14\u4E00\u884C\u524D\u4F1A\u81EA\u52A8\u663E\u793A\u661F\u671F\uFF1B\u8BC4\u5206\u70B9\u661F\u661F\u5373\u53EF\u3002" }), _jsx("p", { children: "\u67D0\u4E00\u884C\u7559\u7A7A\u5C31\u4E0D\u4F1A\u51FA\u73B0\u5728\u5361\u7247\u4E0A\u3002" }), _jsx("p", { children: "\u6253\u5361\u6C34\u5370\u662F\u4E00\u6574\u5757\u6392\u7248\uFF0C\u4E0D\u652F\u6301\u94FA\u6EE1\u5E73\u94FA\u3002" })] }), _jsx(LayerPresetButton, { config: config, onApply: onChange })] }), children: [_jsx("div", { className: "ic-templates", children: infoCardTemplates.map((t) => (_jsxs("button", { type: "button", className: `ic-template${t.id === template.id ? ' active' : ''}`, title: t.hint, onClick: () => setCard(switchInfoCardTemplate(card, t.id, photoSources(photo.dateTime ? { dateTime: photo.dateTime, altitude: photo.altitude, latitude: photo.latitude, longitude: photo.longitude } : photo), layerId)), children: [_jsx("span", { className: "ic-template-preview", dangerouslySetInnerHTML: { __html: templatePreviewSvg(t.id, t.accent) } }), _jsx("span", { className: "ic-template-name", children: t.name })] }, t.id))) }), _jsx("div", { className: "ic-lines", children: lines.map((line, index) => line.uiHidden ? null : (_jsxs("div", { className: "ic-line", "data-line": line.id, children: [_jsx("span", { className: "ic-line-label", children: line.label }), _jsxs("span", { className: "ic-line-editor", children: [line.id === 'weather' && _jsx("span", { className: "ic-weekday", children: weekdayOf(timeLine?.text) ?? '星期' }), _jsx(InfoCardLineEditor, { line: line, onText: (text) => setCard(updateInfoCardLine(card, line.id, { text }, layerId)), onSegment: (key, value) => setCard(updateInfoCardSegment(card, line.id, key, value, layerId)) }), readButtons(line)] }), _jsxs("span", { className: "ic-move", children: [_jsx("button", { type: "button", disabled: !canMove(lines, index, 'up'), title: line.role === 'side' ? '上移（移动后将从主行右侧拆出为独立行）' : '上移这一行', onClick: () => setCard(moveInfoCardLine(card, line.id, 'up', layerId)), children: "\u2191" }), _jsx("button", { type: "button", disabled: !canMove(lines, index, 'down'), title: line.role === 'side' ? '下移（移动后将从主行右侧拆出为独立行）' : '下移这一行', onClick: () => setCard(moveInfoCardLine(card, line.id, 'down', layerId)), children: "\u2193" })] })] }, line.id))) }), _jsx(SliderRow, { label: "\u4E3B\u884C\u5B57\u53F7", min: 2, max: 12, step: 0.1, value: card.mainFontPercent ?? 5.2, onChange: (v) => setCard({ ...card, mainFontPercent: v }), field: _jsx("span", { className: "cfg-value", children: `${(card.mainFontPercent ?? 5.2).toFixed(1)}%` }) }), lines.some((l) => l.kind === 'metric') && (_jsx(SliderRow, { label: "\u6570\u503C\u683C\u5B57\u53F7", min: 2, max: 10, step: 0.1, value: card.metricFontPercent ?? 3.4, onChange: (v) => setCard({ ...card, metricFontPercent: v }), field: _jsx("span", { className: "cfg-value", children: `${(card.metricFontPercent ?? 3.4).toFixed(1)}%` }) })), _jsx(SliderRow, { label: "\u526F\u884C\u5B57\u53F7", min: 1, max: 8, step: 0.1, value: card.subFontPercent ?? 2.7, onChange: (v) => setCard({ ...card, subFontPercent: v }), field: _jsx("span", { className: "cfg-value", children: `${(card.subFontPercent ?? 2.7).toFixed(1)}%` }) }), card.barColor !== '' && (_jsxs("div", { className: "cfg-row", children: [_jsx("span", { className: "cfg-label", children: "\u5DE6\u4FA7\u8272\u6761" }), _jsx(FillPicker, { value: { type: 'solid', color: card.barColor ?? '#FF8A00' }, allowTypes: ['solid'], onChange: (f) => f.type === 'solid' && setCard({ ...card, barColor: f.color }) })] })), _jsxs("div", { className: "cfg-row", children: [_jsx("span", { className: "cfg-label", children: "\u886C\u5E95\u989C\u8272" }), _jsx(FillPicker, { value: { type: 'solid', color: card.bgColor ?? '#000000' }, allowTypes: ['solid'], onChange: (f) => f.type === 'solid' && setCard({ ...card, bgColor: f.color }) })] }), _jsx(SliderRow, { label: "\u886C\u5E95\u6D53\u5EA6", min: 0, max: 1, step: 0.05, value: card.bgOpacity ?? 0.55, onChange: (v) => setCard({ ...card, bgOpacity: v }), field: _jsx("span", { className: "cfg-value", children: `${Math.round(100 * (card.bgOpacity ?? 0.55))}%` }), hint: "\u62D6\u5230 0 \u5C31\u6CA1\u6709\u886C\u5E95\uFF0C\u6587\u5B57\u4F1A\u81EA\u52A8\u52A0\u9634\u5F71\u4FDD\u8BC1\u53EF\u8BFB\u3002" }), _jsx(OpacityRow, { value: card.opacity ?? config.opacity ?? 0.5, placeholder: "100", onChange: (opacity) => setCard({ ...card, opacity }) }), _jsx("div", { className: "cfg-hint", children: "\u6253\u5361\u6C34\u5370\u5355\u72EC\u63A7\u5236\uFF0C\u4E0D\u8DDF\u6587\u5B57 / \u56FE\u7247\u6C34\u5370\u5171\u7528\uFF0C\u9ED8\u8BA4 100%\uFF08\u767D\u5B57\u9760\u9634\u5F71\u538B\u5728\u4EAE\u80CC\u666F\u4E0A\uFF09\u3002" }), _jsx(RotationRow, { value: config.rotation ?? 0, onChange: (rotation) => onChange({ rotation }) })] }));
}
