// Text fields of the form: each shows the edit (an edit of null shows empty)
// or the file's value, and stores the typed text, or null when emptied.
import type { ExifEditKey, ExifEdits, ExifFields } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { FieldLabel } from './Section';

type TextKey = Extract<ExifEditKey, 'make' | 'model' | 'artist' | 'copyright' | 'description' | 'lensModel' | 'fNumber'>;

export function shownValue(edits: ExifEdits, original: ExifFields, key: ExifEditKey): string {
  if (key in edits && edits[key] !== undefined) return edits[key] === null ? '' : String(edits[key]);
  const v = original[key];
  return v === undefined || v === null ? '' : String(v);
}

export function TextField({
  field,
  label,
  placeholder,
  multiline = false,
  error,
}: {
  field: TextKey;
  label: string;
  placeholder?: string;
  multiline?: boolean;
  error?: string | null;
}) {
  const { edits, originalFields, modifiedFields, setEditField } = useExifContext();
  const value = shownValue(edits, originalFields, field);
  const onChange = (text: string) => setEditField(field, text === '' ? null : text);
  return (
    <label className="exif-field">
      <FieldLabel label={label} modified={modifiedFields.includes(field)} error={error} />
      {multiline ? (
        <textarea rows={3} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} data-field={field} />
      ) : (
        <input type="text" value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} data-field={field} />
      )}
    </label>
  );
}
