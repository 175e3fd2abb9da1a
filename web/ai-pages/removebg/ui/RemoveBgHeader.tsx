// The background-removal page's header: title, model pill, "清除结果" and "一键抠图".
import type { ModelEntry } from '../../../ai';
import { AiPageHeader } from '../../shared/ui/AiPageHeader';
import { formatBytes, type ModelState } from '../model';

export interface RemoveBgHeaderProps {
  entry: ModelEntry | null;
  status: ModelState;
  fraction: number;
  onDownload: () => void;
  hasImage: boolean;
  hasResult: boolean;
  running: boolean;
  onClear: () => void;
  onRun: () => void;
}

function Pill({ entry, status, fraction, onDownload }: Pick<RemoveBgHeaderProps, 'entry' | 'status' | 'fraction' | 'onDownload'>) {
  if (status === 'ready')
    return (
      <span className="aipage-pill ok" title="抠图模型已就绪，离线可用">
        {entry?.name || '抠图模型'} 已安装
      </span>
    );
  if (status === 'downloading')
    return (
      <span className="aipage-pill busy" title="正在下载模型，请勿关闭页面">
        {` 下载中 ${Math.round(fraction * 100)}%`}
      </span>
    );
  const size = formatBytes(entry?.sizeBytes ?? 0);
  const label = status === 'checking' ? '检测中…' : status === 'error' ? '模型不可用，点击重试' : `下载模型 ${size}`;
  const title = status === 'checking' ? '正在检测模型安装状态' : status === 'error' ? '模型不可用，点击重试下载' : `点击下载抠图模型（${size}）`;
  return (
    <button type="button" className="aipage-pill download" disabled={status === 'checking' || !entry} title={title} onClick={onDownload}>
      {label}
    </button>
  );
}

export function RemoveBgHeader(p: RemoveBgHeaderProps) {
  const canRun = p.hasImage && !p.running && !p.hasResult && (p.status === 'ready' || p.status === 'needDownload' || p.status === 'error');
  const title = !p.hasImage ? '请先从下方图片库选择一张图片' : p.status === 'downloading' ? '模型正在下载…' : p.hasResult ? '已有抠图结果；点「清除结果」后可重新抠图' : undefined;
  const label = p.running ? '抠图中...' : p.status === 'downloading' ? '模型准备中…' : '一键抠图';
  return (
    <AiPageHeader
      title="AI 智能抠图"
      pill={<Pill entry={p.entry} status={p.status} fraction={p.fraction} onDownload={p.onDownload} />}
      hasResult={p.hasResult}
      running={p.running}
      noResultTitle="还没有抠图结果可清除"
      onClear={p.onClear}
      run={{ label, title, disabled: !canRun, onClick: p.onRun }}
    />
  );
}
