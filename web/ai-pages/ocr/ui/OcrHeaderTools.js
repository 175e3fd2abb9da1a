import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The page header: mode, clearing regions, the model pill, "清除结果" and
// "开始识别".
import { useEffect, useState } from 'react';
import { downloadOcrModels, ocrModels, ocrModelsTotalMb, OCR_BATCH_ID, statusKey, subscribeModelStatus } from '../../../ai';
import { useOcrContext } from '../OcrProvider';
import { OCR_PAGE_TEXTS } from '../recognition';
import { OcrModelDialog } from './OcrModelDialog';
/** The OCR download in the status store: the batch entry, or one of the three files. */
function ocrStatus(statuses) {
    const ids = new Set(ocrModels().map((e) => e.id));
    return statuses.find((s) => statusKey(s.model) === OCR_BATCH_ID) ?? statuses.find((s) => ids.has(statusKey(s.model))) ?? null;
}
export function OcrHeaderTools({ toast }) {
    const ctx = useOcrContext();
    const { currentImage, results, running, mode, rects, modelReady } = ctx;
    const [status, setStatus] = useState(null);
    const [dialog, setDialog] = useState(false);
    const [notice, setNotice] = useState(null);
    useEffect(() => subscribeModelStatus((all) => setStatus(ocrStatus(all))), []);
    const { refreshModelReady } = ctx;
    useEffect(() => {
        void refreshModelReady();
    }, [refreshModelReady]);
    useEffect(() => {
        if (status?.done && status.error)
            setNotice(status.error);
    }, [status]);
    const installing = status !== null && !status.done;
    const percent = status && status.total ? Math.round((status.received / status.total) * 100) : 0;
    const hasResult = !!(currentImage && results[currentImage.id]);
    const mb = ocrModelsTotalMb();
    const startDisabledReason = !modelReady || installing ? '请先下载识别模型（点右侧徽章）' : !currentImage ? '请先从下方图片库选一张图' : mode === 'region' && rects.length === 0 ? '区域识别模式：请先用「框选」工具画区域' : null;
    const chooseMode = (m) => {
        if (!ctx.setMode(m))
            toast(OCR_PAGE_TEXTS.modeGuard);
    };
    const download = async () => {
        setDialog(false);
        setNotice(null);
        const r = await downloadOcrModels();
        if (r.ok)
            await ctx.refreshModelReady();
    };
    return (_jsxs("div", { className: "ocr-header", children: [_jsxs("div", { className: "ocr-mode", role: "group", "aria-label": "\u8BC6\u522B\u6A21\u5F0F", children: [_jsx("button", { type: "button", className: mode === 'whole' ? 'active' : '', title: "\u8BC6\u522B\u6574\u5F20\u56FE\u91CC\u7684\u6240\u6709\u6587\u5B57\uFF08\u62D6\u62FD\u56FE\u7247\u53EF\u5E73\u79FB\u67E5\u770B\uFF09", onClick: () => chooseMode('whole'), children: "\u6574\u56FE\u8BC6\u522B" }), _jsx("button", { type: "button", className: mode === 'region' ? 'active' : '', title: "\u53EA\u8BC6\u522B\u6846\u9009\u533A\u57DF\u91CC\u7684\u6587\u5B57\uFF08\u5728\u56FE\u4E0A\u62D6\u62FD\u5373\u53EF\u753B\u6846\uFF0C\u53EF\u753B\u591A\u4E2A\uFF09", onClick: () => chooseMode('region'), children: "\u533A\u57DF\u8BC6\u522B" })] }), mode === 'region' && rects.length > 0 && (_jsx("button", { type: "button", className: "ocr-clear-rects", title: `清空 ${rects.length} 个选区`, onClick: ctx.clearRects, children: ` 清空选区 (${rects.length})` })), _jsx("div", { className: "ocr-header-spacer" }), modelReady && !installing ? (_jsxs("span", { className: "ocr-pill ocr-pill--ready", title: "\u8BC6\u522B\u6A21\u578B\u5DF2\u5C31\u7EEA\uFF0C\u79BB\u7EBF\u53EF\u7528", children: [' PP-OCRv5 ', "\u5DF2\u5B89\u88C5"] })) : installing ? (_jsx("span", { className: "ocr-pill ocr-pill--busy", title: "\u6B63\u5728\u4E0B\u8F7D\u6A21\u578B\uFF0C\u8BF7\u52FF\u5173\u95ED\u9875\u9762", children: ` 下载中 ${percent}%` })) : (_jsx("button", { type: "button", className: "ocr-pill ocr-pill--download", title: `点击下载识别模型（约 ${mb} MB，下载后离线可用）`, onClick: () => setDialog(true), children: ` 下载模型 ${mb} MB` })), _jsx("button", { type: "button", className: "ocr-clear-result", disabled: !hasResult || running, title: hasResult ? '清除当前图片的识别结果（其他图片不受影响）' : '当前图片还没有识别结果', onClick: ctx.clearCurrentResult, children: "\u6E05\u9664\u7ED3\u679C" }), _jsx("button", { type: "button", className: "ocr-start primary", disabled: running || startDisabledReason !== null, title: startDisabledReason ?? '开始识别这张图里的文字', onClick: () => void ctx.recognizeCurrent(), children: running ? ' 识别中…' : ' 开始识别' }), notice && (_jsx("div", { className: "ocr-notice", role: "status", children: notice })), dialog && _jsx(OcrModelDialog, { onStart: () => void download(), onClose: () => setDialog(false) })] }));
}
