// The settings column: method and model, scale presets, the size fields,
// sharpening, the "输出预览" figures and the export settings.
import type { ModelEntry } from '../../../ai';
import { ExportSettingsPanel, imageFormatOf, type ExportSettings } from '../../../library';
import type { UpscaleConfig } from '../engineApi';
import { outputFigures, presetActive, presetChoice, presetsFor, sideFieldValue, sideInput, UPSCALE_SUFFIX, type Side, type Size } from '../model';
import { ModelSection, type ModelSectionProps } from './ModelSection';

export interface UpscaleSettingsProps extends Omit<ModelSectionProps, 'method' | 'onMethod'> {
  config: UpscaleConfig;
  onConfig: (patch: Partial<UpscaleConfig>) => void;
  source: Size | null;
  chosenModel: ModelEntry | null;
  exportSettings: ExportSettings;
  onExportSettings: (patch: Partial<ExportSettings>) => void;
  onPickFolder: () => void;
  sourceName: string | null;
}

function SideField({ side, label, config, source, onConfig }: { side: Side; label: string; config: UpscaleConfig; source: Size | null; onConfig: (p: Partial<UpscaleConfig>) => void }) {
  return (
    <label className="upscale-field">
      <span>{label}</span>
      <input
        type="number"
        min={0}
        inputMode="numeric"
        className={`upscale-size-${side}`}
        value={sideFieldValue(config, side, source)}
        onChange={(e) => onConfig(sideInput(e.target.value, side, source))}
      />
      <span className="upscale-unit">px</span>
    </label>
  );
}

export function UpscaleSettings(props: UpscaleSettingsProps) {
  const { config, onConfig, source, chosenModel, exportSettings, onExportSettings, onPickFolder, sourceName, ...modelProps } = props;
  const { ai } = modelProps;
  const figures = outputFigures({ source, config, ai, model: ai ? chosenModel : null, exportFormat: exportSettings.format });
  const presets = presetsFor(ai, chosenModel);
  return (
    <aside className="upscale-settings">
      <ModelSection {...modelProps} method={config.method} onMethod={(method) => onConfig({ method })} />

      <section className="upscale-section">
        <h4 className="upscale-section-title">放大倍率</h4>
        <div className="upscale-presets">
          {presets.map((p) => (
            <button key={p.value} type="button" className={`upscale-preset${presetActive(config, p.value) ? ' is-active' : ''}`} onClick={() => onConfig(presetChoice(p.value))}>
              {p.label}
            </button>
          ))}
        </div>
        <div className="upscale-fields">
          <SideField side="width" label={ai ? '最终宽度' : '目标宽度'} config={config} source={source} onConfig={onConfig} />
          <SideField side="height" label={ai ? '最终高度' : '目标高度'} config={config} source={source} onConfig={onConfig} />
        </div>
        {ai ? <p className="upscale-hint">AI 模型先按原生倍率放大，再缩放到这里填写的尺寸。 留空则直接输出原生倍率（如 4x），画质最佳。</p> : null}
      </section>

      {!ai ? (
        <section className="upscale-section">
          <h4 className="upscale-section-title">锐化强度</h4>
          <p className="upscale-hint">放大后边缘增强，值越高越锐利</p>
          <label className="upscale-slider">
            <span>锐化</span>
            <input type="range" min={0} max={100} value={config.sharpen} onChange={(e) => onConfig({ sharpen: Number(e.target.value) })} />
            <span className="upscale-slider-value">{config.sharpen}</span>
          </label>
        </section>
      ) : null}

      <section className="upscale-section upscale-figures">
        <h4 className="upscale-section-title">输出预览</h4>
        <dl>
          <dt>源图尺寸</dt>
          <dd className="upscale-fig-source">{figures.source}</dd>
          <dt>输出尺寸</dt>
          <dd className="upscale-fig-output">{figures.output}</dd>
          <dt>放大倍率</dt>
          <dd className="upscale-fig-factor">{figures.factor}</dd>
          <dt>预估体积</dt>
          <dd className="upscale-fig-size">{figures.size}</dd>
          <dt>耗时预估</dt>
          <dd className={`upscale-fig-time is-${figures.time.level}`} title={figures.time.tooltip}>
            {figures.time.text}
          </dd>
        </dl>
      </section>

      <ExportSettingsPanel
        mode="inline"
        title="导出设置"
        value={exportSettings}
        onChange={onExportSettings}
        defaultSuffix={UPSCALE_SUFFIX}
        originalFormat={imageFormatOf(sourceName)}
        onPickFolder={onPickFolder}
      />
    </aside>
  );
}
