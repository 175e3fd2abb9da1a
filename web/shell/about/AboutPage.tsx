// The about page: who made Velmora, what it does, where to get help, and
// what it sends over the network.
import { useState } from 'react';
import { BACKDROP_CHOICES } from '../appearance';
import type { AboutPageProps } from '../dialogTypes';
import { Icon } from '../icons';
import { LOGO_SRC } from '../TitleBar';
import { APP_NAME, APP_VERSION } from '../version';
import { FEATURE_TABS, FEATURE_TAGS, TECH_TAGS } from './aboutData';
import { BUILD_DATE, CONTACTS, MAKER_HANDLE } from './contacts';
import { CopyButton } from './CopyButton';
import { useSiteUrl } from './siteUrl';

export function AboutPage({ onNavigate, onOpenDonation, onOpenThirdPartyLicenses, previewBackdrop, onPreviewBackdropChange, onExternalLink }: AboutPageProps) {
  const [tab, setTab] = useState(0);
  const site = useSiteUrl();
  const rows = FEATURE_TABS[tab].rows;

  return (
    <div className="about-app-container">
      <header className="about-header">
        <img className="about-logo" src={LOGO_SRC} alt={APP_NAME} width={64} height={64} draggable={false} />
        <div>
          <h1 className="about-title">{APP_NAME}</h1>
          <p className="about-subtitle">轻量、离线、可批量的桌面照片工具</p>
          <p className="about-feature-line">水印 · 图片调整 · EXIF 编辑 · 拼图拆分 · 图片批注 · 自由画布 · 本地 AI 工具</p>
        </div>
      </header>

      <section className="about-info-grid">
        <div className="about-info-card">
          <span className="about-info-label">当前版本</span>
          <span className="about-info-value">v{APP_VERSION}</span>
        </div>
        <div className="about-info-card">
          <span className="about-info-label">开发者</span>
          <span className="about-info-value">{MAKER_HANDLE}</span>
        </div>
        <div className="about-info-card">
          <span className="about-info-label">构建日期</span>
          <span className="about-info-value">{BUILD_DATE}</span>
        </div>
        <div className="about-info-card">
          <span className="about-info-label">官方网站</span>
          <button type="button" className="about-link-btn" onClick={() => onExternalLink(site)}>
            <Icon name="globe" size={13} />
            {site.replace(/^https?:\/\//, '')}
          </button>
          <span className="about-info-hint">软件更新最快发布在这里</span>
        </div>
        <div className="about-info-card">
          <span className="about-info-label">官方交流群</span>
          <span className="about-group-row">
            <button type="button" className="about-link-btn" onClick={() => onExternalLink(CONTACTS.chatGroupUrl)}>
              <Icon name="users" size={13} />
              {CONTACTS.chatGroup}
            </button>
            <CopyButton text={CONTACTS.chatGroup} />
          </span>
          <span className="about-info-hint">点击加入官方交流群</span>
        </div>
        <div className="about-info-card">
          <span className="about-info-label">预览区背景</span>
          <span className="about-seg" role="group">
            {BACKDROP_CHOICES.map(([value, label]) => (
              <button
                key={value}
                type="button"
                aria-pressed={previewBackdrop === value}
                className={`about-seg-btn${previewBackdrop === value ? ' on' : ''}`}
                onClick={() => onPreviewBackdropChange(value)}
              >
                {label}
              </button>
            ))}
          </span>
        </div>
      </section>

      <section className="about-card">
        <h3>技术栈</h3>
        <div className="tag-list">
          {TECH_TAGS.map((t) => (
            <span key={t} className="tech-tag">
              {t}
            </span>
          ))}
        </div>
      </section>

      <section className="about-card">
        <h3>支持的功能</h3>
        <div className="tag-list">
          {FEATURE_TAGS.map((t) => (
            <span key={t.label} className={t.featured ? 'feature-tag featured' : 'feature-tag'}>
              {t.label}
            </span>
          ))}
        </div>
      </section>

      <section className="about-card">
        <h3>功能介绍</h3>
        <div className="feature-tabs" role="tablist">
          {FEATURE_TABS.map((t, i) => (
            <button key={t.label} type="button" role="tab" aria-selected={i === tab} className={i === tab ? 'feature-tab active' : 'feature-tab'} onClick={() => setTab(i)}>
              {t.label}
            </button>
          ))}
        </div>
        <ul className="feature-rows" role="tabpanel">
          {rows.map((r) => (
            <li key={r.title} className="feature-row">
              <Icon name={r.icon} size={16} className="feature-row-icon" />
              <strong>{r.title}</strong>
              <span>{r.text}</span>
            </li>
          ))}
        </ul>
      </section>

      <section className="about-card about-more">
        <h3>更多工具</h3>
        <p>
          {CONTACTS.sisterProduct}：同一作者的另一款效率小工具，交流群 <strong>{CONTACTS.sisterChatGroup}</strong>
          <CopyButton text={CONTACTS.sisterChatGroup} />
        </p>
      </section>

      <section className="about-card">
        <h3>快速入口</h3>
        <div className="quick-links">
          <button type="button" className="quick-link" onClick={() => onNavigate('main', 'watermark')}>
            <Icon name="watermark" size={15} />
            添加水印
          </button>
          <button type="button" className="quick-link" onClick={() => onNavigate('main', 'modify')}>
            <Icon name="adjust" size={15} />
            图片调整
          </button>
          <button type="button" className="quick-link" onClick={() => onNavigate('collage')}>
            <Icon name="collage" size={15} />
            拼图拆分
          </button>
          <button type="button" className="quick-link" onClick={() => onNavigate('annotation')}>
            <Icon name="annotation" size={15} />
            图片批注
          </button>
          <button type="button" className="quick-link" onClick={() => onOpenDonation()}>
            <Icon name="heart" size={15} />
            捐赠支持
          </button>
          <button type="button" className="quick-link" title="查看本软件使用的第三方 AI 模型与开源组件许可说明" onClick={() => onOpenThirdPartyLicenses()}>
            <Icon name="licence" size={15} />
            开源许可
          </button>
          <button type="button" className="quick-link" onClick={() => onExternalLink(site)}>
            <Icon name="globe" size={15} />
            官方网站
          </button>
        </div>
      </section>

      <section className="about-privacy" role="note">
        <Icon name="shield" size={18} className="about-privacy-icon" />
        <p>
          隐私说明：每次启动时，Velmora 会向开发者的服务器发送一条匿名统计（随机编号、软件版本、安装方式），并检查是否有新版本。
          不收集任何个人信息，你的图片永远不会离开这台电脑。除了首次下载每个 AI 模型，所有功能都可以完全离线使用。
        </p>
      </section>
    </div>
  );
}
