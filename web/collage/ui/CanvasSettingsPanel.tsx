// The sidebar: canvas size, grid, background, gap, radius, the selected
// image and the export settings.
import { useState } from 'react';
import { HelpTooltip } from '../../common';
import { ExportSettingsPanel } from '../../library';
import { useCollageContext } from '../CollageProvider';
import { ASPECT_BUTTONS, gapGrowth, growCanvas, type AspectRatio } from '../model/canvasSize';
import { gapGrowthCounts, type Size } from '../model/geometry';
import { gridSize, isSplit, radiusBound, setGridCount, splitImage, updateImage, type CollageState } from '../model/state';
import { isFreeGridTemplate, templateById } from '../model/templates';
import { BackgroundEditor } from './BackgroundEditor';
import { NumberField } from './NumberField';

export interface CanvasSettingsPanelProps {
  applyTemplateId: (id: string) => void;
  applyAspectRatio: (aspect: AspectRatio) => void;
  handleSizeChange: (side: 'width' | 'height', v: number) => void;
  savedSizes: Size[];
  selectedSaved: string | null;
  saveCurrentCanvasSize: () => void;
  applySavedCanvasSize: (s: Size) => void;
  removeSavedCanvasSize: (s: Size) => void;
  handlePickCollageFolder: () => void;
  reset: () => void;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const readNumber = (text: string) => (text.trim() === '' || !Number.isFinite(Number(text)) ? 0 : Number(text));

/** A new gap: the canvas grows (or shrinks) so that the cells keep their size. */
export function withGap(s: CollageState, value: number): CollageState {
  const gap = clamp(value, 0, 200);
  if (isSplit(s)) return { ...s, gap };
  const { rows, cols } = gridSize(s);
  const { dx, dy } = gapGrowth(gap - s.gap, gapGrowthCounts(s.currentTemplate, rows, cols), s.includeSurroundingGap);
  return { ...s, gap, canvasSize: growCanvas(s.canvasSize, dx, dy, s.isProportionalScaling) };
}

export function withOuterGap(s: CollageState, on: boolean): CollageState {
  if (isSplit(s) || on === s.includeSurroundingGap) return { ...s, includeSurroundingGap: on };
  const d = (on ? 2 : -2) * s.gap;
  return { ...s, includeSurroundingGap: on, canvasSize: growCanvas(s.canvasSize, d, d, s.isProportionalScaling) };
}

export function CanvasSettingsPanel(p: CanvasSettingsPanelProps) {
  const ctx = useCollageContext();
  const { state, update, exportSettings, setExportSettings, defaultSuffix } = ctx;
  const [savedOpen, setSavedOpen] = useState(false);
  const t = templateById(state.currentTemplate);
  if (!t) {
    return (
      <aside className="collage-settings">
        <h3>先选个模板吧</h3>
        <p>选好模板后，把左侧「源图库」里的图片拖进格子，就能开始拼图 / 拆分啦。</p>
        <ol className="collage-steps">
          <li>选模板</li>
          <li>拖图片</li>
          <li>调导出</li>
        </ol>
        {[['grid-3x3', '经典九宫格'], ['puzzle-2-1', '2图模式：上下均分'], ['free', '自由拼图'], ['split-free', '自由分图']].map(([id, name]) => (
          <button key={id} type="button" onClick={() => p.applyTemplateId(id)}>
            {name}
          </button>
        ))}
      </aside>
    );
  }
  const split = isSplit(state);
  const { rows, cols } = gridSize(state);
  const bound = radiusBound(state);
  const img = splitImage(state);
  const selected = !split ? state.images.find((i) => i.id === state.selectedImageId) : undefined;
  const setImg = (fields: Parameters<typeof updateImage>[2]) => selected && update((s) => updateImage(s, selected.id, fields));
  return (
    <aside className="collage-settings">
      <section>
        <h3>
          <span>
            画布设置
            <HelpTooltip title="画布设置说明">
              <p>尺寸：宽高 200–3600 px；分图时画布自动等于原图尺寸。</p>
              <p>比例按钮：固定宽高比，改一边另一边跟着变；「自由」可分别设置。</p>
              <p>间距：格子之间的距离，画布随之变大，格子保持原尺寸；勾选「包含四周间距」四周也留出间距。</p>
              <p>底色：无、纯色、渐变或图片，显示在间距和透明处。</p>
              <p>圆角与圆形模式：格子（分图时为切块）的圆角，上限跟随格子尺寸。</p>
              <p>参考线：工具栏可改颜色、粗细或隐藏，不会导出。</p>
              <p>预设尺寸：「+ 保存当前尺寸」后可一键选用。</p>
            </HelpTooltip>
          </span>
          {t.id !== 'split-3x3' && t.id !== 'split-2x3' && t.id !== 'split-2x2' ? (
            <button type="button" className="collage-reset" onClick={p.reset}>
              重置
            </button>
          ) : null}
        </h3>
        {split ? (
          <p title="拆图按原图整块切割：画布尺寸自动等于原图像素尺寸，无需手动设置">
            {img ? `画布尺寸：跟随原图 ${state.canvasSize.width} × ${state.canvasSize.height} px` : '画布尺寸：拖入图片后自动匹配原图'}
          </p>
        ) : (
          <>
            <div className="collage-saved" onMouseLeave={() => setSavedOpen(false)}>
              <button type="button" onClick={() => setSavedOpen((o) => !o)}>
                {p.selectedSaved ? `${p.selectedSaved.replace('x', ' × ')}px` : '请选择预设画布'}
              </button>
              {savedOpen ? (
                <div className="collage-saved-list">
                  {p.savedSizes.length === 0 ? <span>暂无预设，点右侧按钮保存当前尺寸</span> : null}
                  {p.savedSizes.map((s) => (
                    <div key={`${s.width}x${s.height}`}>
                      <button type="button" onClick={() => p.applySavedCanvasSize(s)}>{`${s.width} × ${s.height}px`}</button>
                      <button type="button" title="删除该预设" onClick={() => p.removeSavedCanvasSize(s)}>×</button>
                    </div>
                  ))}
                </div>
              ) : null}
              <button type="button" onClick={p.saveCurrentCanvasSize}>+ 保存当前尺寸</button>
            </div>
            <div className="collage-row">
              {ASPECT_BUTTONS.map((a) => (
                <button key={a.value} type="button" className={state.canvasAspectRatio === a.value ? 'active' : ''} onClick={() => p.applyAspectRatio(a.value)}>
                  {a.label}
                </button>
              ))}
            </div>
            <NumberField label="宽度" unit="px" min={200} max={3600} value={state.canvasSize.width} onType={(n) => p.handleSizeChange('width', n)} onCommit={(t2) => p.handleSizeChange('width', readNumber(t2))} />
            <NumberField label="高度" unit="px" min={200} max={3600} value={state.canvasSize.height} onType={(n) => p.handleSizeChange('height', n)} onCommit={(t2) => p.handleSizeChange('height', readNumber(t2))} />
          </>
        )}
        {split || isFreeGridTemplate(t.id) ? (
          <div className="collage-row">
            <NumberField label="行数:" min={1} max={10} value={rows} onType={(n) => update((s) => setGridCount(s, 'rows', n))} onCommit={(x) => update((s) => setGridCount(s, 'rows', readNumber(x) || 1))} />
            <NumberField label="列数:" min={1} max={10} value={cols} onType={(n) => update((s) => setGridCount(s, 'cols', n))} onCommit={(x) => update((s) => setGridCount(s, 'cols', readNumber(x) || 1))} />
          </div>
        ) : null}
        <BackgroundEditor />
        <div className="collage-row">
          <span>间距:</span>
          <input type="range" aria-label="间距" min={0} max={200} step={5} value={state.gap} onChange={(e) => update((s) => withGap(s, Number(e.target.value)))} />
          <NumberField label="" unit="px" min={0} max={200} step={5} value={state.gap} onType={(n) => update((s) => withGap(s, n))} onCommit={(x) => update((s) => withGap(s, Math.max(0, readNumber(x))))} />
        </div>
        <label className="collage-check">
          <input type="checkbox" checked={state.includeSurroundingGap} onChange={(e) => update((s) => withOuterGap(s, e.target.checked))} />
          包含四周间距
        </label>
        <div className="collage-row" title="上限跟着格子（分图时为切块）尺寸自动变化">
          <span>圆角半径:</span>
          <input type="range" aria-label="圆角半径" min={0} max={bound} step={bound >= 200 ? 5 : 1} value={Math.min(state.cellBorderRadius, bound)} onChange={(e) => update((s) => ({ ...s, isCircleMode: false, cellBorderRadius: Number(e.target.value) }))} />
          <NumberField label="" unit="px" min={0} max={bound} value={state.cellBorderRadius} onType={(n) => update((s) => ({ ...s, isCircleMode: false, cellBorderRadius: clamp(n, 0, bound) }))} onCommit={(x) => update((s) => ({ ...s, isCircleMode: false, cellBorderRadius: clamp(readNumber(x), 0, bound) }))} />
        </div>
        <label className="collage-check">
          <input
            type="checkbox"
            checked={state.isCircleMode}
            onChange={(e) => {
              const on = e.target.checked;
              update((s) => ({ ...s, isCircleMode: on, cellBorderRadius: on ? Math.min(s.canvasSize.width, s.canvasSize.height) / 2 : radiusBound(s) }));
            }}
          />
          圆形模式
        </label>
      </section>
      {!split ? (
        <section>
          <h3>
            <span>
              图片属性
              <HelpTooltip title="图片属性说明">
                <p>点击画布中的图片即可选中，再在这里调整。</p>
                <p>位置、缩放、旋转、透明度分别调整所选图片；「重置」恢复放入时的样子。</p>
                <p>方向键移动 1 px，按住 Shift 移动 10 px；Delete 删除所选图片。</p>
              </HelpTooltip>
            </span>
          </h3>
          {selected ? (
            <>
              <button type="button" title="重置为默认值" onClick={() => setImg({ x: 0, y: 0, width: selected.initialWidth, height: selected.initialHeight, rotation: 0, opacity: 1 })}>
                重置
              </button>
              {(
                [
                  ['x', 'X 位置:', selected.width],
                  ['y', 'Y 位置:', selected.height],
                ] as const
              ).map(([axis, label, reach]) => (
                <div key={axis} className="collage-row">
                  <input type="range" aria-label={label} min={-reach} max={reach} step={1} value={clamp(selected[axis], -reach, reach)} onChange={(e) => setImg({ [axis]: Number(e.target.value) })} />
                  <NumberField label={label} min={-reach} max={reach} value={selected[axis]} onType={(v) => setImg({ [axis]: v })} onCommit={(v) => setImg({ [axis]: clamp(readNumber(v), -reach, reach) })} />
                </div>
              ))}
              <NumberField
                label="缩放比例:"
                unit="%"
                min={10}
                max={300}
                value={Math.round((selected.width / selected.originalWidth) * 100)}
                onType={(pct) => {
                  const w = (selected.originalWidth * clamp(pct, 10, 300)) / 100;
                  const h = (selected.originalHeight * clamp(pct, 10, 300)) / 100;
                  setImg({ width: w, height: h, x: selected.x + (selected.width - w) / 2, y: selected.y + (selected.height - h) / 2 });
                }}
                onCommit={() => undefined}
              />
              <NumberField label="旋转:" unit="°" min={-180} max={180} value={selected.rotation} onType={(r) => setImg({ rotation: ((((r + 180) % 360) + 360) % 360) - 180 })} onCommit={(r) => setImg({ rotation: ((((readNumber(r) + 180) % 360) + 360) % 360) - 180 })} />
              <NumberField label="透明度:" unit="%" min={0} max={100} value={selected.opacity * 100} onType={(o) => setImg({ opacity: clamp(o, 0, 100) / 100 })} onCommit={(o) => setImg({ opacity: clamp(readNumber(o), 0, 100) / 100 })} />
            </>
          ) : (
            <p>请在画布中选中图片进行调整</p>
          )}
        </section>
      ) : null}
      <ExportSettingsPanel mode="inline" value={exportSettings} onChange={setExportSettings} defaultSuffix={defaultSuffix} noOverwrite onPickFolder={p.handlePickCollageFolder} />
    </aside>
  );
}
