// The erase page's header: title, model pill, "清除结果" and the run button.
import type { ModelDownloadStatus, ModelEntry } from '../../../ai';
import { AiPageHeader } from '../../shared/ui/AiPageHeader';
import { formatSize } from '../model';

export interface EraseHeaderProps {
  usable: ModelEntry | null;
  offered: ModelEntry | null;
  download: ModelDownloadStatus | null;
  onDownload: () => void;
  hasResult: boolean;
  onClearResult: () => void;
  running: boolean;
  hasMask: boolean;
  hasSource: boolean;
  onRun: () => void;
}

function ModelPill({ usable, offered, download, onDownload }: Pick<EraseHeaderProps, 'usable' | 'offered' | 'download' | 'onDownload'>) {
  if (usable)
    return (
      <span className="aipage-pill ok" title="消除模型已就绪，离线可用">
        {usable.name} 已安装
      </span>
    );
  if (download) {
    const pct = download.total ? `${Math.round((100 * download.received) / download.total)}%` : '…';
    return (
      <span className="aipage-pill busy" title="正在下载模型，请勿关闭页面">
        下载中 {pct}
      </span>
    );
  }
  if (!offered) return null;
  const size = formatSize(offered.sizeBytes);
  return (
    <button type="button" className="aipage-pill download" title={`点击下载消除模型（${size}）`} onClick={onDownload}>
      下载模型 {size}
    </button>
  );
}

export function EraseHeader(p: EraseHeaderProps) {
  const label = p.running ? '处理中...' : !p.usable && p.download ? '模型准备中…' : p.hasResult ? '再次处理' : '开始消除';
  const title = !p.usable
    ? p.download
      ? '模型正在下载，完成后即可消除'
      : '模型未安装——点页头「下载模型」先下载'
    : !p.hasMask
      ? '请先用画笔涂抹或矩形框选要消除的区域'
      : undefined;
  return (
    <AiPageHeader
      title="AI 智能消除"
      pill={<ModelPill usable={p.usable} offered={p.offered} download={p.download} onDownload={p.onDownload} />}
      hasResult={p.hasResult}
      running={p.running}
      noResultTitle="还没有消除结果可清除"
      onClear={p.onClearResult}
      run={{ label, title, disabled: !p.usable || !p.hasMask || !p.hasSource || p.running, onClick: p.onRun }}
    />
  );
}
