// The erase page's right column: tools, details, the run's facts and the export settings.
import { HelpTooltip } from '../../../common';
import { ExportSettingsPanel, type ExportSettings } from '../../../library';
import { InfoRow, LOCKED_TITLE, SidePanel, Slider, ToolSection } from '../../shared/ui/SidePanel';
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

export function EraseSidePanel(p: EraseSidePanelProps) {
  const { config } = p;
  return (
    <SidePanel>
      <ToolSection
        help={
          <>
            <p>
              <b>矩形选区：</b>勾选后，框选区域向四周扩大 5% 留缓冲；不勾则严格等于你拖出的框（默认）。
            </p>
            <p>
              <b>画笔涂抹：</b>画笔粗细可调，涂哪里就消除哪里；切换为矩形可快速框选大片区域。
            </p>
            <p>
              <b>快捷键：</b>B 画笔 · M 矩形 · [ / ] 调节笔刷大小 · Ctrl+Z 撤销 · Ctrl+Q 清空选区
            </p>
          </>
        }
        tool={config.tool}
        onTool={(t) => p.setField('tool', t)}
        locked={p.comparing}
        undoCount={p.undoCount}
        undoTitle={p.comparing ? LOCKED_TITLE : '撤销上一笔涂抹 (Ctrl+Z)'}
        onUndo={p.onUndo}
        clearTitle={p.comparing ? LOCKED_TITLE : '清空当前选区 (Ctrl+Q)'}
        onClear={p.onClear}
      >
        {config.tool === 'rect' ? (
          <label className="aipage-switch">
            <input type="checkbox" checked={p.expand} onChange={(e) => p.onExpand(e.target.checked)} /> 外扩 5%
          </label>
        ) : (
          <Slider label="笔刷粗细" min={BRUSH_MIN} max={BRUSH_MAX} value={config.brushSize} text={`${config.brushSize} px`} onChange={(n) => p.setField('brushSize', n)} />
        )}
      </ToolSection>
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
        <Slider label="边缘羽化" min={FEATHER_MIN} max={FEATHER_MAX} value={config.feather} text={`${config.feather} px`} onChange={(n) => p.setField('feather', n)} />
      </section>
      <section>
        <h4>处理信息</h4>
        <InfoRow k="图片尺寸" v={p.size ? `${p.size.width} × ${p.size.height}` : '—'} />
        <InfoRow k="选区工具" v={config.tool === 'brush' ? '画笔' : '矩形'} />
        {config.tool === 'brush' ? <InfoRow k="笔刷粗细" v={`${config.brushSize} px`} /> : <InfoRow k="外扩缓冲" v={p.expand ? '开启 5%' : '关闭'} />}
        <InfoRow k="已标记区域" v={p.hasMask ? '已标记' : '未标记'} />
        <InfoRow k="羽化" v={`${config.feather} px`} />
        <InfoRow k="使用模型" v={p.modelName ?? '—'} />
        <InfoRow k="输出格式" v={`${config.format.toUpperCase()} · ${Math.round(config.quality * 100)}%`} />
        <InfoRow k="原始格式" v={p.originalFormat ?? '—'} />
        <InfoRow k="当前修补源" v={p.hasResult ? '上轮结果' : '原图'} />
        <InfoRow k="上次结果" v={p.lastText || '—'} />
      </section>
      <ExportSettingsPanel title="导出设置" value={p.settings} onChange={p.onSettings} defaultSuffix="_消除" originalFormat={p.originalFormat} onPickFolder={p.onPickFolder} />
    </SidePanel>
  );
}
