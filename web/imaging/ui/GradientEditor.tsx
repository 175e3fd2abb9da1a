// Editing a gradient: its type, presets, the stop strip with draggable
// handles, the selected stop's colour and position, and the angle knob.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { createPortal } from 'react-dom';
import { HexColorInput, HexColorPicker } from 'react-colorful';
import { GRADIENT_TYPES, gradientToCss, gradientTypeLabels, interpolateStopColor, type GradientStop, type GradientType, type GradientValue } from '../fills';
import { placeBelowOrAbove, usePressOutside } from './popover';
import { addStopAt, clampStopPos, knobAngle, removeStop } from './gradientMath';

export interface GradientEditorProps {
  gradType: GradientType;
  angle: number;
  stops: GradientStop[];
  presets: readonly GradientValue[];
  onChange: (value: GradientValue) => void;
  onSavePreset: () => void;
}

const SAVED_MS = 1000;

export function GradientEditor({ gradType, angle, stops, presets, onChange, onSavePreset }: GradientEditorProps) {
  const [selected, setSelected] = useState(0);
  const [colorOpen, setColorOpen] = useState(false);
  const [saved, setSaved] = useState(false);
  const [ctrl, setCtrl] = useState(false);
  const [alt, setAlt] = useState(false);
  const stripRef = useRef<HTMLDivElement>(null);
  const swatchRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const latest = useRef({ gradType, angle, stops });
  latest.current = { gradType, angle, stops };
  const index = Math.min(selected, stops.length - 1);
  const stop = stops[index];

  useEffect(() => {
    const keys = (e: KeyboardEvent) => {
      setCtrl(e.ctrlKey || e.metaKey);
      setAlt(e.altKey);
    };
    window.addEventListener('keydown', keys);
    window.addEventListener('keyup', keys);
    return () => {
      window.removeEventListener('keydown', keys);
      window.removeEventListener('keyup', keys);
    };
  }, []);

  useEffect(() => {
    if (!saved) return undefined;
    const t = setTimeout(() => setSaved(false), SAVED_MS);
    return () => clearTimeout(t);
  }, [saved]);

  usePressOutside(colorOpen, [popRef, swatchRef], () => setColorOpen(false));

  const emit = (next: Partial<GradientValue>) => onChange({ ...latest.current, ...next });
  const stripPercent = (clientX: number): number => {
    const r = stripRef.current?.getBoundingClientRect();
    if (!r || r.width === 0) return 0;
    return Math.round(Math.min(100, Math.max(0, ((clientX - r.left) / r.width) * 100)));
  };

  const onStripDown = (e: ReactPointerEvent) => {
    if (!(e.ctrlKey || e.metaKey) || e.target !== e.currentTarget) return;
    const pos = stripPercent(e.clientX);
    const { stops: next, index: at } = addStopAt(latest.current.stops, pos, interpolateStopColor(latest.current.stops, pos));
    setSelected(at);
    emit({ stops: next });
  };

  const onHandleDown = (e: ReactPointerEvent, i: number) => {
    e.stopPropagation();
    if (e.altKey) {
      const next = removeStop(latest.current.stops, i);
      if (next) {
        setSelected(Math.min(i, next.length - 1));
        emit({ stops: next });
      }
      return;
    }
    setSelected(i);
    const el = e.currentTarget as HTMLElement;
    el.setPointerCapture?.(e.pointerId);
    const move = (ev: PointerEvent) => {
      const cur = latest.current.stops;
      const pos = clampStopPos(cur, i, stripPercent(ev.clientX));
      emit({ stops: cur.map((s, k) => (k === i ? { ...s, pos } : s)) });
    };
    const up = () => {
      el.removeEventListener('pointermove', move);
      el.removeEventListener('pointerup', up);
      el.removeEventListener('pointercancel', up);
    };
    el.addEventListener('pointermove', move);
    el.addEventListener('pointerup', up);
    el.addEventListener('pointercancel', up);
  };

  const onKnobDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    const el = e.currentTarget;
    el.setPointerCapture?.(e.pointerId);
    const turn = (ev: { clientX: number; clientY: number }) => {
      const r = el.getBoundingClientRect();
      emit({ angle: knobAngle(r.left + r.width / 2, r.top + r.height / 2, ev.clientX, ev.clientY) });
    };
    turn(e);
    const up = () => {
      el.removeEventListener('pointermove', turn);
      el.removeEventListener('pointerup', up);
    };
    el.addEventListener('pointermove', turn);
    el.addEventListener('pointerup', up);
  };

  const setStopColor = (color: string) => emit({ stops: latest.current.stops.map((s, k) => (k === index ? { ...s, color } : s)) });
  const popPos = colorOpen && swatchRef.current ? placeBelowOrAbove(swatchRef.current.getBoundingClientRect(), 260, window.innerWidth, window.innerHeight, 228) : null;
  const css = gradientToCss(gradType, angle, stops);

  return (
    <div className="gradient-editor">
      <div className="ge-row">
        <span className="ge-label">类型</span>
        <div className="ge-types">
          {GRADIENT_TYPES.map((t) => (
            <button key={t} type="button" className={`ge-type${t === gradType ? ' active' : ''}`} onClick={() => emit({ gradType: t })}>
              {gradientTypeLabels[t]}
            </button>
          ))}
        </div>
      </div>
      <div className="ge-label">预设渐变</div>
      <div className="ge-presets">
        {presets.map((p, i) => (
          <button
            key={i}
            type="button"
            className="ge-preset"
            title={`${p.angle}°`}
            style={{ background: gradientToCss(p.gradType, p.angle, p.stops) }}
            onClick={() => {
              setSelected(0);
              onChange({ gradType: p.gradType, angle: p.angle, stops: p.stops.map((s) => ({ ...s })) });
            }}
          />
        ))}
      </div>
      <div className="ge-hint">Ctrl+点加标 · 拖动调位 · Alt+点删标</div>
      <div ref={stripRef} className="ge-strip" style={{ background: css, cursor: ctrl ? 'copy' : undefined }} onPointerDown={onStripDown}>
        {stops.map((s, i) => (
          <div
            key={i}
            className={`ge-handle${i === index ? ' selected' : ''}`}
            style={{ left: `${s.pos}%`, background: s.color, cursor: alt ? 'not-allowed' : 'grab' }}
            title={`${s.pos}% ${s.color}（Alt+点击删除）`}
            onPointerDown={(e) => onHandleDown(e, i)}
          />
        ))}
      </div>
      {stop && (
        <div className="ge-row">
          <button ref={swatchRef} type="button" className="ge-swatch" style={{ background: stop.color }} title="选中色标颜色（点击取色）" onClick={() => setColorOpen((o) => !o)} />
          <label className="ge-pos">
            位置
            <input
              type="number"
              min={0}
              max={100}
              value={stop.pos}
              onChange={(e) => {
                const n = Number(e.target.value);
                if (!Number.isFinite(n)) return;
                const pos = clampStopPos(latest.current.stops, index, Math.round(n));
                emit({ stops: latest.current.stops.map((s, k) => (k === index ? { ...s, pos } : s)) });
              }}
            />
            %
          </label>
          <button
            type="button"
            className="ge-save"
            onClick={() => {
              onSavePreset();
              setSaved(true);
            }}
          >
            {saved ? '已保存 ✓' : '保存预设'}
          </button>
        </div>
      )}
      {(gradType === 'linear' || gradType === 'conic' || gradType === 'reflect') && (
        <div className="ge-row">
          <span className="ge-label">角度</span>
          <div className="ge-knob" title="拖动旋转调整角度" onPointerDown={onKnobDown}>
            <div className="ge-knob-tick" style={{ transform: `rotate(${angle}deg)` }} />
          </div>
          <input
            type="number"
            className="ge-angle"
            min={0}
            max={360}
            value={angle}
            onChange={(e) => {
              const n = Number(e.target.value);
              if (Number.isFinite(n)) emit({ angle: Math.min(360, Math.max(0, Math.round(n))) });
            }}
          />
          °
        </div>
      )}
      {popPos &&
        stop &&
        createPortal(
          <div ref={popRef} className="wm-popover color-popover" style={{ position: 'fixed', left: popPos.left, top: popPos.top }}>
            <HexColorPicker color={stop.color} onChange={setStopColor} />
            <HexColorInput className="hex-input" color={stop.color} onChange={setStopColor} prefixed />
          </div>,
          document.body,
        )}
    </div>
  );
}
