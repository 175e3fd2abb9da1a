// A small colour control. The page's full fill picker replaces it later;
// keeping it behind this one component makes that a one-line swap.
import { useState } from 'react';
import { HexColorInput, HexColorPicker } from 'react-colorful';

export function ColorControl({ value, onChange, title }: { value: string; onChange: (color: string) => void; title?: string }) {
  const [open, setOpen] = useState(false);
  return (
    <span className="collage-color" title={title}>
      <button type="button" className="collage-swatch" style={{ background: value }} aria-label={title ?? '颜色'} onClick={() => setOpen((o) => !o)} />
      {open ? (
        <span className="collage-color-pop" onMouseLeave={() => setOpen(false)}>
          <HexColorPicker color={value} onChange={onChange} />
          <HexColorInput color={value} onChange={onChange} prefixed />
        </span>
      ) : null}
    </span>
  );
}
