import { jsx as _jsx } from "react/jsx-runtime";
// "下载 OCR 识别模型": what the three files are, how large, and where they
// go, in the frame every AI page's download confirmation shares.
import { ocrModels } from '../../../ai';
import { DownloadDialog } from '../../shared/ui/DownloadDialog';
/** This dialog's own size format (the model-management dialog has another). */
export function ocrDialogSize(bytes) {
    if (bytes >= 1_048_576)
        return `${(bytes / 1_048_576).toFixed(1)} MB`;
    if (bytes >= 1024)
        return `${Math.round(bytes / 1024)} KB`;
    return `${bytes} B`;
}
export function OcrModelDialog({ onStart, onClose }) {
    const total = ocrModels().reduce((n, e) => n + e.sizeBytes, 0);
    return (_jsx(DownloadDialog, { title: "\u4E0B\u8F7D OCR \u8BC6\u522B\u6A21\u578B", name: " PP-OCRv5 \u4E2D\u6587\u8BC6\u522B", size: ocrDialogSize(total), usage: "\u56FE\u7247\u6587\u5B57\u68C0\u6D4B + \u4E2D\u6587\u8BC6\u522B + \u5B57\u5178", folderFallback: "appDataDir/models", onCancel: onClose, onStart: onStart }));
}
