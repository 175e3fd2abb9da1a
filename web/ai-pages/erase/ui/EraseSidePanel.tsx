// The erase page's right column: tools, details, the run's facts and the export settings.
import { HelpTooltip } from '../../../common';
import { ExportSettingsPanel, type ExportSettings } from '../../../library';
import { BRUSH_MAX, BRUSH_MIN, FEATHER_MAX, FEATHER_MIN, type AiRemoveConfig } from '../model';

export interface EraseSidePanelProps {
  config: AiRemoveConfig;
  setField: <K extends keyof AiRemoveConfig>(key: K, value: AiRemoveConfig[K]) => void;
  expand: boolean;
  onExpand: (on: boolean) => void;
  comparing: boolean;
  undoCount: number;
  onUndo: () => void;
  onClear: () => void;
  size: { width: number; height: number } | null;
  hasMask: boolean;
  modelName: string | null;
  originalFormat: string | null;
  hasResult: boolean;
  lastText: string;
  settings: ExportSettings;
  onSettings: (patch: Partial<ExportSettings>) => void;
  onPickFolder: () => void;
}

const LOCKED = '需取消对比后才能继续处理';

function Row({ k, v }: { k: string; v: string }) {
  return (
    <div className="aipage-info-row">
      <span>{k}</span>
      <span>{v}</span>
    </div>
  );
}

export function EraseSidePanel(p: EraseSidePanelProps) {
  const { config } = p;
  return (
    <div className="aipage-side">
      <section>
        <h4>
          选区工具{' '}
          <HelpTooltip title="选区工具">
            <p>
              <b>矩形选区：</b>勾选后，框选区域向四周扩大 5% 留缓冲；不勾则严格等于你拖出的框（默认）。
            </p>
            <p>
              <b>画笔涂抹：</b>画笔粗细可调，涂哪里就消除哪里；切换为矩形可快速框选大片区域。
            </p>
            <p>
              <b>快捷键：</b>B 画笔 · M 矩形 · [ / ] 调节笔刷大小 · Ctrl+Z 撤销 · Ctrl+Q 清空选区
            </p>
          </HelpTooltip>
        </h4>
        <div className="aipage-seg">
          {(['brush', 'rect'] as const).map((t) => (
            <button key={t} type="button" className={config.tool === t ? 'active' : ''} disabled={p.comparing} title={p.comparing ? LOCKED : undefined} onClick={() => p.setField('tool', t)}>
              {t === 'brush' ? '画笔' : '矩形'}
            </button>
          ))}
        </div>
        {config.tool === 'rect' ? (
          <label className="aipage-switch">
            <input type="checkbox" checked={p.expand} onChange={(e) => p.onExpand(e.target.checked)} /> 外扩 5%
          </label>
        ) : (
          <label className="aipage-slider">
            <span>笔刷粗细</span>
            <input type="range" min={BRUSH_MIN} max={BRUSH_MAX} value={config.brushSize} onChange={(e) => p.setField('brushSize', Number(e.target.value))} />
            <span>{config.brushSize} px</span>
          </label>
        )}
        <div className="aipage-row-buttons">
          <button type="button" disabled={p.comparing || p.undoCount === 0} title={p.comparing ? LOCKED : '撤销上一笔涂抹 (Ctrl+Z)'} onClick={p.onUndo}>
            {' 撤销'}
          </button>
          <button type="button" disabled={p.comparing} title={p.comparing ? LOCKED : '清空当前选区 (Ctrl+Q)'} onClick={p.onClear}>
            {' 清空选区'}
          </button>
        </div>
      </section>
      <section>
        <h4>
          消除细节{' '}
          <HelpTooltip title="消除细节">
            <p>
              <b>边缘羽化：</b>
              消除结果的边缘与原图过渡的柔和程度，数值越大过渡越宽（引擎最低 2px）。带光影/渐变的背景建议适当调大，能让补上的色块和周围衔接更自然。
            </p>
          </HelpTooltip>
        </h4>
        <label className="aipage-slider">
          <span>边缘羽化</span>
          <input type="range" min={FEATHER_MIN} max={FEATHER_MAX} value={config.feather} onChange={(e) => p.setField('feather', Number(e.target.value))} />
          <span>{config.feather} px</span>
        </label>
      </section>
      <section>
        <h4>处理信息</h4>
        <Row k="图片尺寸" v={p.size ? `${p.size.width} × ${p.size.height}` : '—'} />
        <Row k="选区工具" v={config.tool === 'brush' ? '画笔' : '矩形'} />
        {config.tool === 'brush' ? <Row k="笔刷粗细" v={`${config.brushSize} px`} /> : <Row k="外扩缓冲" v={p.expand ? '开启 5%' : '关闭'} />}
        <Row k="已标记区域" v={p.hasMask ? '已标记' : '未标记'} />
        <Row k="羽化" v={`${config.feather} px`} />
        <Row k="使用模型" v={p.modelName ?? '—'} />
        <Row k="输出格式" v={`${config.format.toUpperCase()} · ${Math.round(config.quality * 100)}%`} />
        <Row k="原始格式" v={p.originalFormat ?? '—'} />
        <Row k="当前修补源" v={p.hasResult ? '上轮结果' : '原图'} />
        <Row k="上次结果" v={p.lastText || '—'} />
      </section>
      <ExportSettingsPanel title="导出设置" value={p.settings} onChange={p.onSettings} defaultSuffix="_消除" originalFormat={p.originalFormat} onPickFolder={p.onPickFolder} />
    </div>
  );
}
