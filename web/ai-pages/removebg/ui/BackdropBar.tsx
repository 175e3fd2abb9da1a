// What the cut-out is shown on: the checkerboard, white, black or a colour.
import type { Backdrop } from '../model';

const SWATCHES: { value: Exclude<Backdrop, 'custom'>; title: string; style: string }[] = [
  { value: 'checker', title: '棋盘格（看透明度）', style: 'repeating-conic-gradient(#d6dbe1 0 25%, #ffffff 0 50%) 0 0 / 8px 8px' },
  { value: 'white', title: '白底', style: '#ffffff' },
  { value: 'black', title: '黑底', style: '#000000' },
];

export function BackdropBar({ value, onChange, color, onColor }: { value: Backdrop; onChange: (b: Backdrop) => void; color: string; onColor: (c: string) => void }) {
  return (
    <div className="aipage-backdrops">
      <span>背景</span>
      {SWATCHES.map((s) => (
        <button key={s.value} type="button" className={`aipage-swatch${value === s.value ? ' active' : ''}`} title={s.title} style={{ background: s.style }} onClick={() => onChange(s.value)} />
      ))}
      <input
        type="color"
        className={`aipage-swatch${value === 'custom' ? ' active' : ''}`}
        value={color}
        onChange={(e) => {
          onColor(e.target.value);
          onChange('custom');
        }}
      />
    </div>
  );
}
