import type { LinkModalProps } from '../dialogTypes';
import { AboutModal } from './AboutModal';
import { CONTACTS } from './contacts';
import { CopyButton } from './CopyButton';
import { useSiteUrl } from './siteUrl';
import { Icon } from '../icons';

export function TutorialModal({ isOpen, onClose, onExternalLink }: LinkModalProps) {
  const site = useSiteUrl();
  if (!isOpen) return null;
  return (
    <AboutModal
      title={
        <span className="tutorial-title">
          使用教程 &amp; 联系方式<small>关注UP主获取最新功能演示视频</small>
        </span>
      }
      className="tutorial-modal"
      onClose={onClose}
      onExternalLink={onExternalLink}
    >
      <div className="tutorial-grid">
        <section className="tutorial-card">
          <h4>
            <Icon name="play" size={14} /> 视频平台账号
          </h4>
          {CONTACTS.videoChannels.map((c) => (
            <div key={c.platform} className="tutorial-row">
              <span className="platform-tag">{c.platform}</span>
              <span className="tutorial-handle">{c.handle}</span>
              {c.videoUrl ? (
                <a href={c.videoUrl} className="tutorial-link">
                  演示视频
                </a>
              ) : (
                <span className="tutorial-hint">搜索账号查看演示</span>
              )}
            </div>
          ))}
          <div className="tutorial-row">
            <span className="platform-tag">交流群</span>
            <span className="tutorial-handle">{CONTACTS.chatGroup}</span>
            <CopyButton text={CONTACTS.chatGroup}>加入交流</CopyButton>
          </div>
        </section>
        <section className="tutorial-card tutorial-qr">
          <h4>抖音扫码关注</h4>
          <img src={CONTACTS.qr.follow} alt="抖音关注二维码" width={140} height={140} draggable={false} />
          <p className="tutorial-hint">扫码关注，第一时间看到新功能演示</p>
        </section>
        <section className="tutorial-card">
          <h4>
            <Icon name="cloud" size={14} /> 软件更新下载
          </h4>
          <p className="tutorial-tip">点击菜单栏右侧 Cloud 「检查更新」按钮；新版第一时间发布在官网，网盘仅作备用</p>
          <a href={site} className="tutorial-site-card">
            <Icon name="globe" size={14} />
            官方网站
            <span className="tutorial-badge">更新最快</span>
          </a>
          <div className="tutorial-drives-label">备用下载 · 网盘</div>
          {CONTACTS.cloudDrives.map((d) => (
            <div key={d.name} className="tutorial-row">
              <a href={d.url} className="tutorial-link">
                {d.name}
              </a>
              <span className="tutorial-code">提取码 {d.code}</span>
            </div>
          ))}
        </section>
      </div>
      <footer className="tutorial-footer">
        {CONTACTS.sisterProduct} 交流群 <strong>{CONTACTS.sisterChatGroup}</strong>
        <CopyButton text={CONTACTS.sisterChatGroup} />
      </footer>
    </AboutModal>
  );
}
