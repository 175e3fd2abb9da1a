import { normalizeRotation } from '../../engine/config';
import { rotatedSize, stepRotation } from '../../page/sizeMath';
import type { SectionProps } from './types';

const STEPS = [
  { label: '左旋 90°', step: -90, tip: '逆时针旋转 90 度（宽高互换）' },
  { label: '旋转 180°', step: 180, tip: '旋转 180 度（上下左右颠倒，宽高不变）' },
  { label: '右旋 90°', step: 90, tip: '顺时针旋转 90 度（宽高互换）' },
];

export function RotateSection({ config, onChange }: SectionProps) {
  const angle = normalizeRotation(config.rotation);
  const w = config.originalWidth;
  const h = config.originalHeight;
  const out = w && h ? rotatedSize(w, h, angle) : null;
  return (
    <section className="im-section">
      <div className="im-section-head">
        <h4>旋转</h4>
        <span className="im-rotate-angle">当前角度：{angle}°</span>
      </div>
      <div className="im-btn-row">
        {STEPS.map((s) => (
          <button key={s.label} type="button" className="im-btn" title={s.tip} onClick={() => onChange('rotation', stepRotation(angle, s.step))}>
            {s.label}
          </button>
        ))}
      </div>
      {out ? (
        <div className="im-tags">
          <span className="im-tag">原图 {w} × {h}</span>
          <span className="im-tag">旋转后输出 {out.width} × {out.height}</span>
        </div>
      ) : null}
    </section>
  );
}
