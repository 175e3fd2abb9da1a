// The export dialog: margin, background and width on the left with the
// shared export settings, a 320 × 320 preview on the right.
import { useEffect, useMemo, useRef, useState } from 'react';
import { ExportSettingsPanel, type ExportSettings } from '../../library';
import { FillPicker } from '../../watermark/ui/index';
import { clampMargin, MARGIN_MAX, type FreeCanvasExportExtra } from '../exportExtra';
import { boardBounds, boardPlan, type BoardView } from '../export/exportFlow';
import { CAPPED_NOTE, maxOutputWidth, readWidthField } from '../export/plan';
import { renderFreeCanvas, type PictureLookup } from '../render/renderFreeCanvas';
import type { PictureCache } from '../render/pictureCache';

const PREVIEW = 320;

export interface FreeCanvasExportDialogProps {
  board: Omit<BoardView, 'extra'>;
  pictures: PictureLookup & Pick<PictureCache, 'addLoadListener'>;
  settings: ExportSettings;
  onSettingsChange: (patch: Partial<ExportSettings>) => void;
  extra: FreeCanvasExportExtra;
  onExtraChange: (next: FreeCanvasExportExtra) => void;
  onPickFolder: () => void;
  onCancel: () => void;
  onConfirm: (width: number | null) => void;
  /** An export is running: "导出" waits. */
  busy: boolean;
  /** The last export's failure ("导出失败：…") or a hint. */
  message: string | null;
}

export function FreeCanvasExportDialog(props: FreeCanvasExportDialogProps) {
  const { board, pictures, settings, extra, onExtraChange, busy, message } = props;
  const [width, setWidth] = useState<number | null>(null);
  const [widthText, setWidthText] = useState('');
  const [marginText, setMarginText] = useState(String(extra.marginPercent));
  const lastSolid = useRef(extra.bg.kind === 'solid' ? extra.bg.color : '#ffffff');
  if (extra.bg.kind === 'solid') lastSolid.current = extra.bg.color;
  const view: BoardView = useMemo(() => ({ ...board, extra }), [board, extra]);
  const bounds = useMemo(() => boardBounds(view), [view]);
  const plan = useMemo(() => boardPlan(view, width, settings.format), [view, width, settings.format]);
  const natural = useMemo(() => boardPlan(view, null, settings.format), [view, settings.format]);
  const maxWidth = useMemo(() => maxOutputWidth(bounds, extra.marginPercent, settings.format), [bounds, extra.marginPercent, settings.format]);

  // A width typed for PNG can be past the JPEG limit: it follows the format.
  useEffect(() => {
    if (width !== null && width > maxWidth) setWidth(maxWidth);
  }, [width, maxWidth]);
  useEffect(() => setMarginText(String(extra.marginPercent)), [extra.marginPercent]);
  // JPG has no transparency: a transparent board is not written as one.
  const { onSettingsChange } = props;
  useEffect(() => {
    if (extra.bg.kind === 'transparent' && settings.format === 'jpg') onSettingsChange({ format: 'png' });
  }, [extra.bg.kind, settings.format, onSettingsChange]);

  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [loads, setLoads] = useState(0);
  useEffect(() => pictures.addLoadListener(() => setLoads((n) => n + 1)), [pictures]);
  useEffect(() => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext('2d');
    if (!canvas || !ctx) return;
    const g = plan.geometry;
    const t = Math.min(1, PREVIEW / plan.width, PREVIEW / plan.height);
    canvas.width = Math.max(1, Math.round(plan.width * t));
    canvas.height = Math.max(1, Math.round(plan.height * t));
    renderFreeCanvas(ctx, board.doc, {
      scale: t * g.scale,
      ox: g.x,
      oy: g.y,
      vpW: canvas.width,
      vpH: canvas.height,
      imgCache: pictures,
      text: board.text,
      uiDiv: 1,
      labelFollowCurve: board.labelFollowCurve,
      smartConnect: board.smartConnect,
      bg: extra.bg,
    });
  }, [plan, board, pictures, extra.bg, loads]);

  const applyWidth = () => {
    const next = readWidthField(widthText, maxWidth);
    setWidth(next);
    setWidthText(next === null ? '' : String(next));
  };
  const setMargin = (v: number) => onExtraChange({ ...extra, marginPercent: clampMargin(v) });
  const images = board.doc.elements.filter((e) => e.kind === 'image').length;
  const transparent = extra.bg.kind === 'transparent';

  return (
    <div
      className="freecanvas-export-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) props.onCancel();
      }}
    >
      <div className="freecanvas-export-dialog" role="dialog" aria-modal="true" aria-label="导出画布">
        <div className="freecanvas-export-head">
          <span>导出画布</span>
          <button type="button" className="freecanvas-export-close" title="关闭" onClick={props.onCancel}>
            ×
          </button>
        </div>
        <div className="freecanvas-export-body">
          <div className="freecanvas-export-left">
            <label className="freecanvas-export-row" title="内容四周留白，占内容宽/高的百分比（单边）">
              <span>边距</span>
              <input
                type="range"
                min={0}
                max={MARGIN_MAX}
                step={0.5}
                value={extra.marginPercent}
                onChange={(e) => setMargin(Number.isFinite(e.target.valueAsNumber) ? e.target.valueAsNumber : 0)}
              />
              <input
                type="number"
                className="freecanvas-export-margin"
                min={0}
                max={MARGIN_MAX}
                step={0.5}
                value={marginText}
                onChange={(e) => {
                  setMarginText(e.target.value);
                  const n = Number(e.target.value);
                  if (e.target.value.trim() !== '' && Number.isFinite(n)) onExtraChange({ ...extra, marginPercent: n });
                }}
                onBlur={() => {
                  setMargin(extra.marginPercent);
                  setMarginText(String(clampMargin(extra.marginPercent)));
                }}
              />
              <span>%</span>
            </label>
            <div className="freecanvas-export-row" title="画布底色；透明 = 导出 PNG 时是真透明（无底色）">
              <span>画布底色</span>
              <button type="button" className={transparent ? 'active' : ''} onClick={() => onExtraChange({ ...extra, bg: { kind: 'transparent' } })}>
                透明
              </button>
              <button type="button" className={transparent ? '' : 'active'} onClick={() => onExtraChange({ ...extra, bg: { kind: 'solid', color: lastSolid.current } })}>
                纯色
              </button>
              {extra.bg.kind === 'solid' ? (
                <FillPicker
                  value={{ type: 'solid', color: extra.bg.color }}
                  allowTypes={['solid']}
                  onChange={(v) => {
                    if (v.type === 'solid') onExtraChange({ ...extra, bg: { kind: 'solid', color: v.color } });
                  }}
                />
              ) : null}
            </div>
            <label className="freecanvas-export-row" title="留空 = 按内容原始像素；填了则按此宽度等比缩放">
              <span>宽度（px）</span>
              <input
                type="number"
                className="freecanvas-export-width"
                min={16}
                max={maxWidth}
                placeholder={String(natural.width)}
                value={widthText}
                onChange={(e) => setWidthText(e.target.value)}
                onBlur={applyWidth}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') applyWidth();
                }}
              />
              {width !== null ? (
                <button
                  type="button"
                  title="恢复自动尺寸"
                  onClick={() => {
                    setWidth(null);
                    setWidthText('');
                  }}
                >
                  自动
                </button>
              ) : null}
            </label>
            <ExportSettingsPanel
              mode="inline"
              title="导出设置"
              value={settings}
              onChange={props.onSettingsChange}
              defaultSuffix="_画布"
              noOverwrite
              hasTransparentBg={transparent}
              onPickFolder={props.onPickFolder}
            />
          </div>
          <div className="freecanvas-export-right">
            <div className="freecanvas-export-size">
              预览（{plan.width} × {plan.height} px）{plan.capped ? <span className="freecanvas-export-capped">{CAPPED_NOTE}</span> : null}
            </div>
            <div className="freecanvas-export-preview">
              <canvas ref={canvasRef} />
            </div>
            <div className="freecanvas-export-hint">
              {images} 张图片 · {board.doc.connectors.length} 条连线 · 边距 {extra.marginPercent}%（单边）
            </div>
            {busy ? <div className="freecanvas-export-status">正在导出…</div> : null}
            {message ? <div className="freecanvas-export-message">{message}</div> : null}
          </div>
        </div>
        <div className="freecanvas-export-foot">
          <button type="button" onClick={props.onCancel}>
            取消
          </button>
          <button type="button" className="primary" disabled={busy} onClick={() => props.onConfirm(width)}>
            导出
          </button>
        </div>
      </div>
    </div>
  );
}
