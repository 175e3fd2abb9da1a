import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The preview's toolbar: hand tool, zoom, comparison and (watermark) the
// drag-frame switch, which is remembered.
import { defineRecord } from '../../common/storage';
export const dragFrameRecord = defineRecord({
    key: 'watermark-show-drag-frame',
    format: 'text',
    validate: (raw) => raw !== 'false',
    defaults: () => true,
});
export function PreviewToolbar(props) {
    const { mode, handTool, compare, cropAdjusting } = props;
    return (_jsxs("div", { className: "preview-toolbar", children: [_jsx("button", { type: "button", className: `tool-btn${handTool ? ' active' : ''}`, title: mode === 'watermark' ? '抓手：开启后，或按住空格键，即可按住鼠标拖动平移画布（拖图层前先关闭）' : '左键拖动平移画布（默认开启）', onClick: props.onToggleHand, children: "\u270B" }), _jsx("button", { type: "button", className: "tool-btn", onClick: props.onFit, children: "\u9002\u5E94" }), _jsx("button", { type: "button", className: "tool-btn", title: "\u7F29\u5C0F", onClick: props.onZoomOut, children: "\u7F29\u5C0F" }), _jsxs("span", { className: "zoom-value", title: "\u7F29\u653E\u6BD4\u4F8B\uFF08\u53CC\u51FB\u56DE\u5230 100%\uFF09", onDoubleClick: props.onReset100, children: [props.zoom, "%"] }), _jsx("button", { type: "button", className: "tool-btn", title: "\u653E\u5927", onClick: props.onZoomIn, children: "\u653E\u5927" }), _jsx("button", { type: "button", className: `tool-btn${compare ? ' active' : ''}`, disabled: cropAdjusting, title: cropAdjusting ? '裁剪调整中不支持原图对比' : undefined, onClick: props.onToggleCompare, children: "\u539F\u56FE\u5BF9\u6BD4" }), mode === 'watermark' && (_jsxs("label", { className: "tool-check", title: "\u9690\u85CF\u65F6\u4ECD\u53EF\u62D6\u52A8\u6C34\u5370\u4F4D\u7F6E", children: [_jsx("input", { type: "checkbox", checked: props.showFrame, onChange: (e) => {
                            props.onShowFrameChange(e.target.checked);
                            dragFrameRecord.save(e.target.checked);
                        } }), "\u663E\u793A\u62D6\u62FD\u6846"] }))] }));
}
