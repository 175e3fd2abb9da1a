// "下载 OCR 识别模型": what the three files are, how large, and where they
// go, in the frame every AI page's download confirmation shares.
import { ocrModels } from '../../../ai';
import { DownloadDialog } from '../../shared/ui/DownloadDialog';

/** This dialog's own size format (the model-management dialog has another). */
export function ocrDialogSize(bytes: number): string {
  if (bytes >= 1_048_576) return `${(bytes / 1_048_576).toFixed(1)} MB`;
  if (bytes >= 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${bytes} B`;
}

export function OcrModelDialog({ onStart, onClose }: { onStart: () => void; onClose: () => void }) {
  const total = ocrModels().reduce((n, e) => n + e.sizeBytes, 0);
  return (
    <DownloadDialog
      title="下载 OCR 识别模型"
      name=" PP-OCRv5 中文识别"
      size={ocrDialogSize(total)}
      usage="图片文字检测 + 中文识别 + 字典"
      folderFallback="appDataDir/models"
      onCancel={onClose}
      onStart={onStart}
    />
  );
}
