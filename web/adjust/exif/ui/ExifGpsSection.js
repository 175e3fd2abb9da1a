import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// "GPS 定位": decimal degrees with a hemisphere, altitude, coordinate paste
// and the online map picker.
import { useState } from 'react';
import { shell, isNativeShell, readClipboardText } from '../../../framework';
import { useExifContext } from '../ExifProvider';
import { commitCoordinate, parseCoordinateText } from '../model/editModel';
import { FieldLabel, Section } from './Section';
/** The map service's coordinate picker; the only page the editor opens, and only on the user's click. */
export const MAP_PICKER_URL = 'https://lbs.amap.com/tools/picker';
/** The clipboard's text; the user is asked to paste it when the read fails or finds none. */
export async function readCoordinateText(read = readClipboardText) {
    let text = '';
    try {
        text = await read();
    }
    catch {
        // Asked for below, as for an empty clipboard.
    }
    return text.trim() ? text : window.prompt('请将复制的坐标粘贴到这里（格式：lng,lat）：');
}
function CoordinateField({ axis }) {
    const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
    const key = axis === 'lat' ? 'gpsLatitude' : 'gpsLongitude';
    const [typed, setTyped] = useState(null);
    const edit = edits[key];
    const current = edit !== undefined ? edit : originalFields[key];
    const negative = typeof current === 'number' ? current < 0 : false;
    const shown = typeof current === 'number' ? Math.abs(current).toFixed(6) : '';
    const commit = (text, neg) => {
        const v = commitCoordinate(text, neg);
        setEditField(key, v === null ? undefined : v);
        setTyped(null);
    };
    const label = axis === 'lat' ? '纬度（十进制度）' : '经度（十进制度）';
    return (_jsxs("div", { className: "exif-field", children: [_jsx(FieldLabel, { label: label, modified: modifiedFields.includes(key) }), _jsxs("div", { className: "exif-coordinate", children: [_jsx("input", { type: "number", step: 0.000001, "data-field": key, placeholder: originalFields[key] === undefined ? '—' : undefined, value: typed ?? shown, onChange: (e) => setTyped(e.target.value), onBlur: () => typed !== null && commit(typed, negative) }), _jsxs("select", { value: negative ? 'neg' : 'pos', onChange: (e) => commit(typed ?? shown, e.target.value === 'neg'), "aria-label": `${label}半球`, children: [_jsx("option", { value: "pos", children: axis === 'lat' ? 'N（北纬）' : 'E（东经）' }), _jsx("option", { value: "neg", children: axis === 'lat' ? 'S（南纬）' : 'W（西经）' })] })] })] }));
}
function AltitudeField() {
    const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
    const edit = edits.gpsAltitude;
    const current = edit !== undefined ? edit : originalFields.gpsAltitude;
    const [typed, setTyped] = useState(null);
    const onChange = (text) => {
        setTyped(text);
        const n = Number(text);
        if (text.trim() === '' || !Number.isFinite(n))
            setEditField('gpsAltitude', undefined);
        else
            setEditField('gpsAltitude', Math.round(n * 100) / 100);
    };
    return (_jsxs("label", { className: "exif-field", children: [_jsx(FieldLabel, { label: "\u6D77\u62D4\uFF08\u7C73\uFF0C\u53EF\u9009\uFF09", modified: modifiedFields.includes('gpsAltitude') }), _jsx("input", { type: "number", step: 0.1, "data-field": "gpsAltitude", placeholder: "\u7559\u7A7A\u5373\u6E05\u9664", value: typed ?? (typeof current === 'number' ? String(current) : ''), onChange: (e) => onChange(e.target.value), onBlur: () => setTyped(null) })] }));
}
export function GpsSection({ toast }) {
    const { setEditFields } = useExifContext();
    const paste = async () => {
        const text = await readCoordinateText();
        if (!text || !text.trim()) {
            toast('剪贴板为空', 'err');
            return;
        }
        const parsed = parseCoordinateText(text);
        if (!parsed) {
            toast('无法识别坐标格式', 'err');
            return;
        }
        setEditFields({ gpsLongitude: parsed.lng, gpsLatitude: parsed.lat });
        toast(`已填入经度 ${parsed.lng.toFixed(4)}°, 纬度 ${parsed.lat.toFixed(4)}°`, 'ok');
    };
    const openPicker = async () => {
        try {
            if (!isNativeShell())
                throw new Error('not in the desktop shell');
            await shell.open(MAP_PICKER_URL);
        }
        catch {
            window.open(MAP_PICKER_URL, '_blank', 'noopener,noreferrer');
        }
        toast('已打开高德网页选点，复制坐标后回来点「一键粘贴」', 'info');
    };
    const clearGps = () => {
        setEditFields({ gpsLatitude: null, gpsLongitude: null, gpsAltitude: null });
        toast('GPS 信息已标记为清除', 'info');
    };
    return (_jsxs(Section, { title: "GPS \u5B9A\u4F4D", children: [_jsx("button", { type: "button", className: "exif-btn", onClick: () => void paste(), children: "\u4E00\u952E\u7C98\u8D34\u5750\u6807\uFF08lng,lat\uFF09" }), _jsx(CoordinateField, { axis: "lng" }), _jsx(CoordinateField, { axis: "lat" }), _jsx(AltitudeField, {}), _jsxs("div", { className: "exif-row-buttons", children: [_jsx("button", { type: "button", className: "exif-btn", onClick: () => void openPicker(), children: "\u53BB\u9AD8\u5FB7\u7F51\u9875\u9009\u70B9" }), _jsx("button", { type: "button", className: "exif-btn exif-btn-danger", onClick: clearGps, children: "\u6E05\u9664 GPS \u4FE1\u606F" })] })] }));
}
