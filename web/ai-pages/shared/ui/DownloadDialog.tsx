// The confirmation before a model download. The folder tip names the real
// models folder, with the home folder written as "~".
import { useEffect, useState, type ReactNode } from 'react';
import { getModelDir } from '../../../ai';
import { path as hostPath } from '../../../framework';
import './aipages.css';

export function homeShortened(dir: string, home: string | null): string {
  if (!home) return dir;
  const h = home.replace(/\/+$/, '');
  if (dir === h) return '~';
  return dir.startsWith(`${h}/`) ? `~${dir.slice(h.length)}` : dir;
}

/** The models folder as the user knows it, or '' until the host has answered. */
export function useModelDirText(): string {
  const [text, setText] = useState('');
  useEffect(() => {
    let live = true;
    void (async () => {
      try {
        const dir = await getModelDir();
        let home: string | null = null;
        try {
          home = await hostPath.resolveDirectory('Home');
        } catch {
          home = null;
        }
        if (live) setText(homeShortened(dir, home));
      } catch {
        if (live) setText('');
      }
    })();
    return () => {
      live = false;
    };
  }, []);
  return text;
}

/** The frame every AI page's confirmation shares: title, body, tips, "取消" and the start button; a click on the mask cancels. */
export function AiDialog({ title, tips, startLabel, onCancel, onStart, children }: { title: string; tips: readonly string[]; startLabel: string; onCancel: () => void; onStart: () => void; children?: ReactNode }) {
  return (
    <div className="aipage-dialog-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onCancel()}>
      <div className="aipage-dialog" role="dialog" aria-label={title}>
        <h3>{title}</h3>
        {children}
        <ul className="aipage-dialog-tips">
          {tips.map((t) => (
            <li key={t}>• {t}</li>
          ))}
        </ul>
        <div className="aipage-dialog-buttons">
          <button type="button" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="primary" onClick={onStart}>
            {startLabel}
          </button>
        </div>
      </div>
    </div>
  );
}

export interface DownloadDialogProps {
  title: string;
  name: string;
  size: string;
  usage: string;
  onCancel: () => void;
  onStart: () => void;
  /** What the folder tip says until the host has named the models folder. */
  folderFallback?: string;
}

export function DownloadDialog({ title, name, size, usage, onCancel, onStart, folderFallback = 'models' }: DownloadDialogProps) {
  const dir = useModelDirText();
  const tips = [`模型将下载到本地 ${dir || folderFallback}/`, '下载后自动校验完整性，可永久离线使用', '图片全程留在你电脑上，不会上传到任何服务器'];
  return (
    <AiDialog title={title} tips={tips} startLabel="开始下载" onCancel={onCancel} onStart={onStart}>
      <div className="aipage-dialog-name">{name}</div>
      <div>体积：{size}</div>
      <div>用途：{usage}</div>
    </AiDialog>
  );
}
