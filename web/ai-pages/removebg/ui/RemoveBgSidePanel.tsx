// The background-removal page's right column: marks, fix-ups, edge sliders,
// the run's facts and the restricted export settings.
import { HelpTooltip, SegToggle } from '../../../common';
import { ExportSettingsPanel, type ExportSettings } from '../../../library';
import { InfoRow, SidePanel, Slider, ToolSection } from '../../shared/ui/SidePanel';
import { fixText, markedText, type FixMode, type Polygon, type Rect, type Stroke } from '../model';

export interface Sliders {
  sharpness: number;
  shrink: number;
  feather: number;
}

export interface RemoveBgSidePanelProps {
  tool: 'brush' | 'rect';
  onTool: (t: 'brush' | 'rect') => void;
  brushSize: number;
  brushMax: number;
  onBrushSize: (n: number) => void;
  hasResult: boolean;
  comparing: boolean;
  undoCount: number;
  onUndo: () => void;
  onClearMarks: () => void;
  fixMode: FixMode;
  onFixMode: (m: 'erase' | 'restore') => void;
  lassoFeather: number;
  lassoMax: number;
  onLassoFeather: (n: number) => void;
  onClearFix: () => void;
  sliders: Sliders;
  onSliders: (patch: Partial<Sliders>) => void;
  size: { width: number; height: number } | null;
  strokes: readonly Stroke[];
  rects: readonly Rect[];
  polygons: readonly Polygon[];
  modelName: string | null;
  originalFormat: string | null;
  resultSize: string | null;
  settings: ExportSettings;
  onSettings: (patch: Partial<ExportSettings>) => void;
  onPickFolder: () => void;
  trim: boolean;
  onTrim: (on: boolean) => void;
}

export function RemoveBgSidePanel(p: RemoveBgSidePanelProps) {
  const locked = p.comparing;
  const { sliders: s } = p;
  return (
    <SidePanel>
      <ToolSection
        help={
          <>
            <p>
              <b>画笔涂抹：</b>在物体上涂几笔，绿色笔迹包围的范围会喂给模型；标记后点「一键抠图」只抠标记处的物体，不标记 = 整图抠图。
            </p>
            <p>
              <b>矩形选区：</b>拖一个框圈住物体，框内区域喂给模型（自动外扩 3% 留边缘缓冲）。
            </p>
            <p>
              <b>快捷键：</b>B 画笔 · M 矩形 · [ / ] 调节笔刷大小 · Ctrl+Z 撤销 · Ctrl+Q 清空选区
            </p>
          </>
        }
        tool={p.tool}
        onTool={p.onTool}
        locked={locked}
        undoCount={p.undoCount}
        undoTitle="撤销上一笔标记 (Ctrl+Z)"
        onUndo={p.onUndo}
        clearTitle="清空当前选区 (Ctrl+Q)"
        onClear={p.onClearMarks}
      >
        <Slider label="笔刷粗细" min={4} max={p.brushMax} step={1} value={p.brushSize} text={`${p.brushSize} px`} onChange={p.onBrushSize} />
      </ToolSection>
      <section>
        <h4>
          手动修边{' '}
          <HelpTooltip title="手动修边">
            <p>
              <b>移除：</b>圈住不要的部分（AI 多抠的、残留物），圈内变透明。
            </p>
            <p>
              <b>恢复：</b>圈住被误删的部分，圈内回到该处原始蒙版的样子（不是硬涂回原图）。
            </p>
            <p>
              <b>操作：</b>单击加点，点回起点或双击闭合，Esc 取消；撤销可一步步回退（含标记操作）。
            </p>
            <p>
              <b>提示：</b>移除 / 恢复 二选一，始终有一个生效（切换不会取消修边）；修边与边缘微调滑块自由叠加，互不冲突。
            </p>
          </HelpTooltip>
        </h4>
        {!p.hasResult ? (
          <p className="aipage-hint">抠图完成后，可在此用多边形套索手动修边（毫秒级生效，无需重新抠图）。</p>
        ) : locked ? (
          <p className="aipage-hint">对比中——取消对比后可继续修边。</p>
        ) : (
          <>
            <div className="aipage-seg">
              <button type="button" className={p.fixMode === 'erase' ? 'active' : ''} title="圈住要变透明的部分" onClick={() => p.onFixMode('erase')}>
                移除
              </button>
              <button type="button" className={p.fixMode === 'restore' ? 'active' : ''} title="圈住要找回的部分" onClick={() => p.onFixMode('restore')}>
                恢复
              </button>
            </div>
            <p className="aipage-hint">单击加点 · 点回起点或双击闭合 · Esc 取消</p>
            <Slider label={`修边羽化（≤${p.lassoMax}px）`} min={0} max={p.lassoMax} step={0.5} value={p.lassoFeather} text={`${p.lassoFeather}px`} onChange={p.onLassoFeather} />
            <div className="aipage-row-buttons">
              <button type="button" disabled={p.undoCount === 0} title="撤销上一步（标记与修边统一回退）(Ctrl+Z)" onClick={p.onUndo}>
                {' 撤销'}
              </button>
              <button type="button" disabled={p.polygons.length === 0} title="清空全部修边多边形（可撤销）" onClick={p.onClearFix}>
                {' 清空修边'}
              </button>
            </div>
          </>
        )}
      </section>
      <section>
        <h4>边缘微调</h4>
        {!p.hasResult ? (
          <p className="aipage-hint">抠图完成后，可在此微调边缘（拖动即时生效，无需重新抠图）。</p>
        ) : locked ? (
          <p className="aipage-hint">对比中——取消对比后可继续微调。</p>
        ) : (
          <>
            <Slider label="边缘锐度" min={1} max={4} step={0.1} value={s.sharpness} text={s.sharpness.toFixed(1)} onChange={(v) => p.onSliders({ sharpness: v })} />
            <Slider label="边缘收缩" min={-20} max={20} step={1} value={s.shrink} text={s.shrink > 0 ? `+${s.shrink}px` : `${s.shrink}px`} onChange={(v) => p.onSliders({ shrink: v })} />
            <Slider label="边缘羽化" min={0} max={10} step={0.5} value={s.feather} text={`${s.feather}px`} onChange={(v) => p.onSliders({ feather: v })} />
          </>
        )}
      </section>
      <section>
        <h4>处理信息</h4>
        <InfoRow k="图片尺寸" v={p.size ? `${p.size.width} × ${p.size.height}` : '—'} />
        <InfoRow k="选区工具" v={p.tool === 'brush' ? '画笔' : '矩形'} />
        <InfoRow k="已标记区域" v={markedText(p.rects, p.strokes)} />
        <InfoRow k="手动修边" v={fixText(p.polygons)} />
        <InfoRow k="使用模型" v={p.modelName ?? '—'} />
        <InfoRow k="边缘锐度" v={s.sharpness.toFixed(1)} />
        <InfoRow k="边缘收缩" v={`${s.shrink}px`} />
        <InfoRow k="边缘羽化" v={`${s.feather}px`} />
        <InfoRow k="输出格式" v="PNG · 透明通道" />
        <InfoRow k="原始格式" v={p.originalFormat ?? '—'} />
        <InfoRow k="上次结果" v={p.resultSize ?? '—'} />
      </section>
      <ExportSettingsPanel
        title="导出设置"
        value={p.settings}
        onChange={p.onSettings}
        defaultSuffix="_抠图"
        formats={['png', 'webp']}
        noOverwrite
        hasTransparentBg
        onPickFolder={p.onPickFolder}
        extraSummary={p.trim ? '裁边' : null}
        extraContent={
          <div className="aipage-info-row">
            <span>画布范围</span>
            <SegToggle
              value={p.trim ? 'trim' : 'keep'}
              options={[
                { value: 'keep', label: '保留原尺寸', title: '画布尺寸与原图一致，主体四周保留透明区域' },
                { value: 'trim', label: '裁到主体', title: '导出时裁掉四周的透明边缘，画布收缩到不透明主体正好贴边' },
              ]}
              onChange={(v) => p.onTrim(v === 'trim')}
            />
          </div>
        }
      />
    </SidePanel>
  );
}
