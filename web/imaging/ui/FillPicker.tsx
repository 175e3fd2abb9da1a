// The fill chooser: a trigger showing the fill and a pop-over with the kinds,
// a custom colour panel, recent colours, the gradient editor and a picture upload.
import { useCallback, useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { HexColorInput, HexColorPicker } from 'react-colorful';
import {
  gradientPresetList,
  gradientToCss,
  recentColorsRecord,
  rememberRecentColor,
  saveUserGradient,
  userGradientsRecord,
  type FillValue,
  type GradientValue,
} from '../fills';
import { GradientEditor } from './GradientEditor';
import { placeBelowOrAbove, usePressOutside } from './popover';

export type FillKind = FillValue['type'];

export interface FillPickerProps {
  value: FillValue;
  onChange: (value: FillValue) => void;
  allowTypes?: readonly FillKind[];
  triggerClassName?: string;
  disabled?: boolean;
  /** Told of an uploaded picture's file with its new address, before `onChange` (a page that draws it elsewhere needs the file). */
  onImageFile?: (file: File, url: string) => void;
}

const ALL_KINDS: readonly FillKind[] = ['none', 'solid', 'gradient', 'image'];
const FALLBACK_SOLID = '#1a73e8';

export function fillCss(value: FillValue): string {
  switch (value.type) {
    case 'solid':
      return value.color;
    case 'gradient':
      return gradientToCss(value.gradType, value.angle, value.stops);
    case 'image':
      return value.url ? `center / cover no-repeat url("${value.url}")` : '#f1f3f5';
    default:
      return 'repeating-conic-gradient(#d0d4d9 0 25%, #fff 0 50%) 0 0 / 10px 10px';
  }
}

export function FillPicker({ value, onChange, allowTypes = ALL_KINDS, triggerClassName, disabled, onImageFile }: FillPickerProps) {
  const [open, setOpen] = useState(false);
  const [customOpen, setCustomOpen] = useState(false);
  const [recent, setRecent] = useState<string[]>(() => recentColorsRecord.load());
  const [saved, setSaved] = useState<GradientValue[]>(() => userGradientsRecord.load());
  const lastSolid = useRef<string | null>(null);
  const lastGradient = useRef<GradientValue | null>(null);
  const pendingCustom = useRef<string | null>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const fileRef = useRef<HTMLInputElement>(null);

  if (value.type === 'solid') lastSolid.current = value.color;
  if (value.type === 'gradient') lastGradient.current = { gradType: value.gradType, angle: value.angle, stops: value.stops };

  const remember = useCallback((color: string) => setRecent((list) => rememberRecentColor(list, color)), []);
  const flushCustom = useCallback(() => {
    if (pendingCustom.current) remember(pendingCustom.current);
    pendingCustom.current = null;
  }, [remember]);
  const close = useCallback(() => {
    flushCustom();
    setCustomOpen(false);
    setOpen(false);
  }, [flushCustom]);
  usePressOutside(open, [popRef, triggerRef], close, ['pointerdown']);
  useEffect(() => () => flushCustom(), [flushCustom]);

  const gradientList = gradientPresetList(saved);
  const solidShown = lastSolid.current ?? recent[0] ?? FALLBACK_SOLID;
  const gradientShown = lastGradient.current ?? gradientList[0];

  const chooseKind = (kind: FillKind) => {
    if (kind === value.type) return;
    if (kind === 'none') onChange({ type: 'none' });
    else if (kind === 'solid') {
      onChange({ type: 'solid', color: solidShown });
      remember(solidShown);
    } else if (kind === 'gradient') onChange({ type: 'gradient', ...gradientShown });
    else onChange(value.type === 'image' ? value : { type: 'image', url: '', name: '' });
  };

  const pos = open && triggerRef.current ? placeBelowOrAbove(triggerRef.current.getBoundingClientRect(), popRef.current?.offsetHeight ?? 320, window.innerWidth, window.innerHeight, 258) : null;
  const offersSolid = allowTypes.includes('solid') || allowTypes.includes('none');
  const kindTiles: Array<[FillKind, string, string]> = [
    ['none', '无色（透明）', fillCss({ type: 'none' })],
    ['solid', '纯色', solidShown],
    ['gradient', '渐变', gradientToCss(gradientShown.gradType, gradientShown.angle, gradientShown.stops)],
    ['image', '图片', value.type === 'image' ? fillCss(value) : '#f1f3f5'],
  ];

  return (
    <>
      <button
        ref={triggerRef}
        type="button"
        className={`fill-trigger ${triggerClassName ?? ''}`}
        title="选择填充"
        disabled={disabled}
        style={{ background: fillCss(value) }}
        onClick={() => (open ? close() : setOpen(true))}
      />
      {open &&
        createPortal(
          <div ref={popRef} className="wm-popover fill-popover" style={{ position: 'fixed', left: pos?.left ?? 8, top: pos?.top ?? 8 }}>
            <div className="fill-kinds">
              {kindTiles
                .filter(([k]) => allowTypes.includes(k))
                .map(([k, label, bg]) => (
                  <button key={k} type="button" className={`fill-kind${value.type === k ? ' active' : ''}`} title={label} onClick={() => chooseKind(k)}>
                    <span className="fill-kind-swatch" style={{ background: bg }} />
                    <span>{label}</span>
                  </button>
                ))}
            </div>
            {offersSolid && (
              <button
                type="button"
                className="fill-more"
                title={customOpen ? '收起自定义颜色' : undefined}
                onClick={() => {
                  if (customOpen) {
                    flushCustom();
                    setCustomOpen(false);
                    return;
                  }
                  if (value.type !== 'solid') onChange({ type: 'solid', color: solidShown });
                  setCustomOpen(true);
                }}
              >
                更多颜色（自定义取色面板）
              </button>
            )}
            {customOpen && (
              <div className="fill-custom">
                <HexColorPicker
                  color={solidShown}
                  onChange={(c) => {
                    pendingCustom.current = c;
                    onChange({ type: 'solid', color: c });
                  }}
                />
                <div className="fill-custom-row">
                  <span className="fill-dot" style={{ background: solidShown }} />
                  <HexColorInput
                    className="hex-input"
                    prefixed
                    color={solidShown}
                    onChange={(c) => {
                      pendingCustom.current = c;
                      onChange({ type: 'solid', color: c });
                    }}
                  />
                </div>
              </div>
            )}
            {(value.type === 'none' || value.type === 'solid') && offersSolid && (
              <div className="fill-recent">
                <div className="fill-section-title">最近使用的颜色</div>
                {recent.length === 0 ? (
                  <span className="fill-empty">暂无</span>
                ) : (
                  <div className="fill-dots">
                    {recent.map((c) => (
                      <button
                        key={c}
                        type="button"
                        className="fill-dot"
                        title={c}
                        style={{ background: c }}
                        onClick={() => {
                          onChange({ type: 'solid', color: c });
                          remember(c);
                        }}
                      />
                    ))}
                  </div>
                )}
              </div>
            )}
            {value.type === 'gradient' && (
              <GradientEditor
                gradType={value.gradType}
                angle={value.angle}
                stops={value.stops}
                presets={gradientList}
                onChange={(g) => onChange({ type: 'gradient', ...g })}
                onSavePreset={() => setSaved((list) => saveUserGradient(list, { gradType: value.gradType, angle: value.angle, stops: value.stops }))}
              />
            )}
            {value.type === 'image' && (
              <div className="fill-image">
                <input
                  ref={fileRef}
                  type="file"
                  accept="image/*"
                  hidden
                  onChange={(e) => {
                    const file = e.target.files?.[0];
                    e.target.value = '';
                    if (!file || !file.type.startsWith('image/')) return;
                    const url = URL.createObjectURL(file);
                    onImageFile?.(file, url);
                    onChange({ type: 'image', url, name: file.name, opacity: value.opacity });
                  }}
                />
                {value.url ? (
                  <>
                    <div className="fill-image-row">
                      <img className="fill-thumb" src={value.url} alt="" />
                      <span className="fill-image-name">{value.name || '已上传图片'}</span>
                      <button type="button" onClick={() => fileRef.current?.click()}>
                        重新上传
                      </button>
                    </div>
                    <label className="fill-image-row">
                      透明度
                      <input
                        type="range"
                        min={0}
                        max={100}
                        title="底色图片不透明度"
                        value={value.opacity ?? 100}
                        onChange={(e) => onChange({ ...value, opacity: Number(e.target.value) })}
                      />
                      <input
                        type="number"
                        min={0}
                        max={100}
                        value={value.opacity ?? 100}
                        onChange={(e) => {
                          const n = Number(e.target.value);
                          if (Number.isFinite(n)) onChange({ ...value, opacity: Math.min(100, Math.max(0, n)) });
                        }}
                      />
                      %
                    </label>
                  </>
                ) : (
                  <button type="button" className="fill-upload" title="点击上传图片作为填充" onClick={() => fileRef.current?.click()}>
                    <strong>点击上传图片</strong>
                    <span>图片将作为填充使用</span>
                  </button>
                )}
              </div>
            )}
          </div>,
          document.body,
        )}
    </>
  );
}
