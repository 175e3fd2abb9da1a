// A number field that applies on leaving it or on Enter, and otherwise
// follows the value from outside.
import { useEffect, useState } from 'react';

export interface CommitFieldProps {
  label: string;
  value: number;
  min?: number;
  max?: number;
  unit?: string;
  placeholder?: string;
  disabled?: boolean;
  title?: string;
  onCommit: (text: string) => void;
}

export function CommitField({ label, value, min, max, unit, placeholder, disabled, title, onCommit }: CommitFieldProps) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  // The field's own value: a blur right after typing may run before the typed text reached the state.
  const commit = (typed: string) => {
    onCommit(typed);
    // The owner's value may not change (e.g. the same number clamped): show it again.
    setText(String(value));
  };
  return (
    <span className="im-num" title={title}>
      <input
        type="number"
        aria-label={label}
        min={min}
        max={max}
        placeholder={placeholder}
        disabled={disabled}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onBlur={(e) => commit(e.currentTarget.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') (e.target as HTMLInputElement).blur();
        }}
      />
      {unit ? <span className="im-num-unit">{unit}</span> : null}
    </span>
  );
}
