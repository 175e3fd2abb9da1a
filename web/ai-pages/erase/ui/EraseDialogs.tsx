// The batch confirmation of the erase page.
import { AiDialog } from '../../shared/ui/DownloadDialog';

const TIPS = ['处理可能耗时较长（与图片数量、尺寸成正比）', '处理完的结果按「导出设置」自动保存（命名方式 / 导出位置）', '模型全程本地运行，图片不会上传'];

export function EraseBatchDialog({ count, onCancel, onStart }: { count: number; onCancel: () => void; onStart: () => void }) {
  return (
    <AiDialog title="批量 AI 消除" tips={TIPS} startLabel="开始批量" onCancel={onCancel} onStart={onStart}>
      <p>将使用当前蒙版对图库里的 {count} 张图逐张做 AI 消除。</p>
      <p>每张图按相同位置套用蒙版（不同尺寸自动等比缩放）。</p>
    </AiDialog>
  );
}
