// One labelled range with a number field that keeps its own text while the
// user types (a lone "-" or an empty field is not yet a value).
import { useEffect, useState } from 'react';
import { sliderCommit, sliderTyping } from './fieldText';

export interface AdjustmentSliderProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  unit: string;
  onChange: (value: number) => void;
}

export function AdjustmentSlider({ label, value, min, max, step, unit, onChange }: AdjustmentSliderProps) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  return (
    <div className="im-adj-row">
      <span className="im-adj-label">{label}</span>
      <input type="range" aria-label={label} min={min} max={max} step={step} value={value} onChange={(e) => onChange(Number(e.target.value))} />
      <span className="im-num">
        <input
          type="text"
          inputMode="decimal"
          aria-label={`${label}数值`}
          value={text}
          onChange={(e) => {
            setText(e.target.value);
            const n = sliderTyping(e.target.value, max);
            if (n !== null) onChange(n);
          }}
          onBlur={(e) => {
            const n = sliderCommit(e.currentTarget.value, min, max);
            setText(String(n ?? value));
            if (n !== null) onChange(n);
          }}
        />
        <span className="im-num-unit">{unit}</span>
      </span>
    </div>
  );
}
