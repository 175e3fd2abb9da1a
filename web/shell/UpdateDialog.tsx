// The dialog that offers a newer version: its notes, the download with a
// progress bar, and alternative downloads for when the in-app road fails.
import { useState, type KeyboardEvent, type ReactNode } from 'react';
import type { UpdateDialogProps } from './dialogTypes';
import { CONTACTS } from './about/contacts';
import { CopyButton } from './about/CopyButton';
import { useSiteUrl } from './about/siteUrl';
import { parseReleaseNotes, TEXT_CANNOT_INSTALL, type NoteLine } from './update';
import { Icon } from './icons';

const NOTE_CLASS: Record<NoteLine['kind'], string> = {
  version: 'notes-version-title',
  group: 'notes-group-title',
  item: 'notes-item',
  paragraph: 'notes-paragraph',
};

/** The notes as elements; only bold spans are markup, all else is text. */
export function formatReleaseNotes(body: string): ReactNode[] {
  return parseReleaseNotes(body).map((line, i) => {
    const content = line.spans.map((s, j) => (s.bold ? <strong key={j}>{s.text}</strong> : <span key={j}>{s.text}</span>));
    if (line.kind === 'item') return <li key={i} className={NOTE_CLASS.item}>{content}</li>;
    return <div key={i} className={NOTE_CLASS[line.kind]}>{content}</div>;
  });
}

function localDate(timestamp: string): string {
  const d = new Date(timestamp);
  return timestamp && !Number.isNaN(d.getTime()) ? d.toLocaleDateString() : timestamp || '—';
}

function openLink(url: string, open: (url: string) => void) {
  try {
    open(url);
  } catch (err) {
    console.error('打开备用下载链接失败:', err);
  }
}

function onActivateKey(e: KeyboardEvent, act: () => void) {
  if (e.key === 'Enter' || e.key === ' ') {
    e.preventDefault();
    act();
  }
}

export function UpdateDialog({ isOpen, onClose, updateInfo, onDownload, onExternalLink }: UpdateDialogProps) {
  const [downloading, setDownloading] = useState(false);
  const [percent, setPercent] = useState(0);
  const [blocked, setBlocked] = useState(false);
  const site = useSiteUrl();
  if (!isOpen || !updateInfo) return null;

  const start = async () => {
    if (!updateInfo.canInstall) {
      setBlocked(true);
      return;
    }
    setDownloading(true);
    setPercent(0);
    try {
      await onDownload(setPercent);
    } finally {
      setDownloading(false);
    }
  };

  const alternatives = [
    { name: '官方网站', url: site, badge: '最快', code: null as string | null },
    ...CONTACTS.cloudDrives.map((d) => ({ name: d.name, url: d.url, badge: d.badge ?? null, code: d.code })),
  ];

  return (
    <div className="update-overlay">
      <div className="update-dialog" role="dialog" aria-modal="true" aria-labelledby="update-title">
        <div className="update-accent" />
        <div className="update-header">
          <Icon name="rocket" size={26} className="update-rocket" />
          <div className="update-heading">
            <h2 id="update-title">发现新版本</h2>
            <p>一键更新，体验更好</p>
          </div>
          <button type="button" className="update-close" title="关闭" aria-label="关闭" disabled={downloading} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="update-cards">
          <div className="update-card">
            <span className="update-card-label">最新版本</span>
            <span className="update-card-value">v{updateInfo.version}</span>
          </div>
          <div className="update-card">
            <span className="update-card-label">发布日期</span>
            <span className="update-card-value">{localDate(updateInfo.timestamp)}</span>
          </div>
        </div>
        <div className="update-notes">
          <div className="update-notes-title">✨ 更新内容</div>
          <div className="update-notes-body">{formatReleaseNotes(updateInfo.releaseNotes)}</div>
        </div>
        {downloading ? (
          <div className="update-progress" role="progressbar" aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
            <div className="update-progress-text">
              <span className="spinner" aria-hidden="true" />
              正在下载更新... {percent}%
            </div>
            <div className="update-progress-track">
              <div className="update-progress-fill" style={{ width: `${percent}%` }} />
            </div>
          </div>
        ) : null}
        {blocked ? <div className="update-blocked-note" role="note">{TEXT_CANNOT_INSTALL}</div> : null}
        <div className="update-alternatives">
          <div className="update-alt-head">
            <strong>备用下载</strong>
            <span>官网更新最快 · 下载失败时复制以下链接</span>
          </div>
          <div className="update-alt-list">
            {alternatives.map((a) => (
              <div
                key={a.name}
                className="update-alt-item"
                role="link"
                tabIndex={0}
                title={a.url}
                onClick={() => openLink(a.url, onExternalLink)}
                onKeyDown={(e) => onActivateKey(e, () => openLink(a.url, onExternalLink))}
              >
                <span className="update-alt-name">{a.name}</span>
                {a.badge ? <span className="update-alt-badge">{a.badge}</span> : null}
                {a.code !== null ? (
                  <CopyButton
                    text={a.code}
                    idleTitle="复制提取码"
                    className="update-alt-code"
                    onFailure={() => console.error('复制提取码失败:', a.name)}
                  >
                    提取码 {a.code}
                  </CopyButton>
                ) : null}
              </div>
            ))}
          </div>
        </div>
        <div className="update-footer">
          {!downloading ? (
            <span className="update-footer-hint">
              即将下载的是<strong>安装版</strong>；需要绿色版请点
              <a
                href={CONTACTS.downloadPageUrl}
                title="打开官网下载页（可下载绿色版）"
                onClick={(e) => {
                  e.preventDefault();
                  openLink(CONTACTS.downloadPageUrl, onExternalLink);
                }}
              >
                官网
              </a>
              下载
            </span>
          ) : (
            <span className="update-footer-hint" />
          )}
          <button type="button" className="update-btn-later" disabled={downloading} onClick={onClose}>
            稍后再说
          </button>
          <button
            type="button"
            className="update-btn-primary"
            disabled={downloading}
            title={updateInfo.canInstall ? undefined : TEXT_CANNOT_INSTALL}
            onClick={() => void start()}
          >
            {downloading ? (
              <>
                <span className="spinner" aria-hidden="true" />
                下载中...
              </>
            ) : (
              '立即下载更新'
            )}
          </button>
        </div>
      </div>
    </div>
  );
}
