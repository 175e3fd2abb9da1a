// The batch confirmation of the erase page.
export function EraseBatchDialog({ count, onCancel, onStart }: { count: number; onCancel: () => void; onStart: () => void }) {
  return (
    <div className="aipage-dialog-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onCancel()}>
      <div className="aipage-dialog" role="dialog" aria-label="批量 AI 消除">
        <h3>批量 AI 消除</h3>
        <p>将使用当前蒙版对图库里的 {count} 张图逐张做 AI 消除。</p>
        <p>每张图按相同位置套用蒙版（不同尺寸自动等比缩放）。</p>
        <ul className="aipage-dialog-tips">
          <li>• 处理可能耗时较长（与图片数量、尺寸成正比）</li>
          <li>• 处理完的结果按「导出设置」自动保存（命名方式 / 导出位置）</li>
          <li>• 模型全程本地运行，图片不会上传</li>
        </ul>
        <div className="aipage-dialog-buttons">
          <button type="button" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="primary" onClick={onStart}>
            开始批量
          </button>
        </div>
      </div>
    </div>
  );
}
