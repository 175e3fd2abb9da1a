import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { MIN_CROP_PX, freeCropAxis } from '../../page/sizeMath';
import { CommitField } from './CommitField';
import { integerField } from './fieldText';
const AXES = [
    { axis: 'w', label: '宽度', original: 'originalWidth' },
    { axis: 'h', label: '高度', original: 'originalHeight' },
];
export function FreeCropFields({ config, onChange }) {
    return (_jsx("div", { className: "im-free-crop", children: AXES.map(({ axis, label, original }) => {
            const side = config[original] ?? 0;
            if (!side)
                return null;
            const value = Math.round((config.cropRegion?.[axis] ?? 1) * side);
            const set = (n) => onChange('cropRegion', freeCropAxis(config.cropRegion, axis, n, side));
            return (_jsxs("div", { className: "im-adj-row", children: [_jsx("span", { className: "im-adj-label", children: label }), _jsx("input", { type: "range", "aria-label": label, min: MIN_CROP_PX, max: Math.max(MIN_CROP_PX, side), step: 1, value: value, onChange: (e) => set(Number(e.target.value)) }), _jsx(CommitField, { label: `${label}像素`, value: value, min: 0, unit: "px", onCommit: (t) => set(integerField(t, 0, Number.MAX_SAFE_INTEGER)) })] }, axis));
        }) }));
}
