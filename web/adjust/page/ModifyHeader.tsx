// The tab row of the "图片调整" tab as the adjustment panels show it, with
// the panel reset.
import { useOptionalExifContext } from '../exif';
import type { ModifierPanel } from './effectiveConfig';

const PANELS: { panel: ModifierPanel; label: string }[] = [
  { panel: 'rotate', label: '图片矫正' },
  { panel: 'size', label: '尺寸调整' },
  { panel: 'filter', label: '滤镜调整' },
];

export interface ModifyHeaderProps {
  panel: ModifierPanel;
  onPanel: (panel: ModifierPanel) => void;
  onExif: () => void;
  onReset: () => void;
}

export function ModifyHeader({ panel, onPanel, onExif, onReset }: ModifyHeaderProps) {
  const exif = useOptionalExifContext();
  const exifMarked = !!exif && (exif.modifiedFields.length > 0 || exif.removeAll);
  return (
    <div className="modify-head">
      <div className="modify-tabs" role="tablist" aria-label="功能切换">
        {PANELS.map((p) => (
          <button
            key={p.panel}
            type="button"
            role="tab"
            aria-selected={panel === p.panel}
            className={panel === p.panel ? 'modify-tab is-active' : 'modify-tab'}
            onClick={() => onPanel(p.panel)}
          >
            {p.label}
          </button>
        ))}
        <button type="button" role="tab" aria-selected={false} className={exifMarked ? 'modify-tab has-edit' : 'modify-tab'} onClick={onExif}>
          EXIF 编辑{exifMarked ? <span className="modify-tab-dot" aria-hidden="true" /> : null}
        </button>
      </div>
      <button type="button" className="im-btn" title="恢复所有图片调整设置参数为初始状态" onClick={onReset}>
        恢复默认
      </button>
    </div>
  );
}
