// Output file names of a run: one stem per mode, a counter per stem so no two
// outputs of a run share a name.

export type FileNameMode = 'overwrite' | 'custom' | 'rename' | 'suffix';

export interface OutputNameResult {
  fileName: string;
  /** Counts per stem; a new map, the one passed in is never changed. */
  counters: Record<string, number>;
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

export function generateOutputFileName(
  fileName: string,
  format: string,
  mode: string,
  customSuffix: string,
  defaultSuffix: string,
  counters: Readonly<Record<string, number>> = {},
  renameBase?: string,
  renameIndex?: number,
  renameTotal?: number,
): OutputNameResult {
  const dot = fileName.lastIndexOf('.');
  const base = dot >= 0 ? fileName.slice(0, dot) : fileName;
  const ext = format === 'jpeg' ? 'jpg' : format;
  let stem: string;
  switch (mode) {
    case 'overwrite':
      stem = base;
      break;
    case 'custom':
      stem = base + (customSuffix ?? '').trim();
      break;
    case 'rename': {
      stem = (renameBase ?? '').trim() || base;
      if ((renameTotal ?? 0) > 1) stem += `_${pad2(renameIndex ?? 1)}`;
      break;
    }
    default:
      stem = base + defaultSuffix;
  }
  const seen = Object.prototype.hasOwnProperty.call(counters, stem) ? counters[stem] : 0;
  const next = { ...counters, [stem]: seen + 1 };
  return { fileName: seen === 0 ? `${stem}.${ext}` : `${stem}_${pad2(seen)}.${ext}`, counters: next };
}
