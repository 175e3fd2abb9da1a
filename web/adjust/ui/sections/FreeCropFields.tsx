import { MIN_CROP_PX, freeCropAxis } from '../../page/sizeMath';
import { CommitField } from './CommitField';
import { integerField } from './fieldText';
import type { SectionProps } from './types';

const AXES = [
  { axis: 'w', label: '宽度', original: 'originalWidth' },
  { axis: 'h', label: '高度', original: 'originalHeight' },
] as const;

export function FreeCropFields({ config, onChange }: SectionProps) {
  return (
    <div className="im-free-crop">
      {AXES.map(({ axis, label, original }) => {
        const side = config[original] ?? 0;
        if (!side) return null;
        const value = Math.round((config.cropRegion?.[axis] ?? 1) * side);
        const set = (n: number) => onChange('cropRegion', freeCropAxis(config.cropRegion, axis, n, side));
        return (
          <div className="im-adj-row" key={axis}>
            <span className="im-adj-label">{label}</span>
            <input type="range" aria-label={label} min={MIN_CROP_PX} max={Math.max(MIN_CROP_PX, side)} step={1} value={value} onChange={(e) => set(Number(e.target.value))} />
            <CommitField label={`${label}像素`} value={value} min={0} unit="px" onCommit={(t) => set(integerField(t, 0, Number.MAX_SAFE_INTEGER))} />
          </div>
        );
      })}
    </div>
  );
}
