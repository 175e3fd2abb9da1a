// "下载 OCR 识别模型": what the three files are, how large, and where they go.
import { ocrModels } from '../../../ai';
import { useModelDirText } from '../../shared/ui/DownloadDialog';

/** This dialog's own size format (the model-management dialog has another). */
export function ocrDialogSize(bytes: number): string {
  if (bytes >= 1_048_576) return `${(bytes / 1_048_576).toFixed(1)} MB`;
  if (bytes >= 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${bytes} B`;
}

export function OcrModelDialog({ onStart, onClose }: { onStart: () => void; onClose: () => void }) {
  const folder = useModelDirText();
  const total = ocrModels().reduce((n, e) => n + e.sizeBytes, 0);
  return (
    <div className="ocr-modal-overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="ocr-modal" role="dialog" aria-label="下载 OCR 识别模型">
        <h3>下载 OCR 识别模型</h3>
        <div className="ocr-modal-title">{' PP-OCRv5 中文识别'}</div>
        <div>体积：{ocrDialogSize(total)}</div>
        <div>用途：图片文字检测 + 中文识别 + 字典</div>
        <ul className="ocr-modal-tips">
          <li>• 模型将下载到本地 {folder || 'appDataDir/models/'}</li>
          <li>• 下载后自动校验完整性，可永久离线使用</li>
          <li>• 图片全程留在你电脑上，不会上传到任何服务器</li>
        </ul>
        <div className="ocr-modal-actions">
          <button type="button" onClick={onClose}>
            取消
          </button>
          <button type="button" className="primary" onClick={onStart}>
            开始下载
          </button>
        </div>
      </div>
    </div>
  );
}
