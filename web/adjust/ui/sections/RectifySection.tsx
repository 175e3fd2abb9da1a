import type { PerspectiveStyle } from '../../engine/config';
import type { AutoDetectState } from '../../page/autoStraighten';

export interface RectifySectionProps {
  perspectiveMode: boolean;
  perspectiveStyle?: PerspectiveStyle;
  autoDetectState: AutoDetectState;
  onAutoDetect: () => void;
  onEnterPerspective: () => void;
  onEnterSkew: () => void;
  onExitPerspective: (how: 'confirm' | 'cancel') => void;
  onResetCorners: () => void;
}

export function RectifySection(p: RectifySectionProps) {
  const running = p.autoDetectState.status === 'running';
  return (
    <section className="im-section im-perspective">
      <div className="im-section-head">
        <h4 title="把手机拍歪的文档拉正：自动识别纸张四角，或自己拖四角框住纸张">图片矫正</h4>
      </div>
      {p.perspectiveMode ? (
        <div className="im-persp-notice" role="status">
          <p>
            {p.perspectiveStyle === 'skew'
              ? '斜切中：拖动四角调整变形 · 回车确认生效 · Esc 取消'
              : '校正中：预览是原图，拖动四角框住纸张 · 回车确认拉正 · Esc 取消'}
          </p>
          <div className="im-btn-row">
            <button type="button" className="im-btn is-primary" title="应用当前四角并退出校正" onClick={() => p.onExitPerspective('confirm')}>
              完成
            </button>
            <button type="button" className="im-btn" title="放弃本次调整并退出校正" onClick={() => p.onExitPerspective('cancel')}>
              取消
            </button>
            <button type="button" className="im-link" title="取消校正，四角恢复原图位置（不拉正）" onClick={p.onResetCorners}>
              重置四角
            </button>
          </div>
        </div>
      ) : (
        <>
          <div className="im-rectify-buttons">
            <button
              type="button"
              className="im-btn2"
              disabled={running}
              title="AI 自动识别照片里纸张的四个角并把文档拉正（识别完可拖动手柄微调，按「完成」即生效）"
              onClick={p.onAutoDetect}
            >
              <span className="im-btn2-main">✨ {running ? '正在识别…' : '自动校正'}</span>
              <span className="im-btn2-sub">适合扫描件、书本拍图等边界清晰的图片</span>
            </button>
            <button
              type="button"
              className="im-btn2"
              title="手动校正：自己拖动四角框住纸张的四条边，回车确认后把文档拉正铺满画布，Esc 取消"
              onClick={p.onEnterPerspective}
            >
              <span className="im-btn2-main">✋ 手动校正</span>
              <span className="im-btn2-sub">适合照片等边界不明显的图片</span>
            </button>
            <button
              type="button"
              className="im-btn2"
              title="斜切 / 透视：拖动四个角把整张图自由变形（创意变形用），回车确认、Esc 取消"
              onClick={p.onEnterSkew}
            >
              <span className="im-btn2-main">⬚ 斜切 / 透视</span>
              <span className="im-btn2-sub">把整张图按四角自由变形</span>
            </button>
          </div>
          {p.autoDetectState.message ? (
            <p className={`im-rotate-auto-tip${p.autoDetectState.status === 'error' ? ' is-error' : ''}`}>{p.autoDetectState.message}</p>
          ) : null}
        </>
      )}
    </section>
  );
}
