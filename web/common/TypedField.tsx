import { useState } from 'react';

export interface TypedFieldProps {
  /** The stored value as shown when the field is not being typed into. */
  value: string;
  /** The stored form of a typed text, or null while it is not (yet) one. */
  parse: (text: string) => string | null;
  onChange: (value: string) => void;
  placeholder?: string;
  className?: string;
  'aria-label'?: string;
}

/**
 * A text field for a value typed in a fixed form (a date, a time): what the
 * user types stays as typed, each readable text is stored at once, and
 * leaving the field shows the stored value again.
 */
export function TypedField({ value, parse, onChange, placeholder, className, 'aria-label': label }: TypedFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  const invalid = typed !== null && typed.trim() !== '' && parse(typed) === null;
  return (
    <input
      type="text"
      inputMode="numeric"
      className={`${className ?? ''}${invalid ? ' typed-invalid' : ''}`}
      aria-label={label}
      aria-invalid={invalid || undefined}
      placeholder={placeholder}
      value={typed ?? value}
      onChange={(e) => {
        setTyped(e.target.value);
        const parsed = parse(e.target.value);
        if (parsed !== null) onChange(parsed);
      }}
      onBlur={() => setTyped(null)}
    />
  );
}
