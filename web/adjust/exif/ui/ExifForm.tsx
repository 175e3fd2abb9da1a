// "基础信息" and "高级字段": capture time, camera, author, rights notice,
// lens and exposure data.
import { useState } from 'react';
import { parseTypedDate, parseTypedTime, TypedField } from '../../../common';
import { parseAperture } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { composeDateTime, parseFocalInput, parseIsoInput, splitDateTime, type DateTimeParts, type NumberInput } from '../model/editModel';
import { FieldLabel, Section } from './Section';
import { shownValue, TextField } from './ExifTextFields';

function DateTimeField() {
  const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
  const parts = splitDateTime(shownValue(edits, originalFields, 'datetimeOriginal'));
  const change = (patch: Partial<DateTimeParts>) => setEditField('datetimeOriginal', composeDateTime({ ...parts, ...patch }));
  return (
    <div className="exif-field">
      <FieldLabel label="拍摄时间" modified={modifiedFields.includes('datetimeOriginal')} />
      <div className="exif-datetime">
        <TypedField aria-label="拍摄日期" placeholder="YYYY-MM-DD" value={parts.date} parse={parseTypedDate} onChange={(date) => change({ date })} />
        <TypedField aria-label="拍摄时刻" placeholder="HH:MM" value={parts.time} parse={parseTypedTime} onChange={(time) => change({ time })} />
        <input
          type="number"
          aria-label="秒"
          min={0}
          max={59}
          value={parts.seconds}
          onChange={(e) => change({ seconds: e.target.value })}
        />
      </div>
    </div>
  );
}

export function BasicSection() {
  const { originalFields: o } = useExifContext();
  return (
    <Section title="基础信息">
      <DateTimeField />
      <TextField field="make" label="制造商" placeholder={o.make ? undefined : '如 Canon / Sony'} />
      <TextField field="model" label="相机型号" placeholder={o.model ? undefined : '如 Canon EOS R5'} />
      <TextField field="artist" label="艺术家 / 作者" placeholder={o.artist ? undefined : '作者姓名'} />
      <TextField field="copyright" label="版权声明" placeholder={o.copyright ? undefined : '© 年份 作者'} />
    </Section>
  );
}

/** A number typed as text: stored when it parses, kept on screen with its error when it does not. */
function NumberField({
  field,
  label,
  step,
  parse,
}: {
  field: 'focalLength' | 'iso';
  label: string;
  step: number;
  parse: (text: string) => NumberInput<number | null>;
}) {
  const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
  const [typed, setTyped] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const onChange = (text: string) => {
    setTyped(text);
    const r = parse(text);
    if ('error' in r) {
      setError(r.error);
      return;
    }
    setError(null);
    setEditField(field, r.value);
  };
  return (
    <label className="exif-field">
      <FieldLabel label={label} modified={modifiedFields.includes(field)} error={error} />
      <input
        type="number"
        step={step}
        data-field={field}
        value={typed ?? shownValue(edits, originalFields, field)}
        onChange={(e) => onChange(e.target.value)}
        onBlur={() => setTyped(null)}
        aria-invalid={error ? true : undefined}
      />
    </label>
  );
}

export function AdvancedSection() {
  const { edits, originalFields } = useExifContext();
  const aperture = shownValue(edits, originalFields, 'fNumber');
  const apertureError = aperture !== '' && parseAperture(aperture) === null ? '光圈需为数字，写入时将忽略' : null;
  return (
    <Section title="高级字段" defaultOpen={false}>
      <TextField field="lensModel" label="镜头型号" />
      <NumberField field="focalLength" label="焦距（mm）" step={0.1} parse={parseFocalInput} />
      <TextField field="fNumber" label="光圈 (f/)" error={apertureError} />
      <NumberField field="iso" label="ISO" step={1} parse={parseIsoInput} />
      <TextField field="description" label="图片描述 / 用户注释" multiline placeholder="为这张图片添加描述性文字..." />
    </Section>
  );
}
