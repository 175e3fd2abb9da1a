// The one place that shows every model file at once: presence per AI
// function, downloads (its own and those started by the pages), deletion
// and the models folder.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { commands } from '../../framework';
import { confirmDialog } from '../../common';
import { deleteModel, downloadModel, getModelDir, isModelDownloaded } from '../modelFiles';
import { subscribeModelStatus, type ModelDownloadStatus } from '../modelStatus';
import { downloadOcrModels } from '../ocrModels';
import { deleteQuestion, groupEntries, groupFilesText, groupRow, modelGroups, sizeText, storageTotals, type ModelGroup, type RowAction } from '../modelGroups';
import './modelManager.css';

export interface ModelManagerModalProps {
  isOpen: boolean;
  onClose: () => void;
}

const ICONS: Record<string, ReactNode> = {
  box: <path d="M3.5 7.5 12 3l8.5 4.5v9L12 21l-8.5-4.5zM3.5 7.5 12 12l8.5-4.5M12 12v9" />,
  close: <path d="M6 6l12 12M18 6 6 18" />,
  folder: <path d="M3.5 6.5h6l2 2h9v10h-17z" />,
  download: <path d="M12 4v11M7 10.5l5 5 5-5M5 19.5h14" />,
  restore: <path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 9M4.5 4.5V9H9" />,
  delete: <path d="M5 7h14M10 7V4.5h4V7M7 7l1 13h8l1-13M10.5 10.5v6M13.5 10.5v6" />,
};

function Glyph({ name, size }: { name: keyof typeof ICONS; size: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      {ICONS[name]}
    </svg>
  );
}

const BUSY_DELETE = (title: string) => `del-${title}`;

function useModelPresence(isOpen: boolean) {
  const [present, setPresent] = useState<Record<string, boolean>>({});
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  const check = useCallback(async (ids: string[]) => {
    const answers = await Promise.all(
      ids.map(async (id) => {
        const entry = modelGroups.flatMap(groupEntries).find((e) => e.id === id);
        return [id, entry ? await isModelDownloaded(entry) : false] as const;
      }),
    );
    // A download that ends after the dialog closed is still checked; only a
    // component that is gone takes no state.
    if (alive.current) setPresent((p) => ({ ...p, ...Object.fromEntries(answers) }));
  }, []);
  useEffect(() => {
    if (isOpen) void check(modelGroups.flatMap((g) => g.ids));
  }, [isOpen, check]);
  return { present, check };
}

export function ModelManagerModal({ isOpen, onClose }: ModelManagerModalProps) {
  const { present, check } = useModelPresence(isOpen);
  const [statuses, setStatuses] = useState<ModelDownloadStatus[]>([]);
  const [busy, setBusy] = useState<Record<string, boolean>>({});
  const [dir, setDir] = useState('');

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    getModelDir().then(
      (d) => live && setDir(d),
      () => undefined,
    );
    const unsubscribe = subscribeModelStatus(setStatuses);
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      live = false;
      unsubscribe();
      window.removeEventListener('keydown', onKey);
    };
  }, [isOpen, onClose]);

  const mark = (key: string, on: boolean) => setBusy((b) => ({ ...b, [key]: on }));

  const download = async (group: ModelGroup) => {
    mark(group.title, true);
    try {
      let error: string | null = null;
      if (group.ocr) {
        const r = await downloadOcrModels();
        if (!r.ok) error = r.error;
      } else {
        const entries = group.bundled ? groupEntries(group).slice(0, 1) : groupEntries(group);
        const results = await Promise.all(entries.map((e) => downloadModel(e)));
        const failed = results.find((r) => !r.ok);
        if (failed && !failed.ok) error = failed.error;
      }
      if (error !== null) await confirmDialog(`模型下载失败：${error || '未知原因'}`, { title: '模型管理', kind: 'error' });
      await check(group.ids);
    } finally {
      mark(group.title, false);
    }
  };

  const remove = async (group: ModelGroup) => {
    const have = groupEntries(group).filter((e) => present[e.id]);
    const bytes = have.reduce((s, e) => s + e.sizeBytes, 0);
    if (!(await confirmDialog(deleteQuestion(group, bytes), { title: '模型管理', kind: 'warning' }))) return;
    mark(BUSY_DELETE(group.title), true);
    try {
      for (const e of have) await deleteModel(e);
      await check(group.ids);
    } finally {
      mark(BUSY_DELETE(group.title), false);
    }
  };

  const openFolder = () => {
    commands.openModelFolder().catch((err) => console.error('[modelManager] 打开模型文件夹失败:', err));
  };

  if (!isOpen) return null;
  const totals = storageTotals(present);
  return (
    <div className="mm-overlay" onClick={onClose}>
      <div className="mm-modal" role="dialog" aria-modal="true" onClick={(e) => e.stopPropagation()}>
        <div className="mm-header">
          <div className="mm-title">
            <Glyph name="box" size={18} /> 模型管理
          </div>
          <button type="button" className="mm-close" aria-label="关闭" onClick={onClose}>
            <Glyph name="close" size={16} />
          </button>
        </div>
        <div className="mm-sub">AI 功能所需的模型文件。未下载的模型需手动点击下载，这里可集中查看、下载与清理。</div>
        <div className="mm-dir-row">
          <button type="button" className="mm-btn mm-btn--ghost" onClick={openFolder}>
            <Glyph name="folder" size={14} /> 打开模型文件夹
          </button>
          <span className="mm-dir" title={dir || undefined}>
            {dir || '（目录路径获取中…）'}
          </span>
        </div>
        <div className="mm-storage">
          <span>
            已占用 <b>{sizeText(totals.used)}</b>
          </span>
          <span>
            可下载 <b>{sizeText(totals.missing)}</b>
          </span>
        </div>
        <div className="mm-list">
          {modelGroups.map((group) => (
            <GroupView
              key={group.title}
              group={group}
              action={groupRow(group, present, statuses, busy[group.title] === true, busy[BUSY_DELETE(group.title)] === true)}
              onDownload={() => void download(group)}
              onDelete={() => void remove(group)}
            />
          ))}
        </div>
      </div>
    </div>
  );
}

interface GroupViewProps {
  group: ModelGroup;
  action: ReturnType<typeof groupRow>;
  onDownload: () => void;
  onDelete: () => void;
}

function GroupView({ group, action: row, onDownload, onDelete }: GroupViewProps) {
  const files = groupFilesText(group);
  return (
    <div className="mm-group">
      <div className="mm-group-title">{group.title}</div>
      <div className="mm-row">
        <div className="mm-info">
          <div className="mm-name">{group.description}</div>
          <div className="mm-size" title={files.names}>
            {files.text}
          </div>
        </div>
        <div className="mm-action">
          <span className={`mm-badge mm-badge--${row.badge.modifier}`}>{row.badge.text}</span>
          <ActionView action={row.action} onDownload={onDownload} onDelete={onDelete} />
        </div>
      </div>
    </div>
  );
}

function ActionView({ action, onDownload, onDelete }: { action: RowAction; onDownload: () => void; onDelete: () => void }) {
  switch (action.kind) {
    case 'progress':
      return (
        <div className="mm-progress">
          <div className="mm-progress-bar">
            <div className="mm-progress-fill" style={{ width: `${action.percent}%` }} />
          </div>
          <span className="mm-progress-text">{action.percent}%</span>
        </div>
      );
    case 'pending':
      return <span className="mm-pending">下载中…</span>;
    case 'none':
      return null;
    case 'restore':
      return (
        <button type="button" className="mm-btn mm-btn--primary" onClick={onDownload}>
          <Glyph name="restore" size={13} /> 恢复
        </button>
      );
    case 'delete':
      return (
        <button type="button" className="mm-btn mm-btn--danger" disabled={action.disabled} onClick={onDelete}>
          <Glyph name="delete" size={13} /> 删除
        </button>
      );
    case 'download':
      return (
        <button type="button" className="mm-btn mm-btn--primary" disabled={action.disabled} onClick={onDownload}>
          <Glyph name="download" size={13} /> 下载
        </button>
      );
  }
}
