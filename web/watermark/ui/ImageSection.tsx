// Settings of an image layer: the picture(s), scale, opacity, rotation and shadow.
import { useEffect, useRef, useState } from 'react';
import { FillPicker } from '../../imaging/ui/FillPicker';
import { CommitField, Section, SliderRow } from './fields';
import { scaleFields, scaleFromField } from './fieldMaps';
import { LayerPresetButton } from './LayerPresetButton';
import { PresetHelp, RotationRow, type LayerSectionProps } from './TextSection';
import { useDebouncedCallback } from './useDebouncedCallback';
import { uploadFields, type ImageSlot } from './watermarkUpload';

/** The upload button's text; a name without its picture (a layer from a preset, which keeps no pictures) asks for the picture again. */
export function uploadButtonText(fileName: string | undefined, hasImage: boolean): string {
  if (!hasImage) return fileName ? `重新选择图片（${fileName}）` : '上传水印图';
  return fileName || '重新上传';
}

function UploadButton({ label, fileName, hasImage, onFile }: { label: string; fileName?: string; hasImage: boolean; onFile: (file: File) => void }) {
  const ref = useRef<HTMLInputElement>(null);
  const missing = !hasImage && !!fileName;
  return (
    <div className="cfg-upload">
      <span className="cfg-label">{label}</span>
      <button
        type="button"
        className={`wm-btn upload-btn${missing ? ' upload-missing' : ''}`}
        title={missing ? '预设不保存图片文件：请重新选择这张图片，否则这一层不显示' : undefined}
        onClick={() => ref.current?.click()}
      >
        {uploadButtonText(fileName, hasImage)}
      </button>
      <input
        ref={ref}
        type="file"
        accept="image/*"
        hidden
        data-slot={label}
        onChange={(e) => {
          const f = e.target.files?.[0];
          e.target.value = '';
          if (f) onFile(f);
        }}
      />
    </div>
  );
}

export function ImageSection({ config, onChange, photoWidth }: LayerSectionProps & { photoWidth?: number }) {
  const upload = (slot: ImageSlot) => (file: File) => {
    uploadFields(file, slot, config, photoWidth).then(onChange, (err: unknown) => console.warn('水印图片处理失败:', err));
  };
  const scalePercent = Math.round(100 * (config.scale ?? 1));
  const [shadow, setShadow] = useState({ color: config.shadowColor ?? '#000000', blur: config.shadowBlur ?? 4, opacity: config.shadowOpacity ?? 1 });
  useEffect(() => setShadow({ color: config.shadowColor ?? '#000000', blur: config.shadowBlur ?? 4, opacity: config.shadowOpacity ?? 1 }), [config.shadowColor, config.shadowBlur, config.shadowOpacity]);
  const sendShadow = useDebouncedCallback((partial: { shadowColor?: string; shadowBlur?: number; shadowOpacity?: number }) => onChange(partial), 100);
  const setShadowField = (next: Partial<typeof shadow>) => {
    const merged = { ...shadow, ...next };
    setShadow(merged);
    sendShadow({ shadowColor: merged.color, shadowBlur: merged.blur, shadowOpacity: merged.opacity });
  };

  return (
    <Section
      title="图片水印设置"
      extra={
        <span className="cfg-section-tools">
          <PresetHelp />
          <LayerPresetButton config={config} onApply={onChange} />
        </span>
      }
    >
      {config.dualColorDetection ? (
        <>
          <UploadButton label="浅色水印" fileName={config.whiteWatermarkFileName} hasImage={!!config.whiteWatermarkImage} onFile={upload('white')} />
          <UploadButton label="深色水印" fileName={config.blackWatermarkFileName} hasImage={!!config.blackWatermarkImage} onFile={upload('black')} />
        </>
      ) : (
        <UploadButton label="水印图片" fileName={config.whiteWatermarkFileName} hasImage={!!config.whiteWatermarkImage} onFile={upload('white')} />
      )}
      <SliderRow
        label="缩放比例"
        min={1}
        max={100}
        step={1}
        value={scalePercent}
        onChange={(v) => onChange(scaleFields(v / 100, config))}
        field={
          <CommitField
            className="field-num"
            value={String(scalePercent)}
            placeholder="100"
            suffix="%"
            onCommit={(t) => {
              const f = scaleFromField(t, config);
              if (f) onChange(f);
            }}
          />
        }
        hint={<span className="cfg-original-size">{`原始尺寸: ${config.originalWidth ?? 150} × ${config.originalHeight ?? 150}px`}</span>}
      />
      <SliderRow
        label="透明度"
        min={0}
        max={100}
        step={1}
        value={Math.round(100 * (config.opacity ?? 0.5))}
        onChange={(v) => onChange({ opacity: v / 100 })}
        field={
          <CommitField
            className="field-num"
            value={String(Math.round(100 * (config.opacity ?? 0.5)))}
            placeholder="50"
            suffix="%"
            onCommit={(t) => {
              const n = Number(t.replace(/%$/, ''));
              if (t.trim() !== '' && Number.isFinite(n)) onChange({ opacity: Math.min(100, Math.max(0, n)) / 100 });
            }}
          />
        }
      />
      <RotationRow value={config.rotation ?? 0} onChange={(rotation) => onChange({ rotation })} />
      <label className="cfg-check" title="为图片水印添加阴影效果">
        <input type="checkbox" checked={!!config.shadow} onChange={(e) => onChange({ shadow: e.target.checked })} />
        图片阴影设置
      </label>
      {config.shadow && (
        <div className="cfg-shadow">
          <div className="cfg-row">
            <span className="cfg-label">阴影颜色</span>
            <FillPicker value={{ type: 'solid', color: shadow.color }} allowTypes={['solid']} onChange={(f) => f.type === 'solid' && setShadowField({ color: f.color })} />
          </div>
          <SliderRow
            label="模糊程度"
            min={0}
            max={20}
            step={1}
            title="阴影模糊程度"
            value={shadow.blur}
            onChange={(blur) => setShadowField({ blur })}
            field={
              <CommitField className="field-2" maxLength={2} value={String(shadow.blur)} placeholder="4" suffix="px" onCommit={(t) => {
                const n = parseInt(t, 10);
                if (Number.isFinite(n)) setShadowField({ blur: Math.min(20, Math.max(0, n)) });
              }} />
            }
          />
          <SliderRow
            label="透明度"
            min={0}
            max={100}
            step={1}
            title="阴影透明度"
            value={Math.round(shadow.opacity * 100)}
            onChange={(v) => setShadowField({ opacity: v / 100 })}
            field={
              <CommitField className="field-3" maxLength={3} value={String(Math.round(shadow.opacity * 100))} suffix="%" onCommit={(t) => {
                const n = parseInt(t, 10);
                if (Number.isFinite(n)) setShadowField({ opacity: Math.min(100, Math.max(0, n)) / 100 });
              }} />
            }
          />
        </div>
      )}
    </Section>
  );
}
