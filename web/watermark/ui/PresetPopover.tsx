// The pop-over both preset buttons share: choose, apply, delete, and save under a name.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { PRESET_NAME_MAX, RESET_EVENT } from '../../library';
import { usePopoverPlacement } from '../../common';
import { usePressOutside } from '../../imaging/ui/popover';

export interface PresetPopoverProps<T extends { name: string }> {
  label: string;
  buttonTitle: string;
  title: string;
  placeholder: string;
  /** Reads the stored presets; kept stable by the caller (a module function). */
  load: () => T[];
  onApply: (entry: T) => void;
  onDelete: (name: string) => void;
  /** Null on success, else the message to show. */
  onSave: (name: string) => string | null;
  note?: ReactNode;
}

/**
 * The list is read when the button is created, each time the pop-over opens,
 * after a save or a delete, and on "重置初始化", which removes the stored presets.
 */
function usePresetList<T>(load: () => T[]) {
  const [presets, setPresets] = useState(load);
  const reload = useCallback(() => setPresets(load()), [load]);
  useEffect(() => {
    window.addEventListener(RESET_EVENT, reload);
    return () => window.removeEventListener(RESET_EVENT, reload);
  }, [reload]);
  return [presets, reload] as const;
}

export function PresetPopover<T extends { name: string }>({ label, buttonTitle, title, placeholder, load, onApply, onDelete, onSave, note }: PresetPopoverProps<T>) {
  const [presets, reload] = usePresetList(load);
  const [open, setOpen] = useState(false);
  const [picked, setChoice] = useState('');
  // A name the list no longer holds (deleted elsewhere, or removed by the reset) counts as no choice.
  const entry = presets.find((p) => p.name === picked);
  const choice = entry ? picked : '';
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const hostRef = useRef<HTMLDivElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [hostRef], close);
  const placed = usePopoverPlacement(open, hostRef, popRef, 'right');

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
        <div ref={popRef} className="wm-popover preset-popover" style={placed}>
          <div className="preset-title">{title}</div>
          <div className="preset-row">
            <select value={choice} onChange={(e) => setChoice(e.target.value)}>
              <option value="">选择预设…</option>
              {presets.map(({ name: n }) => (
                <option key={n} value={n}>
                  {n}
                </option>
              ))}
            </select>
            <button
              type="button"
              disabled={!choice}
              onClick={() => {
                if (entry) onApply(entry);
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
