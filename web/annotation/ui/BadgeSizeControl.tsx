// The badge radius: following the points' size, or a size of its own.
import { useCallback, useRef, useState } from 'react';
import { badgeRadius } from '../layout';
import { useAnnotationContext } from './AnnotationProvider';
import { NumberField } from './NumberField';
import { usePressOutside } from './usePressOutside';

export function BadgeSizeControl() {
  const { annotations, leaderConfig: cfg, setLeaderConfig } = useAnnotationContext();
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [buttonRef, popRef], close);
  return (
    <span className="anno-badge-size">
      <button
        ref={buttonRef}
        type="button"
        className="anno-zoom-btn"
        title={open ? '收起序号大小设置' : '设置序号圈大小（框/圆/箭头的角标圈与点圆统一）'}
        onClick={() => setOpen((o) => !o)}
      >
        序号大小 {badgeRadius(annotations, cfg)}px ▾
      </button>
      {open ? (
        <div ref={popRef} className="anno-pop anno-badge-pop" onPointerDown={(e) => e.stopPropagation()}>
          <label>
            <input type="radio" name="anno-badge-follow" checked={cfg.badgeFollowPoint} onChange={() => setLeaderConfig({ badgeFollowPoint: true })} />
            跟随点大小
          </label>
          <label>
            <input type="radio" name="anno-badge-follow" checked={!cfg.badgeFollowPoint} onChange={() => setLeaderConfig({ badgeFollowPoint: false })} />
            自定大小
            <NumberField value={cfg.badgeSize} min={10} max={100} fallback={15} unit="px" disabled={cfg.badgeFollowPoint} onChange={(v) => setLeaderConfig({ badgeSize: v })} />
          </label>
          <p className="anno-note">取消「跟随点大小」后可自定；画布上没有「点」标注也能调整序号圈大小</p>
        </div>
      ) : null}
    </span>
  );
}
