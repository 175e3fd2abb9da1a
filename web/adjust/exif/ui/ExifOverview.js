import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The left column: preview, file line, counters and the quick view of the
// merged values.
import { CanvasEmptyState } from '../../../common';
import { useImageUrl } from '../../../library';
import { formatLatLon } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { filledCount, mergeFields } from '../model/editModel';
function sizeText(bytes) {
    return bytes > 1_048_576 ? `${(bytes / 1_048_576).toFixed(1)} MB` : `${Math.round(bytes / 1024)} KB`;
}
const CELLS = [
    { label: '制造商', keys: ['make'], text: (f) => f.make },
    { label: '相机型号', keys: ['model'], text: (f) => f.model },
    { label: '拍摄时间', keys: ['datetimeOriginal'], text: (f) => f.datetimeOriginal },
    { label: '焦距', keys: ['focalLength'], text: (f) => (f.focalLength ? `${f.focalLength} mm` : undefined) },
    { label: '光圈', keys: ['fNumber'], text: (f) => (f.fNumber ? `f/${f.fNumber}` : undefined) },
    { label: 'ISO', keys: ['iso'], text: (f) => (f.iso ? String(f.iso) : undefined) },
    {
        label: 'GPS',
        keys: ['gpsLatitude', 'gpsLongitude'],
        text: (f) => (f.gpsLatitude !== undefined && f.gpsLongitude !== undefined ? formatLatLon(f.gpsLatitude, f.gpsLongitude) : undefined),
    },
    { label: '海拔', keys: ['gpsAltitude'], text: (f) => (f.gpsAltitude !== undefined ? `${f.gpsAltitude} m` : undefined) },
    { label: '艺术家', keys: ['artist'], text: (f) => f.artist },
    { label: '版权', keys: ['copyright'], text: (f) => f.copyright },
];
export function ExifOverview({ image }) {
    const { originalFields, edits, modifiedFields, modifiedCount, removeAll } = useExifContext();
    const current = mergeFields(originalFields, edits);
    const tags = filledCount(originalFields);
    const pending = modifiedFields.length + (removeAll ? 1 : 0);
    const pictureUrl = useImageUrl(image);
    return (_jsxs("div", { className: "exif-left", children: [_jsx("div", { className: "exif-preview vq-preview-surface", children: image?.objectUrl ? (pictureUrl ? _jsx("img", { src: pictureUrl, alt: image.name }) : null) : (_jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", subtitle: "\u8BF7\u5148\u4ECE\u5E95\u90E8\u56FE\u7247\u5E93\u9009\u62E9\u6216\u4E0A\u4F20\u4E00\u5F20\u56FE\u7247", hints: ['支持 JPEG 格式，其他格式暂不支持'] })) }), image ? (_jsxs("div", { className: "exif-file-line", children: [_jsx("span", { className: "exif-file-name", title: image.name, children: image.name }), _jsx("span", { className: "exif-tag", children: "JPEG" }), image.width > 0 && image.height > 0 ? _jsx("span", { children: `${image.width}×${image.height}` }) : null, image.size > 0 ? _jsx("span", { children: sizeText(image.size) }) : null, pending > 0 ? _jsxs("span", { className: "exif-pending", children: [pending, " \u9879\u5F85\u4FEE\u6539"] }) : null] })) : null, _jsxs("div", { className: "exif-counters", children: [_jsxs("div", { children: [_jsx("strong", { children: tags }), _jsx("span", { children: "\u539F\u59CB\u6807\u7B7E" })] }), _jsxs("div", { children: [_jsx("strong", { children: Object.keys(originalFields).length }), _jsx("span", { children: "\u5DF2\u89E3\u6790" })] }), _jsxs("div", { className: modifiedCount > 0 ? 'is-hot' : undefined, children: [_jsx("strong", { children: modifiedCount }), _jsx("span", { children: "\u672C\u6B21\u4FEE\u6539" })] })] }), _jsxs("div", { className: "exif-quick", children: [_jsxs("div", { className: "exif-quick-head", children: [_jsx("span", { children: "EXIF \u5F53\u524D\u503C\u901F\u89C8" }), _jsxs("span", { children: [tags, " \u4E2A\u6807\u7B7E"] })] }), _jsx("div", { className: "exif-quick-grid", children: CELLS.map((cell) => {
                            const marked = cell.keys.some((k) => modifiedFields.includes(k));
                            return (_jsxs("div", { className: marked ? 'exif-cell is-modified' : 'exif-cell', "data-cell": cell.label, children: [_jsx("span", { className: "exif-cell-label", children: cell.label }), _jsx("span", { className: "exif-cell-value", children: cell.text(current) ?? '—' })] }, cell.label));
                        }) })] })] }));
}
