import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// "基础信息" and "高级字段": capture time, camera, author, rights notice,
// lens and exposure data.
import { useState } from 'react';
import { parseTypedDate, parseTypedTime, TypedField } from '../../../common';
import { parseAperture } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { composeDateTime, parseFocalInput, parseIsoInput, splitDateTime } from '../model/editModel';
import { FieldLabel, Section } from './Section';
import { shownValue, TextField } from './ExifTextFields';
function DateTimeField() {
    const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
    const parts = splitDateTime(shownValue(edits, originalFields, 'datetimeOriginal'));
    const change = (patch) => setEditField('datetimeOriginal', composeDateTime({ ...parts, ...patch }));
    return (_jsxs("div", { className: "exif-field", children: [_jsx(FieldLabel, { label: "\u62CD\u6444\u65F6\u95F4", modified: modifiedFields.includes('datetimeOriginal') }), _jsxs("div", { className: "exif-datetime", children: [_jsx(TypedField, { "aria-label": "\u62CD\u6444\u65E5\u671F", placeholder: "YYYY-MM-DD", value: parts.date, parse: parseTypedDate, onChange: (date) => change({ date }) }), _jsx(TypedField, { "aria-label": "\u62CD\u6444\u65F6\u523B", placeholder: "HH:MM", value: parts.time, parse: parseTypedTime, onChange: (time) => change({ time }) }), _jsx("input", { type: "number", "aria-label": "\u79D2", min: 0, max: 59, value: parts.seconds, onChange: (e) => change({ seconds: e.target.value }) })] })] }));
}
export function BasicSection() {
    const { originalFields: o } = useExifContext();
    return (_jsxs(Section, { title: "\u57FA\u7840\u4FE1\u606F", children: [_jsx(DateTimeField, {}), _jsx(TextField, { field: "make", label: "\u5236\u9020\u5546", placeholder: o.make ? undefined : '如 Canon / Sony' }), _jsx(TextField, { field: "model", label: "\u76F8\u673A\u578B\u53F7", placeholder: o.model ? undefined : '如 Canon EOS R5' }), _jsx(TextField, { field: "artist", label: "\u827A\u672F\u5BB6 / \u4F5C\u8005", placeholder: o.artist ? undefined : '作者姓名' }), _jsx(TextField, { field: "copyright", label: "\u7248\u6743\u58F0\u660E", placeholder: o.copyright ? undefined : '© 年份 作者' })] }));
}
/** A number typed as text: stored when it parses, kept on screen with its error when it does not. */
function NumberField({ field, label, step, parse, }) {
    const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
    const [typed, setTyped] = useState(null);
    const [error, setError] = useState(null);
    const onChange = (text) => {
        setTyped(text);
        const r = parse(text);
        if ('error' in r) {
            setError(r.error);
            return;
        }
        setError(null);
        setEditField(field, r.value);
    };
    return (_jsxs("label", { className: "exif-field", children: [_jsx(FieldLabel, { label: label, modified: modifiedFields.includes(field), error: error }), _jsx("input", { type: "number", step: step, "data-field": field, value: typed ?? shownValue(edits, originalFields, field), onChange: (e) => onChange(e.target.value), onBlur: () => setTyped(null), "aria-invalid": error ? true : undefined })] }));
}
export function AdvancedSection() {
    const { edits, originalFields } = useExifContext();
    const aperture = shownValue(edits, originalFields, 'fNumber');
    const apertureError = aperture !== '' && parseAperture(aperture) === null ? '光圈需为数字，写入时将忽略' : null;
    return (_jsxs(Section, { title: "\u9AD8\u7EA7\u5B57\u6BB5", defaultOpen: false, children: [_jsx(TextField, { field: "lensModel", label: "\u955C\u5934\u578B\u53F7" }), _jsx(NumberField, { field: "focalLength", label: "\u7126\u8DDD\uFF08mm\uFF09", step: 0.1, parse: parseFocalInput }), _jsx(TextField, { field: "fNumber", label: "\u5149\u5708 (f/)", error: apertureError }), _jsx(NumberField, { field: "iso", label: "ISO", step: 1, parse: parseIsoInput }), _jsx(TextField, { field: "description", label: "\u56FE\u7247\u63CF\u8FF0 / \u7528\u6237\u6CE8\u91CA", multiline: true, placeholder: "\u4E3A\u8FD9\u5F20\u56FE\u7247\u6DFB\u52A0\u63CF\u8FF0\u6027\u6587\u5B57..." })] }));
}
