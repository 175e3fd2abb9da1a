import { useEffect, useRef, useState } from 'react';
import { useCollageContext } from '../CollageProvider';
import { FillPicker } from '../../imaging/ui';

export interface CollageToolbarProps {
  zoomIn: () => void;
  zoomOut: () => void;
  zoomFit: () => void;
  zoomReset: () => void;
  handMode: boolean;
  onToggleHand: () => void;
}

const SOLID_ONLY = ['solid'] as const;

const GUIDE_STEPS = ['选择模板：顶部「预设模板」里挑一个拼图或分图模板。', '添加图片：把「源图库」里的图片拖进格子；拖动格子里的图片可互换位置。', '自由模式：拖动分割线调整比例，从画布边缘拖出新分割线，拖出画布即删除。', '布局设置：右侧调整画布尺寸、间距、圆角和底色。', '单张调整：选中图片后可在右侧改位置、缩放、旋转和透明度，方向键微调。', '参考线：工具栏可改颜色、粗细或隐藏，参考线不会导出。', '导出：在右侧「导出设置」选好格式与位置后导出。'];

export function CollageToolbar({ zoomIn, zoomOut, zoomFit, zoomReset, handMode, onToggleHand }: CollageToolbarProps) {
  const { state, update } = useCollageContext();
  const [guideOpen, setGuideOpen] = useState(false);
  const [widthText, setWidthText] = useState<string | null>(null);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!guideOpen) return;
    const down = (e: MouseEvent) => !box.current?.contains(e.target as Node) && setGuideOpen(false);
    const key = (e: KeyboardEvent) => e.key === 'Escape' && setGuideOpen(false);
    window.addEventListener('mousedown', down);
    window.addEventListener('keydown', key);
    return () => {
      window.removeEventListener('mousedown', down);
      window.removeEventListener('keydown', key);
    };
  }, [guideOpen]);
  const setWidth = (w: number) => update((s) => ({ ...s, guideLineWidth: Math.min(20, Math.max(1, Math.round(w))) }));
  return (
    <div className="collage-toolbar" ref={box} onMouseDown={(e) => e.stopPropagation()}>
      <button type="button" title="查看拼图拆分操作指南" onClick={() => setGuideOpen((o) => !o)}>
        操作指南
      </button>
      {guideOpen ? (
        <div className="collage-guide-pop">
          <h4>拼图拆分操作指南</h4>
          <ol>
            {GUIDE_STEPS.map((s) => (
              <li key={s}>{s}</li>
            ))}
          </ol>
          <p>*素材库与画布独立：清空画布不会删除素材库图片*</p>
        </div>
      ) : null}
      <span className="collage-guide-color" title="参考线颜色">
        <FillPicker
          value={{ type: 'solid', color: state.guideLineColor }}
          allowTypes={SOLID_ONLY}
          onChange={(fill) => fill.type === 'solid' && update((s) => ({ ...s, guideLineColor: fill.color }))}
        />
      </span>
      <input
        className="collage-guide-width"
        title="参考线粗细 (1-20px)"
        value={widthText ?? String(state.guideLineWidth)}
        onChange={(e) => {
          setWidthText(e.target.value);
          const n = Number(e.target.value);
          if (e.target.value.trim() !== '' && Number.isFinite(n)) setWidth(n);
        }}
        onBlur={() => {
          const n = Number(widthText);
          if (widthText !== null) setWidth(widthText.trim() !== '' && Number.isFinite(n) ? n : 2);
          setWidthText(null);
        }}
      />
      <button type="button" onClick={() => setWidth(state.guideLineWidth + 1)}>加粗 +1</button>
      <button type="button" onClick={() => setWidth(state.guideLineWidth - 1)}>变细 -1</button>
      <button type="button" title={state.showGuideLines ? '隐藏参考线' : '显示参考线'} onClick={() => update((s) => ({ ...s, showGuideLines: !s.showGuideLines }))}>
        {state.showGuideLines ? '隐藏参考线' : '显示参考线'}
      </button>
      <span className="collage-toolbar-sep" />
      <button type="button" className={handMode ? 'active' : ''} title="抓手：开启后，或按住空格键，即可按住鼠标拖动平移画布（拖图前先关闭）" onClick={onToggleHand}>
        ✋
      </button>
      <button type="button" onClick={zoomFit}>适应</button>
      <button type="button" onClick={zoomOut}>缩小</button>
      <span className="collage-zoom-value" title="缩放比例（双击回到 100%）" onDoubleClick={zoomReset}>
        {Math.round(state.scaleRatio * 100)}%
      </span>
      <button type="button" onClick={zoomIn}>放大</button>
    </div>
  );
}
