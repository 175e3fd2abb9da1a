// The right-hand column of the adjustment page: the shown panel's sections
// and, pinned under them, that panel's export settings.
import type { ImageModifierConfig, PerspectiveStyle } from '../engine/config';
import { ExportSettingsPanel, type ExportSettings } from '../../library';
import type { ModifierPanel } from '../page/effectiveConfig';
import type { AutoDetectState } from '../page/autoStraighten';
import { MODIFIER_DEFAULT_SUFFIX } from '../page/panelExport';
import { BorderSection } from './sections/BorderSection';
import { EdgeTrimSection } from './sections/EdgeTrimSection';
import { FilterSection } from './sections/FilterSection';
import { RectifySection } from './sections/RectifySection';
import { RotateSection } from './sections/RotateSection';
import { SizeModeSection } from './sections/SizeModeSection';
import type { SectionChange } from './sections/types';

export interface ImageModifierPanelProps {
  config: ImageModifierConfig;
  onConfigChange: (change: Partial<ImageModifierConfig>) => void;
  exportSettings: ExportSettings;
  onExportSettingsChange: (patch: Partial<ExportSettings>) => void;
  onPickFolder: () => void;
  originalFormat?: string | null;
  presetSampleSrc?: string;
  panel: ModifierPanel;
  perspectiveMode: boolean;
  perspectiveStyle?: PerspectiveStyle;
  onEnterPerspective: () => void;
  onEnterSkew: () => void;
  onExitPerspective: (how: 'confirm' | 'cancel') => void;
  autoDetectState: AutoDetectState;
  onAutoDetectCorners: () => void;
}

export function ImageModifierPanel(p: ImageModifierPanelProps) {
  const onChange: SectionChange = (key, value) => p.onConfigChange({ [key]: value });
  const { config } = p;
  return (
    <div className="watermark-configurator image-modifier-configurator">
      {p.panel === 'rotate' ? (
        <>
          <RotateSection config={config} onChange={onChange} />
          <RectifySection
            perspectiveMode={p.perspectiveMode}
            perspectiveStyle={p.perspectiveStyle}
            autoDetectState={p.autoDetectState}
            onAutoDetect={p.onAutoDetectCorners}
            onEnterPerspective={p.onEnterPerspective}
            onEnterSkew={p.onEnterSkew}
            onExitPerspective={p.onExitPerspective}
            onResetCorners={() => onChange('perspectiveCorners', undefined)}
          />
          <EdgeTrimSection config={config} onChange={onChange} imageSrc={p.presetSampleSrc} />
        </>
      ) : null}
      {p.panel === 'size' ? (
        <>
          <SizeModeSection config={config} onChange={onChange} />
          <BorderSection config={config} onChange={onChange} />
        </>
      ) : null}
      {p.panel === 'filter' ? <FilterSection config={config} onChange={onChange} presetSampleSrc={p.presetSampleSrc} /> : null}
      <section className="im-section export-settings-pinned">
        <ExportSettingsPanel
          mode="inline"
          title="导出设置"
          value={p.exportSettings}
          onChange={p.onExportSettingsChange}
          defaultSuffix={MODIFIER_DEFAULT_SUFFIX}
          originalFormat={p.originalFormat}
          onPickFolder={p.onPickFolder}
        />
      </section>
    </div>
  );
}
