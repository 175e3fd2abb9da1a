export interface BatchConfirmDialogProps {
  count: number;
  lines: readonly string[];
  onCancel: () => void;
  onStart: () => void;
}

export function BatchConfirmDialog({ count, lines, onCancel, onStart }: BatchConfirmDialogProps) {
  return (
    <div className="im-batch-mask" onClick={onCancel}>
      <div className="im-batch-dialog" role="dialog" aria-modal="true" aria-labelledby="im-batch-title" onClick={(e) => e.stopPropagation()}>
        <h3 id="im-batch-title">批量图片调整</h3>
        <p>将使用当前调整设置处理图库里的 {count} 张图片。</p>
        <p>全部图片统一套用当前这一份设置，不会按每张图自身的尺寸和比例分别处理。</p>
        <ul className="im-batch-lines">
          {lines.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
        <div className="im-batch-actions">
          <button type="button" className="im-btn" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="im-btn is-primary" onClick={onStart}>
            开始批量
          </button>
        </div>
      </div>
    </div>
  );
}
