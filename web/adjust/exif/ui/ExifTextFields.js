import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useExifContext } from '../ExifProvider';
import { FieldLabel } from './Section';
export function shownValue(edits, original, key) {
    if (key in edits && edits[key] !== undefined)
        return edits[key] === null ? '' : String(edits[key]);
    const v = original[key];
    return v === undefined || v === null ? '' : String(v);
}
export function TextField({ field, label, placeholder, multiline = false, error, }) {
    const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
    const value = shownValue(edits, originalFields, field);
    const onChange = (text) => setEditField(field, text === '' ? null : text);
    return (_jsxs("label", { className: "exif-field", children: [_jsx(FieldLabel, { label: label, modified: modifiedFields.includes(field), error: error }), multiline ? (_jsx("textarea", { rows: 3, value: value, placeholder: placeholder, onChange: (e) => onChange(e.target.value), "data-field": field })) : (_jsx("input", { type: "text", value: value, placeholder: placeholder, onChange: (e) => onChange(e.target.value), "data-field": field }))] }));
}
