// "GPS 定位": decimal degrees with a hemisphere, altitude, coordinate paste
// and the online map picker.
import { useState } from 'react';
import { shell, isNativeShell, readClipboardText } from '../../../framework';
import { useExifContext } from '../ExifProvider';
import { commitCoordinate, parseCoordinateText } from '../model/editModel';
import { FieldLabel, Section } from './Section';
import type { ShowToast } from './useExifWriter';

/** The map service's coordinate picker; the only page the editor opens, and only on the user's click. */
export const MAP_PICKER_URL = 'https://lbs.amap.com/tools/picker';

/** The clipboard's text; the user is asked to paste it when the read fails or finds none. */
export async function readCoordinateText(read: () => Promise<string> = readClipboardText): Promise<string | null> {
  let text = '';
  try {
    text = await read();
  } catch {
    // Asked for below, as for an empty clipboard.
  }
  return text.trim() ? text : window.prompt('请将复制的坐标粘贴到这里（格式：lng,lat）：');
}

function CoordinateField({ axis }: { axis: 'lat' | 'lng' }) {
  const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
  const key = axis === 'lat' ? 'gpsLatitude' : 'gpsLongitude';
  const [typed, setTyped] = useState<string | null>(null);
  const edit = edits[key];
  const current = edit !== undefined ? edit : originalFields[key];
  const negative = typeof current === 'number' ? current < 0 : false;
  const shown = typeof current === 'number' ? Math.abs(current).toFixed(6) : '';
  const commit = (text: string, neg: boolean) => {
    const v = commitCoordinate(text, neg);
    setEditField(key, v === null ? undefined : v);
    setTyped(null);
  };
  const label = axis === 'lat' ? '纬度（十进制度）' : '经度（十进制度）';
  return (
    <div className="exif-field">
      <FieldLabel label={label} modified={modifiedFields.includes(key)} />
      <div className="exif-coordinate">
        <input
          type="number"
          step={0.000001}
          data-field={key}
          placeholder={originalFields[key] === undefined ? '—' : undefined}
          value={typed ?? shown}
          onChange={(e) => setTyped(e.target.value)}
          onBlur={() => typed !== null && commit(typed, negative)}
        />
        <select value={negative ? 'neg' : 'pos'} onChange={(e) => commit(typed ?? shown, e.target.value === 'neg')} aria-label={`${label}半球`}>
          <option value="pos">{axis === 'lat' ? 'N（北纬）' : 'E（东经）'}</option>
          <option value="neg">{axis === 'lat' ? 'S（南纬）' : 'W（西经）'}</option>
        </select>
      </div>
    </div>
  );
}

function AltitudeField() {
  const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
  const edit = edits.gpsAltitude;
  const current = edit !== undefined ? edit : originalFields.gpsAltitude;
  const [typed, setTyped] = useState<string | null>(null);
  const onChange = (text: string) => {
    setTyped(text);
    const n = Number(text);
    if (text.trim() === '' || !Number.isFinite(n)) setEditField('gpsAltitude', undefined);
    else setEditField('gpsAltitude', Math.round(n * 100) / 100);
  };
  return (
    <label className="exif-field">
      <FieldLabel label="海拔（米，可选）" modified={modifiedFields.includes('gpsAltitude')} />
      <input
        type="number"
        step={0.1}
        data-field="gpsAltitude"
        placeholder="留空即清除"
        value={typed ?? (typeof current === 'number' ? String(current) : '')}
        onChange={(e) => onChange(e.target.value)}
        onBlur={() => setTyped(null)}
      />
    </label>
  );
}

export function GpsSection({ toast }: { toast: ShowToast }) {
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
      if (!isNativeShell()) throw new Error('not in the desktop shell');
      await shell.open(MAP_PICKER_URL);
    } catch {
      window.open(MAP_PICKER_URL, '_blank', 'noopener,noreferrer');
    }
    toast('已打开高德网页选点，复制坐标后回来点「一键粘贴」', 'info');
  };
  const clearGps = () => {
    setEditFields({ gpsLatitude: null, gpsLongitude: null, gpsAltitude: null });
    toast('GPS 信息已标记为清除', 'info');
  };
  return (
    <Section title="GPS 定位">
      <button type="button" className="exif-btn" onClick={() => void paste()}>
        一键粘贴坐标（lng,lat）
      </button>
      <CoordinateField axis="lng" />
      <CoordinateField axis="lat" />
      <AltitudeField />
      <div className="exif-row-buttons">
        <button type="button" className="exif-btn" onClick={() => void openPicker()}>
          去高德网页选点
        </button>
        <button type="button" className="exif-btn exif-btn-danger" onClick={clearGps}>
          清除 GPS 信息
        </button>
      </div>
    </Section>
  );
}
