// The "图片调整" tab row, shared by both sub-modes so the three panels and
// the EXIF editor are one row of tabs whichever is shown. The buttons on the
// right belong to the sub-mode on show.
import type { ReactNode } from 'react';
import { useOptionalExifContext } from '../exif';
import type { ModifierPanel } from './effectiveConfig';

export type ModifierSubMode = 'adjust' | 'exif';

const PANELS: { panel: ModifierPanel; label: string }[] = [
  { panel: 'rotate', label: '图片矫正' },
  { panel: 'size', label: '尺寸调整' },
  { panel: 'filter', label: '滤镜调整' },
];

export interface ModifyHeaderProps {
  subMode: ModifierSubMode;
  panel: ModifierPanel;
  onSubModeChange: (mode: ModifierSubMode) => void;
  onPanelChange: (panel: ModifierPanel) => void;
  children?: ReactNode;
}

export function ModifyHeader({ subMode, panel, onSubModeChange, onPanelChange, children }: ModifyHeaderProps) {
  const exif = useOptionalExifContext();
  const exifMarked = !!exif && (exif.modifiedFields.length > 0 || exif.removeAll);
  const isExif = subMode === 'exif';
  return (
    <div className="modify-head">
      <div className="modify-tabs" role="tablist" aria-label="功能切换">
        {PANELS.map((p) => {
          const active = !isExif && panel === p.panel;
          return (
            <button
              key={p.panel}
              type="button"
              role="tab"
              aria-selected={active}
              className={active ? 'modify-tab is-active' : 'modify-tab'}
              onClick={() => {
                onSubModeChange('adjust');
                onPanelChange(p.panel);
              }}
            >
              {p.label}
            </button>
          );
        })}
        <button
          type="button"
          role="tab"
          aria-selected={isExif}
          className={['modify-tab', isExif ? 'is-active' : '', exifMarked ? 'has-edit' : ''].filter(Boolean).join(' ')}
          onClick={() => onSubModeChange('exif')}
        >
          EXIF 编辑{exifMarked ? <span className="modify-tab-dot" aria-hidden="true" /> : null}
        </button>
      </div>
      {children}
    </div>
  );
}
