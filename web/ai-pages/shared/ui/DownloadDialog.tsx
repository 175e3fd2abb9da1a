// The confirmation before a model download. The folder tip names the real
// models folder, with the home folder written as "~".
import { useEffect, useState } from 'react';
import { getModelDir } from '../../../ai';
import { path as hostPath } from '../../../framework';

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

export interface DownloadDialogProps {
  title: string;
  name: string;
  size: string;
  usage: string;
  onCancel: () => void;
  onStart: () => void;
}

export function DownloadDialog({ title, name, size, usage, onCancel, onStart }: DownloadDialogProps) {
  const dir = useModelDirText();
  return (
    <div className="aipage-dialog-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onCancel()}>
      <div className="aipage-dialog" role="dialog" aria-label={title}>
        <h3>{title}</h3>
        <div className="aipage-dialog-name">{name}</div>
        <div>体积：{size}</div>
        <div>用途：{usage}</div>
        <ul className="aipage-dialog-tips">
          <li>• 模型将下载到本地 {dir || 'models'}/</li>
          <li>• 下载后自动校验完整性，可永久离线使用</li>
          <li>• 图片全程留在你电脑上，不会上传到任何服务器</li>
        </ul>
        <div className="aipage-dialog-buttons">
          <button type="button" onClick={onCancel}>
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
