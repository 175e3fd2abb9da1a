// The question before a batch: what will be applied to how many images.
import type { ExportSettings } from '../../library';
import type { WatermarkLayer } from '../layers';
import { batchConfirmText } from './pageLogic';

export interface BatchConfirmDialogProps {
  imageCount: number;
  layers: readonly WatermarkLayer[];
  settings: ExportSettings;
  onCancel: () => void;
  onStart: () => void;
}

export function BatchConfirmDialog({ imageCount, layers, settings, onCancel, onStart }: BatchConfirmDialogProps) {
  const text = batchConfirmText(imageCount, layers, settings);
  return (
    <div className="wm-modal-backdrop" onClick={onCancel}>
      <div className="wm-modal batch-confirm" role="dialog" aria-modal="true" onClick={(e) => e.stopPropagation()}>
        <div className="batch-confirm-icon" aria-hidden="true">
          ⧉
        </div>
        <h3 className="batch-confirm-title">批量添加水印</h3>
        {text.lines.map((l) => (
          <p key={l} className="batch-confirm-line">
            {l}
          </p>
        ))}
        <div className="batch-confirm-tip">
          {text.tips.map((l, i) => (
            <div key={i}>{l}</div>
          ))}
        </div>
        <div className="batch-confirm-buttons">
          <button type="button" className="wm-btn" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="wm-btn wm-btn-primary" onClick={onStart}>
            开始批量
          </button>
        </div>
      </div>
    </div>
  );
}
