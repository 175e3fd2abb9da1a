import { useState } from 'react';
import { collageTemplates, layoutNumbers, layoutsWithCount, shortLayoutName, templateButtonLabel, type CollageTemplate } from '../model/templates';
import { LayoutIcon } from './LayoutIcon';

const COUNTS = [2, 3, 4, 5, 6, 7, 8, 9];

export interface TemplateMenuProps {
  current: string | null;
  recent: readonly string[];
  onChoose: (t: CollageTemplate) => void;
}

export function TemplateMenu({ current, recent, onChoose }: TemplateMenuProps) {
  const [open, setOpen] = useState(false);
  const [sub, setSub] = useState<number | null>(null);
  const choose = (t: CollageTemplate | undefined) => {
    if (!t) return;
    setOpen(false);
    setSub(null);
    onChoose(t);
  };
  const byId = (id: string) => collageTemplates.find((t) => t.id === id);
  return (
    <div className="collage-template-menu">
      <span className="collage-template-label"> 预设模板：</span>
      <div
        className="collage-dropdown"
        onMouseLeave={() => {
          setOpen(false);
          setSub(null);
        }}
      >
        <button type="button" className="collage-dropdown-button" onClick={() => setOpen((o) => !o)}>
          {templateButtonLabel(current)} ▾
        </button>
        {open ? (
          <div className="collage-dropdown-list" role="menu">
            <div className="collage-menu-group">拼图模式</div>
            <button type="button" role="menuitem" onClick={() => choose(byId('grid-3x3'))}>
              经典九宫格
            </button>
            {COUNTS.map((n) => (
              <div key={n} className="collage-submenu" onMouseEnter={() => setSub(n)}>
                <span className="collage-submenu-title">{n}图模式 ▸</span>
                {sub === n ? (
                  <div className="collage-submenu-list">
                    {layoutsWithCount(n).map((t) => {
                      const alt = `布局${layoutNumbers(t.id)!.index} - ${shortLayoutName(t)}`;
                      return (
                        <button key={t.id} type="button" role="menuitem" title={t.name} data-template={t.id} onClick={() => choose(t)}>
                          <LayoutIcon templateId={t.id} alt={alt} />
                        </button>
                      );
                    })}
                  </div>
                ) : null}
              </div>
            ))}
            <button type="button" role="menuitem" onClick={() => choose(byId('free'))}>
              自由拼图
            </button>
            <div className="collage-menu-group">分图模式</div>
            {collageTemplates
              .filter((t) => t.group === 'split')
              .map((t) => (
                <button key={t.id} type="button" role="menuitem" data-template={t.id} onClick={() => choose(t)}>
                  {t.name}
                </button>
              ))}
          </div>
        ) : null}
      </div>
      {recent.some((id) => byId(id)?.layout) ? (
        <div className="collage-recent">
          <span>最近使用:</span>
          {recent
            .filter((id) => byId(id)?.layout)
            .map((id) => (
              <button key={id} type="button" title={byId(id)!.name} onClick={() => choose(byId(id))}>
                <LayoutIcon templateId={id} size={24} alt={byId(id)!.name} />
              </button>
            ))}
        </div>
      ) : null}
    </div>
  );
}
