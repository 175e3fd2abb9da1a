import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// Settings of an image layer: the picture(s), scale, opacity, rotation and shadow.
import { useEffect, useRef, useState } from 'react';
import { FillPicker } from '../../imaging/ui/FillPicker';
import { CommitField, Section, SliderRow } from './fields';
import { scaleFields, scaleFromField } from './fieldMaps';
import { LayerPresetButton } from './LayerPresetButton';
import { PresetHelp, RotationRow } from './TextSection';
import { useDebouncedCallback } from './useDebouncedCallback';
import { uploadFields } from './watermarkUpload';
/** The upload button's text; a name without its picture (a layer from a preset, which keeps no pictures) asks for the picture again. */
export function uploadButtonText(fileName, hasImage) {
    if (!hasImage)
        return fileName ? `重新选择图片（${fileName}）` : '上传水印图';
    return fileName || '重新上传';
}
function UploadButton({ label, fileName, hasImage, onFile }) {
    const ref = useRef(null);
    const missing = !hasImage && !!fileName;
    return (_jsxs("div", { className: "cfg-upload", children: [_jsx("span", { className: "cfg-label", children: label }), _jsx("button", { type: "button", className: `wm-btn upload-btn${missing ? ' upload-missing' : ''}`, title: missing ? '预设不保存图片文件：请重新选择这张图片，否则这一层不显示' : undefined, onClick: () => ref.current?.click(), children: uploadButtonText(fileName, hasImage) }), _jsx("input", { ref: ref, type: "file", accept: "image/*", hidden: true, "data-slot": label, onChange: (e) => {
                    const f = e.target.files?.[0];
                    e.target.value = '';
                    if (f)
                        onFile(f);
                } })] }));
}
export function ImageSection({ config, onChange, photoWidth }) {
    const upload = (slot) => (file) => {
        uploadFields(file, slot, config, photoWidth).then(onChange, (err) => console.warn('水印图片处理失败:', err));
    };
    const scalePercent = Math.round(100 * (config.scale ?? 1));
    const [shadow, setShadow] = useState({ color: config.shadowColor ?? '#000000', blur: config.shadowBlur ?? 4, opacity: config.shadowOpacity ?? 1 });
    useEffect(() => setShadow({ color: config.shadowColor ?? '#000000', blur: config.shadowBlur ?? 4, opacity: config.shadowOpacity ?? 1 }), [config.shadowColor, config.shadowBlur, config.shadowOpacity]);
    const sendShadow = useDebouncedCallback((partial) => onChange(partial), 100);
    const setShadowField = (next) => {
        const merged = { ...shadow, ...next };
        setShadow(merged);
        sendShadow({ shadowColor: merged.color, shadowBlur: merged.blur, shadowOpacity: merged.opacity });
    };
    return (_jsxs(Section, { title: "\u56FE\u7247\u6C34\u5370\u8BBE\u7F6E", extra: _jsxs("span", { className: "cfg-section-tools", children: [_jsx(PresetHelp, {}), _jsx(LayerPresetButton, { config: config, onApply: onChange })] }), children: [config.dualColorDetection ? (_jsxs(_Fragment, { children: [_jsx(UploadButton, { label: "\u6D45\u8272\u6C34\u5370", fileName: config.whiteWatermarkFileName, hasImage: !!config.whiteWatermarkImage, onFile: upload('white') }), _jsx(UploadButton, { label: "\u6DF1\u8272\u6C34\u5370", fileName: config.blackWatermarkFileName, hasImage: !!config.blackWatermarkImage, onFile: upload('black') })] })) : (_jsx(UploadButton, { label: "\u6C34\u5370\u56FE\u7247", fileName: config.whiteWatermarkFileName, hasImage: !!config.whiteWatermarkImage, onFile: upload('white') })), _jsx(SliderRow, { label: "\u7F29\u653E\u6BD4\u4F8B", min: 1, max: 100, step: 1, value: scalePercent, onChange: (v) => onChange(scaleFields(v / 100, config)), field: _jsx(CommitField, { className: "field-num", value: String(scalePercent), placeholder: "100", suffix: "%", onCommit: (t) => {
                        const f = scaleFromField(t, config);
                        if (f)
                            onChange(f);
                    } }), hint: _jsx("span", { className: "cfg-original-size", children: `原始尺寸: ${config.originalWidth ?? 150} × ${config.originalHeight ?? 150}px` }) }), _jsx(SliderRow, { label: "\u900F\u660E\u5EA6", min: 0, max: 100, step: 1, value: Math.round(100 * (config.opacity ?? 0.5)), onChange: (v) => onChange({ opacity: v / 100 }), field: _jsx(CommitField, { className: "field-num", value: String(Math.round(100 * (config.opacity ?? 0.5))), placeholder: "50", suffix: "%", onCommit: (t) => {
                        const n = Number(t.replace(/%$/, ''));
                        if (t.trim() !== '' && Number.isFinite(n))
                            onChange({ opacity: Math.min(100, Math.max(0, n)) / 100 });
                    } }) }), _jsx(RotationRow, { value: config.rotation ?? 0, onChange: (rotation) => onChange({ rotation }) }), _jsxs("label", { className: "cfg-check", title: "\u4E3A\u56FE\u7247\u6C34\u5370\u6DFB\u52A0\u9634\u5F71\u6548\u679C", children: [_jsx("input", { type: "checkbox", checked: !!config.shadow, onChange: (e) => onChange({ shadow: e.target.checked }) }), "\u56FE\u7247\u9634\u5F71\u8BBE\u7F6E"] }), config.shadow && (_jsxs("div", { className: "cfg-shadow", children: [_jsxs("div", { className: "cfg-row", children: [_jsx("span", { className: "cfg-label", children: "\u9634\u5F71\u989C\u8272" }), _jsx(FillPicker, { value: { type: 'solid', color: shadow.color }, allowTypes: ['solid'], onChange: (f) => f.type === 'solid' && setShadowField({ color: f.color }) })] }), _jsx(SliderRow, { label: "\u6A21\u7CCA\u7A0B\u5EA6", min: 0, max: 20, step: 1, title: "\u9634\u5F71\u6A21\u7CCA\u7A0B\u5EA6", value: shadow.blur, onChange: (blur) => setShadowField({ blur }), field: _jsx(CommitField, { className: "field-2", maxLength: 2, value: String(shadow.blur), placeholder: "4", suffix: "px", onCommit: (t) => {
                                const n = parseInt(t, 10);
                                if (Number.isFinite(n))
                                    setShadowField({ blur: Math.min(20, Math.max(0, n)) });
                            } }) }), _jsx(SliderRow, { label: "\u900F\u660E\u5EA6", min: 0, max: 100, step: 1, title: "\u9634\u5F71\u900F\u660E\u5EA6", value: Math.round(shadow.opacity * 100), onChange: (v) => setShadowField({ opacity: v / 100 }), field: _jsx(CommitField, { className: "field-3", maxLength: 3, value: String(Math.round(shadow.opacity * 100)), suffix: "%", onCommit: (t) => {
                                const n = parseInt(t, 10);
                                if (Number.isFinite(n))
                                    setShadowField({ opacity: Math.min(100, Math.max(0, n)) / 100 });
                            } }) })] }))] }));
}
