// The EXIF editor's state and every change to it as a pure transition. The
// provider holds the value and runs the reads; what an edit, a read's answer,
// a copy or the reset does to the state is decided here.
import type { ExifEditKey, ExifEdits, ExifFields } from '../engine/exifService';
import { editKeyCount } from './editModel';

/** What the file of the selected image holds, as last read. */
export interface ExifRead {
  fields: ExifFields;
  /** The bytes a write starts from: the file's own JPEG, or a conversion of it. */
  bytes: Uint8Array | null;
  /** The file's own bytes are JPEG (false when `bytes` is a conversion). */
  isJpeg: boolean;
  loading: boolean;
}

export type KeepFlag = 'keepIcc' | 'keepOrientation' | 'keepXmp';

export interface ExifState {
  /** Image id → its edits; a key set to null removes that field. */
  allEdits: Record<string, ExifEdits>;
  /** Image id → "clear all" marked. */
  allRemoveAll: Record<string, boolean>;
  read: ExifRead;
  keepIcc: boolean;
  keepOrientation: boolean;
  keepXmp: boolean;
  /** The image selected now and the one selected before it ("从上个获取" copies from that one). */
  selected: string | null;
  previous: string | null;
}

export type ExifAction =
  | { type: 'select'; id: string | null }
  | { type: 'setField'; id: string; key: ExifEditKey; value: ExifEdits[ExifEditKey] | undefined }
  | { type: 'setFields'; id: string; edits: ExifEdits }
  /** The image's edits replaced whole; its clear-all mark goes. */
  | { type: 'replace'; id: string; edits: ExifEdits }
  /** Several images' edits replaced at once; their clear-all marks stay. */
  | { type: 'replaceMany'; ids: readonly string[]; edits: ExifEdits }
  | { type: 'setRemoveAll'; id: string; value: boolean }
  | { type: 'copy'; from: string; to: string }
  | { type: 'keep'; flag: KeepFlag; value: boolean }
  | { type: 'readStart' }
  | { type: 'readDone'; fields: ExifFields; bytes: Uint8Array; isJpeg: boolean }
  /** Nothing to read, or the read failed: no fields and no bytes. */
  | { type: 'readEmpty' }
  | { type: 'readEnd' }
  /** "重置初始化": every edit and the read go; the keep switches stay as set. */
  | { type: 'reset' };

export function initialExifState(selected: string | null): ExifState {
  return {
    allEdits: {},
    allRemoveAll: {},
    read: { fields: {}, bytes: null, isJpeg: false, loading: false },
    keepIcc: true,
    keepOrientation: true,
    keepXmp: false,
    selected,
    previous: null,
  };
}

const withEdits = (s: ExifState, id: string, edits: ExifEdits): ExifState => ({ ...s, allEdits: { ...s.allEdits, [id]: edits } });
const withRemoveAll = (s: ExifState, id: string, value: boolean): ExifState => ({ ...s, allRemoveAll: { ...s.allRemoveAll, [id]: value } });

export function exifReducer(s: ExifState, a: ExifAction): ExifState {
  switch (a.type) {
    case 'select':
      return a.id === s.selected ? s : { ...s, previous: s.selected, selected: a.id };
    case 'setField': {
      const next: ExifEdits = { ...(s.allEdits[a.id] ?? {}) };
      if (a.value === undefined) delete next[a.key];
      else (next as Record<string, unknown>)[a.key] = a.value;
      return withEdits(s, a.id, next);
    }
    case 'setFields':
      return withEdits(s, a.id, { ...(s.allEdits[a.id] ?? {}), ...a.edits });
    case 'replace':
      return withRemoveAll(withEdits(s, a.id, { ...a.edits }), a.id, false);
    case 'replaceMany':
      return { ...s, allEdits: { ...s.allEdits, ...Object.fromEntries(a.ids.map((id) => [id, { ...a.edits }])) } };
    case 'setRemoveAll':
      return withRemoveAll(s, a.id, a.value);
    case 'copy': {
      const source = s.allEdits[a.from] ?? {};
      if (a.from === a.to || editKeyCount(source) === 0) return s;
      const copied = withEdits(s, a.to, { ...(s.allEdits[a.to] ?? {}), ...source });
      // A clear-all mark comes along; the target's own mark is never taken away.
      return s.allRemoveAll[a.from] ? withRemoveAll(copied, a.to, true) : copied;
    }
    case 'keep':
      return s[a.flag] === a.value ? s : { ...s, [a.flag]: a.value };
    case 'readStart':
      return { ...s, read: { ...s.read, loading: true } };
    case 'readDone':
      return { ...s, read: { ...s.read, fields: a.fields, bytes: a.bytes, isJpeg: a.isJpeg } };
    case 'readEmpty':
      return { ...s, read: { ...s.read, fields: {}, bytes: null } };
    case 'readEnd':
      return s.read.loading ? { ...s, read: { ...s.read, loading: false } } : s;
    case 'reset':
      return { ...s, allEdits: {}, allRemoveAll: {}, read: { ...s.read, fields: {}, bytes: null, loading: false } };
  }
}

export interface CopyFromPrevResult {
  sourceImageId: string | null;
  copiedFields: number;
}

/** What "从上个获取" would copy into the image selected now: from which image, how many fields. */
export function copyFromPrevResult({ previous, allEdits }: Pick<ExifState, 'previous' | 'allEdits'>, selected: string | null): CopyFromPrevResult {
  if (!previous || !selected || previous === selected) return { sourceImageId: null, copiedFields: 0 };
  return { sourceImageId: previous, copiedFields: editKeyCount(allEdits[previous]) };
}

/** The previous image has edits to copy. */
export function previousHasEdits({ previous, allEdits }: Pick<ExifState, 'previous' | 'allEdits'>): boolean {
  return !!previous && editKeyCount(allEdits[previous]) > 0;
}
