import { useState } from 'react';

/** A number field that applies readable numbers while typing and cleans up on leaving. */
export function NumberField({ value, onType, onCommit, min, max, step = 1, label, unit }: {
  value: number;
  onType: (n: number) => void;
  onCommit: (text: string) => void;
  min: number;
  max: number;
  step?: number;
  label: string;
  unit?: string;
}) {
  const [text, setText] = useState<string | null>(null);
  return (
    <label className="collage-field">
      <span>{label}</span>
      <input
        type="number"
        aria-label={label}
        min={min}
        max={max}
        step={step}
        value={text ?? String(Math.round(value * 100) / 100)}
        onFocus={() => setText(String(Math.round(value * 100) / 100))}
        onChange={(e) => {
          setText(e.target.value);
          const n = Number(e.target.value);
          if (e.target.value.trim() !== '' && Number.isFinite(n)) onType(n);
        }}
        onBlur={() => {
          if (text !== null) onCommit(text);
          setText(null);
        }}
      />
      {unit ? <em>{unit}</em> : null}
    </label>
  );
}
