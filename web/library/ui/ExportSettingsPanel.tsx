import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { confirmDialog, isNativeShell } from '../../common';
import {
  CUSTOM_SUFFIX_MAX,
  EXPORT_FORMATS,
  RENAME_BASE_MAX,
  formatOptionLabel,
  isExportFormat,
  type ExportFormat,
  type ExportSettings,
  type NamingMode,
} from '../exportSettings';
import { imageFormatOf, pathBaseName, shortenPath } from '../paths';
import './library.css';

export const OVERWRITE_CONFIRM_TEXT = '覆盖原图将直接替换原文件，且无法恢复。确定要继续吗？';

export interface ExportSettingsPanelProps {
  value: ExportSettings;
  onChange: (patch: Partial<ExportSettings>) => void;
  defaultSuffix: string;
  /** Format of the source image, used when overwriting ("jpg", "jpeg", "png", "heic" ...). */
  originalFormat?: string | null;
  onPickFolder?: () => void;
  noOverwrite?: boolean;
  title?: string;
  hasTransparentBg?: boolean;
  forceFormat?: ExportFormat;
  mode?: 'popover' | 'inline';
  formats?: readonly ExportFormat[];
  extraContent?: ReactNode;
  extraSummary?: ReactNode;
}

export const POPOVER_GAP = 8;
export const POPOVER_MARGIN = 8;
export const POPOVER_WIDTH = 300;

export interface Rect {
  top: number;
  bottom: number;
  left: number;
}

/**
 * Where the popover goes: above the button when it fits 8 px inside the
 * window, else below it (kept 8 px above the window's bottom); its left edge
 * at the button's, kept between 8 px and the window width − 308 px.
 */
export function placeExportPopover(button: Rect, popoverHeight: number, windowWidth: number, windowHeight: number) {
  const above = button.top - POPOVER_GAP - popoverHeight;
  const top =
    above >= POPOVER_MARGIN
      ? above
      : Math.min(button.bottom + POPOVER_GAP, windowHeight - POPOVER_MARGIN - popoverHeight);
  const left = Math.max(POPOVER_MARGIN, Math.min(button.left, windowWidth - POPOVER_WIDTH - POPOVER_MARGIN));
  return { top, left };
}

function lockedFormatOf(forceFormat: ExportFormat | undefined, naming: NamingMode, originalFormat: string | null | undefined) {
  if (forceFormat) return forceFormat;
  if (naming !== 'overwrite') return null;
  const f = imageFormatOf(originalFormat);
  return isExportFormat(f) ? f : 'png';
}

interface Chip {
  text: string;
  title?: string;
  warn?: boolean;
}

export function ExportSettingsPanel(props: ExportSettingsPanelProps) {
  const {
    value,
    onChange,
    defaultSuffix,
    originalFormat,
    onPickFolder,
    noOverwrite = false,
    title = '导出设置',
    hasTransparentBg = false,
    forceFormat,
    mode = 'popover',
    formats,
    extraContent,
    extraSummary,
  } = props;

  const native = isNativeShell();
  const overwriteAvailable = native && !noOverwrite;
  const offered = EXPORT_FORMATS.filter((f) => !formats || formats.includes(f));
  const locked = lockedFormatOf(forceFormat, value.naming, originalFormat);
  const effective = locked ?? value.format;
  const showQuality = effective !== 'png' && !forceFormat;
  const isOverwrite = value.naming === 'overwrite';

  // Settings that this panel cannot offer are corrected at once rather than
  // shown as a choice that does nothing.
  useEffect(() => {
    if (!overwriteAvailable && value.naming === 'overwrite') onChange({ naming: 'default' });
  }, [overwriteAvailable, value.naming, onChange]);
  const firstOffered = offered[0];
  const formatOffered = offered.includes(value.format);
  useEffect(() => {
    if (!formatOffered && firstOffered) onChange({ format: firstOffered });
  }, [formatOffered, firstOffered, onChange]);

  const changeNaming = useCallback(
    async (next: NamingMode) => {
      if (next === 'overwrite' && value.naming !== 'overwrite') {
        const ok = await confirmDialog(OVERWRITE_CONFIRM_TEXT, { title: '覆盖原图确认', kind: 'warning' });
        if (!ok) return;
      }
      onChange({ naming: next });
    },
    [value.naming, onChange],
  );

  const formatTitle = forceFormat
    ? 'EXIF 编辑输出固定为 JPEG（非 JPEG 图片先转码再注入 EXIF）'
    : locked
      ? `覆盖原图时格式锁定为原图格式（${locked.toUpperCase()}）`
      : 'PNG 无损；JPG/WEBP 体积小、有压缩';
  const selectFormats = locked && !offered.includes(locked) ? [...offered, locked] : offered;

  const rows = (
    <div className="export-settings-rows">
      <label className="export-row">
        <span className="export-row-label">输出格式</span>
        <select
          className="export-format-select"
          value={effective}
          disabled={locked !== null}
          title={formatTitle}
          onChange={(e) => {
            if (isExportFormat(e.target.value)) onChange({ format: e.target.value });
          }}
        >
          {selectFormats.map((f) => {
            const noAlpha = hasTransparentBg && f === 'jpg';
            return (
              <option key={f} value={f} disabled={noAlpha}>
                {formatOptionLabel(f, !!forceFormat) + (noAlpha ? '（不支持透明）' : '')}
              </option>
            );
          })}
        </select>
      </label>
      {hasTransparentBg ? (
        <div className="export-row-hint">JPG 不支持透明，选它背景会变成黑块；PNG / WEBP 可正常保留透明。</div>
      ) : null}
      {showQuality ? (
        <label className="export-row">
          <span className="export-row-label">质量</span>
          <input
            type="range"
            min={1}
            max={100}
            step={1}
            value={value.quality}
            onChange={(e) => {
              const n = Number.parseInt(e.target.value, 10);
              onChange({ quality: Math.max(1, Math.min(100, Number.isFinite(n) ? n : 1)) });
            }}
          />
          <span className="export-quality-value">{value.quality}%</span>
        </label>
      ) : null}
      <label className="export-row">
        <span className="export-row-label">命名方式</span>
        <select
          className="export-naming-select"
          value={value.naming}
          onChange={(e) => void changeNaming(e.target.value as NamingMode)}
        >
          <option value="default">加默认后缀（{defaultSuffix}）</option>
          <option value="custom">自定义后缀</option>
          <option value="rename">重命名</option>
          {overwriteAvailable ? <option value="overwrite">覆盖原图</option> : null}
        </select>
      </label>
      {value.naming === 'custom' ? (
        <label className="export-row">
          <span className="export-row-label">后缀</span>
          <input
            type="text"
            className="export-text-input"
            maxLength={CUSTOM_SUFFIX_MAX}
            placeholder="如 _v1"
            value={value.customSuffix}
            onChange={(e) => onChange({ customSuffix: e.target.value.slice(0, CUSTOM_SUFFIX_MAX) })}
          />
        </label>
      ) : null}
      {value.naming === 'rename' ? (
        <label className="export-row">
          <span className="export-row-label">新文件名</span>
          <input
            type="text"
            className="export-text-input"
            maxLength={RENAME_BASE_MAX}
            placeholder="如 456（批量自动加 _01、_02…）"
            value={value.renameBase}
            onChange={(e) => onChange({ renameBase: e.target.value.slice(0, RENAME_BASE_MAX) })}
          />
        </label>
      ) : null}
      {native && !isOverwrite ? (
        <div className="export-row">
          <span className="export-row-label">导出位置</span>
          <button
            type="button"
            className="export-folder-button"
            title={value.outputFolder || '未选择；导出时将先询问一次'}
            onClick={() => onPickFolder?.()}
          >
            {value.outputFolder ? shortenPath(value.outputFolder) : '选择导出位置'}
          </button>
        </div>
      ) : null}
      {!native ? (
        <div className="export-row-hint">网页版导出后会存进浏览器的下载目录，不支持指定文件夹或覆盖原图。</div>
      ) : null}
      {isOverwrite ? (
        <div className="export-row-warning">
          {originalFormat && !isExportFormat(imageFormatOf(originalFormat))
            ? `原图格式（${originalFormat}）无法直接替换，将在原图所在文件夹另存为 PNG，原文件保留。`
            : '输出文件沿用原图名，写回原图所在文件夹，直接替换原文件——原文件无法恢复。'}
        </div>
      ) : null}
      {extraContent}
    </div>
  );

  if (mode === 'inline') {
    return (
      <div className="export-settings-panel export-settings-inline">
        <div className="export-settings-title">{title}</div>
        {rows}
      </div>
    );
  }

  const chips: Chip[] = [{ text: effective.toUpperCase() }];
  if (showQuality) chips.push({ text: `${value.quality}%` });
  if (isOverwrite) chips.push({ text: '覆盖原图', warn: true });
  else if (value.naming === 'custom') chips.push({ text: value.customSuffix || '空后缀' });
  else if (value.naming === 'rename') chips.push({ text: `重命名:${value.renameBase || '（空）'}` });
  else chips.push({ text: '默认后缀' });
  if (native && !isOverwrite) {
    chips.push(value.outputFolder ? { text: pathBaseName(value.outputFolder), title: value.outputFolder } : { text: '未选位置' });
  }

  return (
    <ExportPopover title={title} chips={chips} extraSummary={extraSummary}>
      {rows}
    </ExportPopover>
  );
}

function nodeText(node: ReactNode): string {
  return typeof node === 'string' || typeof node === 'number' ? String(node) : '';
}

function ExportPopover({
  title,
  chips,
  extraSummary,
  children,
}: {
  title: string;
  chips: Chip[];
  extraSummary?: ReactNode;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState<{ top: number; left: number } | null>(null);

  const place = useCallback(() => {
    const button = buttonRef.current;
    const pop = popRef.current;
    if (!button || !pop) return;
    const r = button.getBoundingClientRect();
    const next = placeExportPopover(r, pop.getBoundingClientRect().height, window.innerWidth, window.innerHeight);
    setPos((prev) => (prev && prev.top === next.top && prev.left === next.left ? prev : next));
  }, []);

  useLayoutEffect(() => {
    if (!open) {
      setPos(null);
      return;
    }
    place();
    // Rows come and go with the naming choice; the popover grows upwards from above the button.
    const pop = popRef.current;
    if (!pop || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => place());
    ro.observe(pop);
    return () => ro.disconnect();
  }, [open, place]);

  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node | null;
      if (t && (popRef.current?.contains(t) || buttonRef.current?.contains(t))) return;
      setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', place);
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', place);
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, place]);

  const summaryTexts = chips.map((c) => c.text);
  const extraText = nodeText(extraSummary);
  if (extraText) summaryTexts.push(extraText);

  return (
    <div className="export-settings-popover-host">
      <button
        ref={buttonRef}
        type="button"
        className={`export-settings-toggle${open ? ' open' : ''}`}
        title="导出设置"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <span className="export-settings-title">{title}</span>
        <span className="export-settings-chevron" aria-hidden="true">
          ▾
        </span>
      </button>
      <div className="export-settings-summary" title={summaryTexts.join(' · ')}>
        {chips.map((c, i) => (
          <span key={i} className="export-summary-item">
            {i > 0 ? <span className="export-summary-sep">·</span> : null}
            <span className={`export-summary-chip${c.warn ? ' warn' : ''}`} title={c.title}>
              {c.text}
            </span>
          </span>
        ))}
        {extraSummary ? (
          <span className="export-summary-item">
            <span className="export-summary-sep">·</span>
            <span className="export-summary-chip">{extraSummary}</span>
          </span>
        ) : null}
      </div>
      {open
        ? createPortal(
            <div
              ref={popRef}
              className="export-settings-popover"
              role="dialog"
              aria-label={title}
              style={{ position: 'fixed', width: POPOVER_WIDTH, top: pos?.top ?? 0, left: pos?.left ?? 0, visibility: pos ? 'visible' : 'hidden' }}
            >
              <div className="export-settings-title">{title}</div>
              {children}
            </div>,
            document.body,
          )
        : null}
    </div>
  );
}
