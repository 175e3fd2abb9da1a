import './common.css';

export interface SegOption<T extends string> {
  value: T;
  label: string;
  title?: string;
}

export interface SegToggleProps<T extends string> {
  value: T;
  options: readonly SegOption<T>[];
  onChange: (value: T) => void;
}

export function SegToggle<T extends string>({ value, options, onChange }: SegToggleProps<T>) {
  return (
    <div className="seg-toggle-group" role="group">
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          className={`seg-toggle-btn${o.value === value ? ' active' : ''}`}
          title={o.title}
          aria-pressed={o.value === value}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}
