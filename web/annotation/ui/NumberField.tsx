// A number field with the page's rules: while typing a number is applied up
// to the maximum; on leaving it is held to the range, or the fallback.
import { useEffect, useState } from 'react';
import { committedValue, typedValue } from '../fields';

export interface NumberFieldProps {
  value: number | null;
  min: number;
  max: number;
  fallback: number;
  onChange: (value: number) => void;
  /** Leaving an empty field; without it the fallback is applied. */
  onClear?: () => void;
  disabled?: boolean;
  unit?: string;
  className?: string;
  ariaLabel?: string;
}

export function NumberField({ value, min, max, fallback, onChange, onClear, disabled, unit, className, ariaLabel }: NumberFieldProps) {
  const [text, setText] = useState(value === null ? '' : String(value));
  const [editing, setEditing] = useState(false);
  useEffect(() => {
    if (!editing) setText(value === null ? '' : String(value));
  }, [value, editing]);
  return (
    <span className={`anno-number ${className ?? ''}`}>
      <input
        type="text"
        inputMode="numeric"
        aria-label={ariaLabel}
        value={text}
        disabled={disabled}
        onFocus={() => setEditing(true)}
        onChange={(e) => {
          setText(e.target.value);
          const v = typedValue(e.target.value, max);
          if (v !== null) onChange(v);
        }}
        onBlur={() => {
          setEditing(false);
          if (text.trim() === '' && onClear) {
            onClear();
            return;
          }
          const v = committedValue(text, min, max, fallback);
          setText(String(v));
          onChange(v);
        }}
        onKeyDown={(e) => {
          if (e.key === 'Enter') (e.target as HTMLInputElement).blur();
        }}
      />
      {unit ? <span className="anno-unit">{unit}</span> : null}
    </span>
  );
}
