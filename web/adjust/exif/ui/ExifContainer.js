import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The EXIF editor page: overview on the left, the form on the right, and the
// handle through which the adjustment page, the sidebar and the library's
// relay and stash write. Its state lives in the provider (edits) and in two
// hooks of its own (export settings, toast).
import { useCallback, useImperativeHandle } from 'react';
import { isNativeShell } from '../../../framework';
import { ExportSettingsPanel, useCurrentLibraryImages } from '../../../library';
import { useExifContext } from '../ExifProvider';
import { EXIF_SUFFIX } from '../model/naming';
import { ExifOverview } from './ExifOverview';
import { AdvancedSection, BasicSection } from './ExifForm';
import { GpsSection } from './ExifGpsSection';
import { ExifPresetButton } from './ExifPresetButton';
import { SafetySection } from './ExifSafetySection';
import { useExifExportSettings } from './useExifExportSettings';
import { useExifToast } from './useExifToast';
import { useExifWriter } from './useExifWriter';
import './exif.css';
export function ExifContainer({ embedded = false, onImagesProcessed, ref }) {
    const ctx = useExifContext();
    const images = useCurrentLibraryImages();
    const image = images.find((i) => i.id === ctx.selectedImageId);
    const { toast, show } = useExifToast();
    const report = useCallback((stats) => onImagesProcessed?.(stats), [onImagesProcessed]);
    const { settings, changeSettings, pickFolder } = useExifExportSettings(show);
    const writer = useExifWriter(settings, report, show);
    const copyFromPrev = () => {
        const r = ctx.copyFromPrev();
        if (!r.sourceImageId)
            show('没有可复制的前一张图片', 'info');
        else if (r.copiedFields === 0)
            show('前一张图片没有可复制的 EXIF 修改', 'info');
        else
            show(`从前一张复制了 ${r.copiedFields} 项 EXIF 修改`, 'ok');
    };
    useImperativeHandle(ref, () => ({
        reset: ctx.resetExifState,
        copyFromPrev,
        reloadExif: ctx.reloadExif,
        exportCurrentImage: writer.exportCurrentImage,
        startBatchProcessing: writer.startBatchProcessing,
        stashCurrentImage: writer.stashCurrentImage,
        relayExifBatch: writer.relayExifBatch,
    }));
    return (_jsxs("div", { className: embedded ? 'exif-page is-embedded' : 'exif-page', "data-testid": "exif-page", children: [!embedded ? (_jsxs("div", { className: "exif-header", children: [_jsxs("h2", { children: ["EXIF \u9884\u89C8\u4E0E\u4FE1\u606F", ctx.loading ? _jsx("span", { className: "exif-loading-dot", "aria-label": "\u8BFB\u53D6\u4E2D" }) : null] }), _jsx(ExifHeaderButtons, { onCopyFromPrev: copyFromPrev })] })) : null, _jsxs("div", { className: "exif-body", children: [_jsxs("div", { className: "exif-left-wrap", children: [image ? _jsx(ExifPresetButton, { toast: show }) : null, _jsx(ExifOverview, { image: image })] }), _jsxs("div", { className: "exif-right", children: [image ? (_jsxs(_Fragment, { children: [_jsx(BasicSection, {}, `b-${image.id}`), _jsx(GpsSection, { toast: show }, `g-${image.id}`), _jsx(AdvancedSection, {}, `a-${image.id}`), _jsx(SafetySection, { toast: show })] })) : (_jsx("p", { className: "exif-empty", children: "\u8BF7\u5148\u4ECE\u5E95\u90E8\u5171\u4EAB\u56FE\u7247\u5E93\u9009\u62E9\u4E00\u5F20 JPEG" })), _jsx(ExportSettingsPanel, { mode: "inline", title: "\u5BFC\u51FA\u8BBE\u7F6E", value: settings, onChange: changeSettings, defaultSuffix: EXIF_SUFFIX, forceFormat: "jpg", originalFormat: "jpg", onPickFolder: isNativeShell() ? () => void pickFolder() : undefined })] })] }), toast ? (_jsx("div", { className: `exif-toast is-${toast.type}`, role: "status", children: toast.msg }, toast.id)) : null] }));
}
export function ExifHeaderButtons({ onCopyFromPrev }) {
    const { prevHasEdits, selectedImageId, loading, reloadExif } = useExifContext();
    return (_jsxs("div", { className: "exif-header-buttons", children: [_jsx("button", { type: "button", className: "exif-btn", disabled: !prevHasEdits || !selectedImageId, title: prevHasEdits ? '从前一张图片复制 EXIF 修改值' : '前一张图片没有 EXIF 修改', onClick: onCopyFromPrev, children: "\u4ECE\u4E0A\u4E2A\u83B7\u53D6" }), _jsx("button", { type: "button", className: "exif-btn", disabled: loading || !selectedImageId, title: selectedImageId ? '重新从磁盘读取当前图原始 EXIF' : '当前没有选中图片', onClick: () => void reloadExif(), children: "\u91CD\u65B0\u8BFB\u53D6" })] }));
}
