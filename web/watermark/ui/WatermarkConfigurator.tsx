// The right-hand panel: edits the active layer, and holds the page's export settings at its foot.
import { memo, useEffect, useRef } from 'react';
import { ExportSettingsPanel, type ExportSettings } from '../../library';
import { applyPhotoAutofill, makeInfoCardForLayer, photoSources } from '../infoCard/autofill';
import { formatAltitude, formatCoords } from '../../library';
import { captureTimeText } from '../infoCard/dates';
import type { WatermarkConfig, WatermarkLayer } from '../layers';
import { Section } from './fields';
import { dualColorFields } from './fieldMaps';
import { ImageSection } from './ImageSection';
import { InfoCardSection, type PhotoMeta } from './InfoCardSection';
import { PositionSection } from './PositionSection';
import { TextSection } from './TextSection';

export interface WatermarkConfiguratorProps {
  config: WatermarkLayer;
  onConfigChange: (partial: Partial<WatermarkConfig>) => void;
  exportSettings: ExportSettings;
  onExportSettingsChange: (partial: Partial<ExportSettings>) => void;
  onPickFolder: () => void;
  originalFormat?: string;
  baseImageSize?: { width: number; height: number } | null;
  baseImageExif?: string;
  baseImageAltitude?: number;
  baseImageLatitude?: number;
  baseImageLongitude?: number;
  layerScopeId?: string;
}

/** Runs the photo fill on the card when the selected photo's capture data changes. */
function usePhotoFill(config: WatermarkLayer, photo: PhotoMeta, onConfigChange: (p: Partial<WatermarkConfig>) => void) {
  const key = `${photo.dateTime ?? ''}|${photo.altitude ?? ''}|${photo.latitude ?? ''}|${photo.longitude ?? ''}`;
  const bases = useRef<{ key: string | null; time?: string; alt?: string; coords?: string }>({ key: null });
  const latest = useRef({ config, onConfigChange, photo });
  latest.current = { config, onConfigChange, photo };
  useEffect(() => {
    if (bases.current.key === key) return;
    bases.current.key = key;
    const { config: c, photo: p } = latest.current;
    if (c.type !== 'infoCard' || !c.infoCard?.lines) return;
    const src = photoSources(p.dateTime || p.altitude !== undefined || p.latitude !== undefined ? p : undefined);
    const result = applyPhotoAutofill(c.infoCard.lines, {
      timeText: src.timeText,
      altText: src.altText,
      coordsText: src.coordsText,
      baseTime: bases.current.time,
      baseAlt: bases.current.alt,
      baseCoords: bases.current.coords,
    });
    bases.current = { key, time: result.appliedTime, alt: result.appliedAlt, coords: result.appliedCoords };
    if (result.changed) latest.current.onConfigChange({ infoCard: { ...c.infoCard, lines: result.lines } });
  }, [key]);
}

function TypeSection({ config, onChange, photo, layerId }: { config: WatermarkLayer; onChange: (p: Partial<WatermarkConfig>) => void; photo: PhotoMeta; layerId?: string }) {
  const switchToCard = () => {
    if (config.type === 'infoCard') return;
    if (config.infoCard) {
      onChange({ type: 'infoCard', ...(config.position === 'tile' ? { position: 'bottom-left', xOffsetPercent: 2, yOffsetPercent: 2 } : {}) });
      return;
    }
    const sources = photo.dateTime
      ? { timeText: captureTimeText(photo.dateTime), altText: photo.altitude !== undefined ? formatAltitude(photo.altitude) : '', coordsText: photo.latitude !== undefined && photo.longitude !== undefined ? formatCoords(photo.latitude, photo.longitude) : '' }
      : photoSources(photo.altitude !== undefined || photo.latitude !== undefined ? photo : undefined);
    onChange({ type: 'infoCard', infoCard: makeInfoCardForLayer(sources, layerId), position: 'bottom-left', xOffsetPercent: 2, yOffsetPercent: 2, rotation: 0 });
  };
  return (
    <Section title="水印类型">
      {config.type !== 'infoCard' && (
        <label className="cfg-check" title="根据图片明暗度自动调整字体颜色">
          <input type="checkbox" checked={!!config.dualColorDetection} onChange={(e) => onChange(dualColorFields(config, e.target.checked))} />
          双色识别
        </label>
      )}
      <div className="cfg-buttons type-buttons">
        <button type="button" className={`cfg-choice${config.type === 'text' ? ' active' : ''}`} onClick={() => onChange({ type: 'text' })}>
          文字
        </button>
        <button type="button" className={`cfg-choice${config.type === 'image' ? ' active' : ''}`} onClick={() => onChange({ type: 'image' })}>
          图片
        </button>
        <button
          type="button"
          className={`cfg-choice${config.type === 'infoCard' ? ' active' : ''}`}
          title="打卡水印：按场景排一张信息卡（打卡 / 巡店 / 发货 / 景点 / 美食 / 爬山）"
          onClick={switchToCard}
        >
          打卡水印
        </button>
      </div>
    </Section>
  );
}

function WatermarkConfiguratorImpl(props: WatermarkConfiguratorProps) {
  const { config, onConfigChange } = props;
  const photo: PhotoMeta = { dateTime: props.baseImageExif, altitude: props.baseImageAltitude, latitude: props.baseImageLatitude, longitude: props.baseImageLongitude };
  usePhotoFill(config, photo, onConfigChange);

  // A card line switched off elsewhere is switched back on: the panel has no control to do that.
  const card = config.infoCard;
  useEffect(() => {
    if (card?.lines?.some((l) => !l.enabled)) onConfigChange({ infoCard: { ...card, lines: card.lines.map((l) => (l.enabled ? l : { ...l, enabled: true })) } });
  }, [card, onConfigChange]);

  return (
    <div className="watermark-configurator">
      <div className="cfg-scroll">
        <TypeSection config={config} onChange={onConfigChange} photo={photo} layerId={props.layerScopeId} />
        {config.type === 'text' && <TextSection config={config} onChange={onConfigChange} />}
        {config.type === 'image' && <ImageSection config={config} onChange={onConfigChange} photoWidth={props.baseImageSize?.width} />}
        {config.type === 'infoCard' && <InfoCardSection config={config} onChange={onConfigChange} layerId={props.layerScopeId} photo={photo} />}
        <PositionSection config={config} onChange={onConfigChange} />
      </div>
      <div className="cfg-export">
        <ExportSettingsPanel
          value={props.exportSettings}
          onChange={props.onExportSettingsChange}
          defaultSuffix="_水印"
          originalFormat={props.originalFormat}
          onPickFolder={props.onPickFolder}
        />
      </div>
    </div>
  );
}

export const WatermarkConfigurator = memo(WatermarkConfiguratorImpl);
