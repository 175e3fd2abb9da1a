// "放大方式": interpolation cards or model cards, the download banner and
// the download confirmation.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { getModelDir, type ModelEntry } from '../../../ai';
import { SegToggle } from '../../../common';
import { path } from '../../../framework';
import type { UpscaleConfig } from '../engineApi';
import { formatBytes } from '../model';

export interface DownloadView {
  model: ModelEntry;
  received: number;
  total: number;
}

export interface ModelSectionProps {
  ai: boolean;
  method: UpscaleConfig['method'];
  models: readonly ModelEntry[];
  installed: Readonly<Record<string, boolean>>;
  chosen: string | null;
  download: DownloadView | null;
  onMode: (ai: boolean) => void;
  onMethod: (method: UpscaleConfig['method']) => void;
  onModel: (model: ModelEntry) => void;
}

const MODES = [
  { value: 'interp', label: '插值（更快）' },
  { value: 'ai', label: 'AI 模型（更好）' },
] as const;

const METHODS: readonly { method: UpscaleConfig['method']; name: string; algo: string; use: string }[] = [
  { method: 'high-quality', name: '平滑插值', algo: '双三次算法', use: '适合照片' },
  { method: 'lanczos3', name: '保真插值', algo: 'Lanczos 算法', use: '适合线稿/像素图' },
];

export function ModelSection({ ai, method, models, installed, chosen, download, onMode, onMethod, onModel }: ModelSectionProps) {
  return (
    <section className="upscale-section">
      <h4 className="upscale-section-title">放大方式</h4>
      <SegToggle value={ai ? 'ai' : 'interp'} options={MODES} onChange={(v) => onMode(v === 'ai')} />
      {!ai ? (
        <div className="upscale-cards">
          {METHODS.map((m) => (
            <button key={m.method} type="button" className={`upscale-card${method === m.method ? ' is-active' : ''}`} aria-pressed={method === m.method} onClick={() => onMethod(m.method)}>
              <span className="upscale-card-name">{m.name}</span>
              <span className="upscale-card-sub">{m.algo}</span>
              <span className="upscale-card-sub">{m.use}</span>
            </button>
          ))}
        </div>
      ) : (
        <div className="upscale-cards is-models">
          {download ? (
            <div className="upscale-download" role="status">
              <div>正在下载 {download.model.name}</div>
              <div className="upscale-bar">
                <div className="upscale-bar-fill" style={{ width: `${download.total > 0 ? Math.min(100, (download.received / download.total) * 100) : 0}%` }} />
              </div>
              <div className="upscale-card-sub">
                {formatBytes(download.received)} / {formatBytes(download.total)}
              </div>
            </div>
          ) : null}
          {models.map((m) => (
            <button
              key={m.id}
              type="button"
              className={`upscale-card is-model${chosen === m.id ? ' is-active' : ''}`}
              data-model={m.id}
              aria-pressed={chosen === m.id}
              onClick={() => onModel(m)}
            >
              <span className="upscale-card-head">
                <span className="upscale-card-icon" aria-hidden="true">
                  {m.category === 'anime' ? '🎨' : '📷'}
                </span>
                <span className="upscale-card-name">{m.name}</span>
                <span className={`upscale-badge${installed[m.id] ? ' is-installed' : ''}`}>{installed[m.id] ? '✓ 已安装' : `↓ ${formatBytes(m.sizeBytes)}`}</span>
              </span>
              <span className="upscale-card-sub">{m.description}</span>
              {chosen === m.id ? <span className="upscale-card-chosen">● 已选中</span> : null}
            </button>
          ))}
        </div>
      )}
    </section>
  );
}

/** The models folder as the user knows it: the home folder written as "~". */
function useModelFolder(): string {
  const [folder, setFolder] = useState('');
  useEffect(() => {
    let alive = true;
    Promise.all([getModelDir(), path.homeDir().catch(() => '')]).then(
      ([dir, home]) => {
        const h = typeof home === 'string' ? home.replace(/\/+$/, '') : '';
        if (alive) setFolder(h && (dir === h || dir.startsWith(`${h}/`)) ? `~${dir.slice(h.length)}` : dir);
      },
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, []);
  return folder;
}

export function DownloadConfirm({ model, onCancel, onStart }: { model: ModelEntry; onCancel: () => void; onStart: () => void }) {
  const folder = useModelFolder();
  return createPortal(
    <div className="upscale-modal-mask" onClick={onCancel}>
      <div className="upscale-modal" role="dialog" aria-label="下载 AI 模型" onClick={(e) => e.stopPropagation()}>
        <h3>下载 AI 模型</h3>
        <div className="upscale-modal-name">{model.name}</div>
        <div>体积：{formatBytes(model.sizeBytes)}</div>
        <div>用途：{model.description}</div>
        <ul className="upscale-modal-tips">
          <li>• 模型将下载到本地 {folder ? `${folder.replace(/\/+$/, '')}/` : 'models/'}</li>
          <li>• 下载后自动校验完整性，可永久离线使用</li>
          <li>• 不下载时始终可用普通插值模式</li>
        </ul>
        <div className="upscale-modal-buttons">
          <button type="button" onClick={onCancel}>
            取消（用普通插值）
          </button>
          <button type="button" className="is-primary" onClick={onStart}>
            开始下载
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
