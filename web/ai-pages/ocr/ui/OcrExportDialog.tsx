// "导出设置" of the OCR export: format, merge mode, naming, prefix and folder.
import { OCR_FORMAT_OPTIONS, OCR_MERGE_OPTIONS, OCR_NAMING_OPTIONS, type OcrExportSettings } from '../export';

export interface OcrExportDialogProps {
  settings: OcrExportSettings;
  onChange: (change: Partial<OcrExportSettings>) => void;
  onPickFolder: () => void;
  onClose: () => void;
}

function OcrExportSegmented<K extends string>({ options, value, onPick }: { options: readonly { key: K; label: string }[]; value: K; onPick: (key: K) => void }) {
  return (
    <div className="ocr-seg" role="group">
      {options.map((o) => (
        <button key={o.key} type="button" className={o.key === value ? 'active' : ''} aria-pressed={o.key === value} onClick={() => onPick(o.key)}>
          {o.label}
        </button>
      ))}
    </div>
  );
}

export function OcrExportDialog({ settings, onChange, onPickFolder, onClose }: OcrExportDialogProps) {
  return (
    <div className="ocr-modal-overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="ocr-modal ocr-export-dialog" role="dialog" aria-label="OCR 导出设置">
        <div className="ocr-modal-head">
          <h3>导出设置</h3>
          <button type="button" className="ocr-modal-close" title="关闭" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="ocr-export-row">
          <span>导出格式</span>
          <OcrExportSegmented options={OCR_FORMAT_OPTIONS} value={settings.format} onPick={(format) => onChange({ format })} />
        </div>
        <div className="ocr-export-row">
          <span>合并方式</span>
          <OcrExportSegmented options={OCR_MERGE_OPTIONS} value={settings.mergeMode} onPick={(mergeMode) => onChange({ mergeMode })} />
        </div>
        <div className="ocr-export-row">
          <span>命名方式</span>
          <OcrExportSegmented options={OCR_NAMING_OPTIONS} value={settings.naming} onPick={(naming) => onChange({ naming })} />
        </div>
        {settings.naming === 'custom' && (
          <div className="ocr-export-row">
            <span>前缀</span>
            <input className="ocr-export-prefix" placeholder="例如：发票_" value={settings.customPrefix} onChange={(e) => onChange({ customPrefix: e.target.value })} />
          </div>
        )}
        <div className="ocr-export-row">
          <span>导出位置</span>
          <span className="ocr-export-folder" title={settings.outputFolder || undefined}>
            {settings.outputFolder || '未选择（导出时提示选择）'}
          </span>
          <button type="button" onClick={onPickFolder}>
            选择文件夹
          </button>
        </div>
        <p className="ocr-export-hint">选一次文件夹后，后续导出直接写入该文件夹，不再每次弹窗（仅桌面版支持选择文件夹；网页版逐张下载）。</p>
        <div className="ocr-modal-actions">
          <button type="button" className="primary" onClick={onClose}>
            完成
          </button>
        </div>
      </div>
    </div>
  );
}
