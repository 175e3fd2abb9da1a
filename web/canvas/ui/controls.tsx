// Small controls shared by the inspector panels.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { FillPicker } from '../../watermark/ui';
import { sizeLeft, sizeTyped, sliderLeft, sliderTyped, spinnerValue } from '../tools/panels';

const DEFAULT_MARK_COLOR = '#007bff';

export function Row({ label, title, children }: { label: string; title?: string; children: ReactNode }) {
  return (
    <div className="fc-row" title={title}>
      <span className="fc-row-label">{label}</span>
      <div className="fc-row-control">{children}</div>
    </div>
  );
}

interface ColorProps {
  value: string | undefined | null;
  onChange: (color: string) => void;
  disabled?: boolean;
  triggerClassName?: string;
}

/** A solid colour; an absent or transparent value shows the marks' blue. */
export function InspectorColorButton({ value, onChange, disabled, triggerClassName = 'cpop-trg-16' }: ColorProps) {
  const shown = !value || value === 'transparent' ? DEFAULT_MARK_COLOR : value;
  return (
    <FillPicker
      value={{ type: 'solid', color: shown }}
      allowTypes={['solid']}
      triggerClassName={triggerClassName}
      disabled={disabled}
      onChange={(v) => v.type === 'solid' && onChange(v.color)}
    />
  );
}

/** A solid colour or none ("transparent"); `noClear` offers solid colours only. */
export function InspectorFillButton({ value, onChange, disabled, triggerClassName = 'cpop-trg-22', noClear }: ColorProps & { noClear?: boolean }) {
  const none = !value || value === 'transparent';
  return (
    <FillPicker
      value={none && !noClear ? { type: 'none' } : { type: 'solid', color: none ? DEFAULT_MARK_COLOR : value }}
      allowTypes={noClear ? ['solid'] : ['none', 'solid']}
      triggerClassName={triggerClassName}
      disabled={disabled}
      onChange={(v) => {
        if (v.type === 'solid') onChange(v.color);
        else if (v.type === 'none') onChange('transparent');
      }}
    />
  );
}

/** Keeps the typed text while the field has the focus; shows the value otherwise. */
function useFieldText(value: number): [string, (t: string) => void, (focused: boolean) => void] {
  const [text, setText] = useState(String(value));
  const [focused, setFocused] = useState(false);
  useEffect(() => {
    if (!focused) setText(String(value));
  }, [value, focused]);
  return [focused ? text : String(value), setText, setFocused];
}

interface SliderProps {
  value: number;
  min: number;
  max: number;
  step?: number;
  suffix?: string;
  onChange: (v: number) => void;
  label?: string;
}

export function NumberSliderField({ value, min, max, step = 1, suffix = 'px', onChange, label }: SliderProps) {
  const shown = Math.min(max, Math.max(min, value));
  const [text, setText, setFocused] = useFieldText(Math.round(value));
  return (
    <span className="fc-slider">
      <input type="range" min={min} max={max} step={step} value={shown} aria-label={label} onChange={(e) => onChange(Number(e.target.value))} />
      <input
        className="fc-num"
        type="text"
        inputMode="decimal"
        value={text}
        aria-label={label}
        onFocus={() => setFocused(true)}
        onChange={(e) => {
          setText(e.target.value);
          const v = sliderTyped(e.target.value, max);
          if (v !== null) onChange(v);
        }}
        onBlur={(e) => {
          setFocused(false);
          onChange(sliderLeft(e.target.value, min, max, value));
        }}
      />
      <span className="fc-suffix">{suffix}</span>
    </span>
  );
}

export function NumberField({ value, onChange, label }: { value: number; onChange: (v: number) => void; label?: string }) {
  const [text, setText, setFocused] = useFieldText(Math.round(value));
  return (
    <span className="fc-numfield">
      <input
        className="fc-num"
        type="text"
        inputMode="numeric"
        value={text}
        aria-label={label}
        onFocus={() => setFocused(true)}
        onChange={(e) => {
          setText(e.target.value);
          const v = sizeTyped(e.target.value);
          if (v !== null) onChange(v);
        }}
        onBlur={(e) => {
          setFocused(false);
          onChange(sizeLeft(e.target.value, value));
        }}
      />
      <span className="fc-suffix">px</span>
    </span>
  );
}

interface SpinnerProps {
  value: number;
  min: number;
  max: number;
  step: number;
  suffix?: string;
  title?: string;
  onChange: (v: number) => void;
}

export function FontSizeSpinner({ value, min, max, step, suffix = 'px', title, onChange }: SpinnerProps) {
  const shown = `${value}${suffix}`;
  const [text, setText] = useState(shown);
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => setText(shown), [shown]);
  const bump = (d: number) => {
    const v = Math.min(max, Math.max(min, value + d));
    if (v !== value) onChange(v);
  };
  const commit = () => {
    const v = spinnerValue(text, min, max);
    if (v === null) setText(shown);
    else if (v !== value) onChange(v);
    else setText(shown);
  };
  // The wheel must not scroll the panel while it changes the size.
  useEffect(() => {
    const input = ref.current;
    if (!input) return;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      bump(e.deltaY < 0 ? step : -step);
    };
    input.addEventListener('wheel', onWheel, { passive: false });
    return () => input.removeEventListener('wheel', onWheel);
  });
  return (
    <span className="fc-spinner" title={title}>
      <input
        ref={ref}
        className="fc-num"
        type="text"
        value={text}
        aria-label="字号"
        onFocus={(e) => e.currentTarget.select()}
        onChange={(e) => setText(e.target.value)}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') commit();
        }}
      />
      <span className="fc-spin-buttons">
        <button type="button" title={`增大 ${step}`} tabIndex={-1} onMouseDown={(e) => e.preventDefault()} onClick={() => bump(step)}>
          ▲
        </button>
        <button type="button" title={`减小 ${step}`} tabIndex={-1} onMouseDown={(e) => e.preventDefault()} onClick={() => bump(-step)}>
          ▼
        </button>
      </span>
    </span>
  );
}

function Padlock({ closed }: { closed: boolean }) {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="2" y="5.5" width="8" height="6" rx="1" fill="currentColor" />
      <path d={closed ? 'M3.8 5.5V3.8a2.2 2.2 0 0 1 4.4 0v1.7' : 'M3.8 5.5V3.8a2.2 2.2 0 0 1 4.3-.6'} fill="none" stroke="currentColor" strokeWidth="1.3" />
    </svg>
  );
}

export function LockToggle({ locked, onToggle }: { locked: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      className={locked ? 'fc-lock fc-lock-on' : 'fc-lock'}
      title={locked ? '已锁定：不可移动 / 缩放 / 旋转 / 删除 / 编辑。点这里解锁' : '锁定这个元素：防止误拖动（仍可点选、可拉连线）'}
      onClick={onToggle}
    >
      <Padlock closed={locked} />
      {locked ? '已锁定' : '锁定'}
    </button>
  );
}

export function GroupTag({ name, title = '这个元素属于一个编组：点它会选中整组，整组可一起移动 / 锁定 / 删除' }: { name: string; title?: string }) {
  return (
    <span className="fc-group-tag" title={title}>
      {name}
    </span>
  );
}

export function ResetButton({ title, onClick, disabled }: { title: string; onClick: () => void; disabled?: boolean }) {
  return (
    <button type="button" className="fc-reset" title={title} disabled={disabled} onClick={onClick}>
      重置
    </button>
  );
}

export function Choice<T extends string>({ value, options, onChange }: { value: T; options: readonly (readonly [T, string, string?])[]; onChange: (v: T) => void }) {
  return (
    <span className="fc-choice">
      {options.map(([v, label, title]) => (
        <button key={v} type="button" title={title} className={v === value ? 'fc-choice-on' : undefined} aria-pressed={v === value} onClick={() => onChange(v)}>
          {label}
        </button>
      ))}
    </span>
  );
}

/** A panel body that a lock makes inert: shown at 55 % and deaf to input. */
export function LockableBody({ locked, children }: { locked: boolean; children: ReactNode }) {
  return (
    <div className={locked ? 'fc-panel-body fc-inert' : 'fc-panel-body'} inert={locked} aria-disabled={locked}>
      {children}
    </div>
  );
}
