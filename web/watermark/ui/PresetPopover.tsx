// The pop-over both preset buttons share: choose, apply, delete, and save under a name.
import { useCallback, useRef, useState, type ReactNode } from 'react';
import { PRESET_NAME_MAX } from '../../library';
import { usePressOutside } from './popover';

export interface PresetPopoverProps {
  label: string;
  buttonTitle: string;
  title: string;
  placeholder: string;
  /** Names of the stored presets, read again by `reload`. */
  names: readonly string[];
  reload: () => void;
  onApply: (name: string) => void;
  onDelete: (name: string) => void;
  /** Null on success, else the message to show. */
  onSave: (name: string) => string | null;
  note?: ReactNode;
}

export function PresetPopover({ label, buttonTitle, title, placeholder, names, reload, onApply, onDelete, onSave, note }: PresetPopoverProps) {
  const [open, setOpen] = useState(false);
  const [choice, setChoice] = useState('');
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const hostRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [hostRef], close);

  const save = () => {
    if (name.trim() === '') {
      setMessage('请先输入预设名称');
      return;
    }
    const error = onSave(name);
    if (error) {
      setMessage(error);
      return;
    }
    reload();
    setChoice(name.trim());
    setName('');
    setMessage('');
    setOpen(false);
  };

  return (
    <div ref={hostRef} className="popover-host">
      <button
        type="button"
        className="wm-btn wm-btn-small"
        title={buttonTitle}
        onClick={() => {
          if (!open) reload();
          setOpen(!open);
        }}
      >
        {label}
      </button>
      {open && (
        <div className="wm-popover preset-popover" style={{ top: 'calc(100% + 8px)', right: 0 }}>
          <div className="preset-title">{title}</div>
          <div className="preset-row">
            <select value={choice} onChange={(e) => setChoice(e.target.value)}>
              <option value="">选择预设…</option>
              {names.map((n) => (
                <option key={n} value={n}>
                  {n}
                </option>
              ))}
            </select>
            <button
              type="button"
              disabled={!choice}
              onClick={() => {
                onApply(choice);
                setOpen(false);
              }}
            >
              应用
            </button>
            <button
              type="button"
              disabled={!choice}
              onClick={() => {
                onDelete(choice);
                reload();
                setChoice('');
              }}
            >
              删除
            </button>
          </div>
          <div className="preset-row">
            <input value={name} maxLength={PRESET_NAME_MAX} placeholder={placeholder} onChange={(e) => setName(e.target.value)} onKeyDown={(e) => e.key === 'Enter' && save()} />
            <button type="button" onClick={save}>
              保存
            </button>
          </div>
          <div className="preset-message">{message}</div>
          {note}
        </div>
      )}
    </div>
  );
}
