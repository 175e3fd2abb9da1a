// The panel at the right: the marks of the current image, the editor of the
// selected one, the legend title and the page's export settings.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { commands } from '../../framework';
import { ExportSettingsPanel, RESET_EVENT, defaultExportSettings, imageFormatOf, loadExportSettings, saveExportSettings, type ExportSettings } from '../../library';
import { noSync, type SyncState } from '../fields';
import { labelOf } from '../layout';
import { copySlot, pastedMark } from '../marks';
import { ANNOTATION_SUFFIX, DEFAULT_LIST_TITLE, firstCodePoints, LIST_TITLE_MAX, typeLabels } from '../records';
import { singleLine } from '../text';
import { useAnnotationContext } from './AnnotationProvider';
import { MarkEditor } from './MarkEditor';

/** Scrolls a list so an entry lies at least 6 px inside its visible area. */
export function scrollIntoList(list: HTMLElement, entry: HTMLElement): void {
  const top = entry.offsetTop - list.offsetTop;
  const bottom = top + entry.offsetHeight;
  if (top < list.scrollTop + 6 || bottom > list.scrollTop + list.clientHeight - 6) list.scrollTop = Math.max(0, top - 6);
}

export function AnnotationLayerPanel() {
  const ctx = useAnnotationContext();
  const { annotations: marks, selectedAnnotationId: selectedId, leaderConfig: cfg, display, currentImage } = ctx;
  const [settings, setSettings] = useState<ExportSettings>(() => loadExportSettings('annotation'));
  const [sync, setSync] = useState<SyncState>(noSync);
  const [title, setTitle] = useState(cfg.listTitle);
  const listRef = useRef<HTMLDivElement>(null);

  useEffect(() => setTitle(cfg.listTitle), [cfg.listTitle]);
  useEffect(() => {
    const onReset = () => {
      const d = { ...defaultExportSettings };
      setSettings(d);
      saveExportSettings('annotation', d);
    };
    window.addEventListener(RESET_EVENT, onReset);
    return () => window.removeEventListener(RESET_EVENT, onReset);
  }, []);

  useLayoutEffect(() => {
    const list = listRef.current;
    const entry = selectedId && list ? [...list.querySelectorAll<HTMLElement>('[data-layer-id]')].find((el) => el.dataset.layerId === selectedId) : null;
    if (list && entry) scrollIntoList(list, entry);
  }, [selectedId]);

  const changeSettings = (patch: Partial<ExportSettings>) => {
    setSettings((s) => {
      const next = { ...s, ...patch };
      saveExportSettings('annotation', next);
      return next;
    });
  };
  const pickFolder = () => {
    commands.selectOutputFolder().then(
      (folder) => folder && changeSettings({ outputFolder: folder }),
      (err: unknown) => console.error('[AnnotationLayerPanel] 选择导出文件夹失败:', err),
    );
  };
  const onImage = display.position === 'on-image';
  const selected = marks.find((m) => m.id === selectedId) ?? null;

  return (
    <aside className="anno-layer-panel">
      <div className="anno-layer-head">
        <span className="anno-layer-title">标注图层</span>
        <span className="anno-layer-count">{marks.length}</span>
        <button type="button" className="anno-clear" title="清空当前图片上的所有标注" disabled={marks.length === 0} onClick={ctx.clearCurrent}>
          清空所有标注
        </button>
      </div>
      <label className="anno-layer-name">
        清单名称
        <input
          type="text"
          value={title}
          placeholder={DEFAULT_LIST_TITLE}
          disabled={onImage}
          title={onImage ? '图上模式不显示清单块，名称仅在右/左/底模式下生效' : '清单块顶部的标题文字，可改成你习惯的叫法'}
          onChange={(e) => {
            const t = firstCodePoints(e.target.value, LIST_TITLE_MAX);
            setTitle(t);
            ctx.setLeaderConfig({ listTitle: t });
          }}
          onBlur={() => {
            if (title.trim() === '') {
              setTitle(DEFAULT_LIST_TITLE);
              ctx.setLeaderConfig({ listTitle: DEFAULT_LIST_TITLE });
            }
          }}
        />
      </label>
      <div ref={listRef} className="anno-layer-list">
        {marks.length === 0 ? <p className="anno-layer-empty">还没有标注。选上方工具后在图上点一下，或按住拖出一个框 / 圆 / 箭头。</p> : null}
        {marks.map((m) => (
          <div key={m.id} data-layer-id={m.id} className={`anno-layer-item${m.id === selectedId ? ' is-selected' : ''}`} onClick={() => ctx.selectAnnotation(m.id)}>
            <span className="anno-layer-badge" style={{ background: m.color }}>
              {m.order}
            </span>
            <span className="anno-layer-type">{typeLabels[m.type]}</span>
            <span className="anno-layer-text">{singleLine(labelOf(m)).trim() || `标注 ${m.order}`}</span>
            <button
              type="button"
              className="anno-layer-copy"
              title="复制该标注（副本落在右下，自动选中）"
              onClick={(e) => {
                e.stopPropagation();
                ctx.addAnnotation(pastedMark(m, copySlot(marks, m)));
              }}
            >
              <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.2">
                <rect x="1" y="3.5" width="7" height="7" rx="1" />
                <path d="M4 3.5V2a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H8" />
              </svg>
            </button>
            <button
              type="button"
              className="anno-layer-delete"
              title="删除该标注"
              onClick={(e) => {
                e.stopPropagation();
                ctx.removeAnnotation(m.id);
              }}
            >
              ✕
            </button>
          </div>
        ))}
      </div>
      {selected ? <MarkEditor mark={selected} sync={sync} onSyncChange={setSync} /> : null}
      <ExportSettingsPanel
        mode="inline"
        title="导出设置"
        value={settings}
        onChange={changeSettings}
        defaultSuffix={ANNOTATION_SUFFIX}
        originalFormat={imageFormatOf(currentImage?.path || currentImage?.name)}
        onPickFolder={pickFolder}
      />
    </aside>
  );
}
