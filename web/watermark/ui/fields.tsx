// Small controls of the settings panel.
import { useEffect, useState, type ReactNode } from 'react';

export interface CommitFieldProps {
  /** Text shown while the field is not being edited. */
  value: string;
  /** Applies the typed text; return false when it is not usable (the shown value comes back). */
  onCommit: (text: string) => void;
  placeholder?: string;
  suffix?: ReactNode;
  maxLength?: number;
  className?: string;
  title?: string;
  /** Apply on every keystroke instead of on leaving the field. */
  live?: boolean;
}

/** A number field that keeps the typed text and applies it on leaving the field or Enter. */
export function CommitField({ value, onCommit, placeholder, suffix, maxLength, className, title, live }: CommitFieldProps) {
  const [text, setText] = useState(value);
  const [editing, setEditing] = useState(false);
  useEffect(() => {
    if (!editing) setText(value);
  }, [value, editing]);
  return (
    <span className={`commit-field ${className ?? ''}`}>
      <input
        value={editing ? text : value}
        placeholder={placeholder}
        maxLength={maxLength}
        title={title}
        onFocus={() => {
          setText(value);
          setEditing(true);
        }}
        onChange={(e) => {
          setText(e.target.value);
          if (live) onCommit(e.target.value);
        }}
        onBlur={() => {
          setEditing(false);
          onCommit(text);
        }}
        onKeyDown={(e) => {
          if (e.key === 'Enter') e.currentTarget.blur();
        }}
      />
      {suffix !== undefined && <span className="field-suffix">{suffix}</span>}
    </span>
  );
}

export interface SliderRowProps {
  label: ReactNode;
  min: number;
  max: number;
  step: number;
  value: number;
  onChange: (value: number) => void;
  field?: ReactNode;
  title?: string;
  hint?: ReactNode;
}

export function SliderRow({ label, min, max, step, value, onChange, field, title, hint }: SliderRowProps) {
  return (
    <div className="cfg-slider-row">
      <div className="cfg-slider-head">
        <span className="cfg-label">{label}</span>
        {field}
      </div>
      <input type="range" min={min} max={max} step={step} value={value} title={title} onChange={(e) => onChange(Number(e.target.value))} />
      {hint && <div className="cfg-hint">{hint}</div>}
    </div>
  );
}

export function Section({ title, extra, children }: { title: ReactNode; extra?: ReactNode; children: ReactNode }) {
  return (
    <section className="cfg-section">
      <div className="cfg-section-head">
        <h4 className="cfg-section-title">{title}</h4>
        {extra}
      </div>
      {children}
    </section>
  );
}
