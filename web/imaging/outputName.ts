// Output file names: the one planner every page's exports and the EXIF
// writer use. A name is a stem chosen by the naming mode and, within a run,
// a counter per stem so no two outputs of the run share a name.

export type FileNameMode = 'overwrite' | 'custom' | 'rename' | 'suffix';

/** Stem -> times used in this run; copied on every use, never changed in place. */
export type NameCounters = Readonly<Record<string, number>>;

export interface OutputNameResult {
  fileName: string;
  /** Counts per stem; a new map, the one passed in is never changed. */
  counters: Record<string, number>;
}

/** How a run names its outputs. Any mode other than the first three is the plain suffix. */
export interface NameChoice {
  mode: string;
  customSuffix: string;
  /** The page's own suffix ("_水印", "_exif"). */
  defaultSuffix: string;
  renameBase?: string;
  /** 1-based place in a batch of `total`: a renamed batch of two or more is numbered. */
  index?: number;
  total?: number;
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** A file name's stem: everything before its last dot. */
export function fileStem(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot >= 0 ? fileName.slice(0, dot) : fileName;
}

/**
 * The stem of one output from its source's stem. `clean` makes the parts a
 * user typed (suffix, new name) safe inside a file name.
 */
export function outputStem(base: string, choice: NameChoice, clean: (part: string) => string = (part) => part): string {
  switch (choice.mode) {
    case 'overwrite':
      return base;
    case 'custom':
      return base + clean((choice.customSuffix ?? '').trim());
    case 'rename': {
      const stem = clean((choice.renameBase ?? '').trim()) || base;
      return (choice.total ?? 0) > 1 ? `${stem}_${pad2(choice.index ?? 1)}` : stem;
    }
    default:
      return base + choice.defaultSuffix;
  }
}

/** `stem.ext`, or `stem_NN.ext` once the run has used the stem N times. */
export function numberedName(stem: string, ext: string, counters: NameCounters = {}): OutputNameResult {
  // Only the run's own counts: a stem such as "constructor" is no count.
  const seen = Object.prototype.hasOwnProperty.call(counters, stem) ? counters[stem] : 0;
  return { fileName: seen === 0 ? `${stem}.${ext}` : `${stem}_${pad2(seen)}.${ext}`, counters: { ...counters, [stem]: seen + 1 } };
}

/** The extension an output format is written with. */
export const extensionOf = (format: string): string => (format === 'jpeg' ? 'jpg' : format);

export function generateOutputFileName(
  fileName: string,
  format: string,
  mode: string,
  customSuffix: string,
  defaultSuffix: string,
  counters: NameCounters = {},
  renameBase?: string,
  renameIndex?: number,
  renameTotal?: number,
): OutputNameResult {
  const stem = outputStem(fileStem(fileName), { mode, customSuffix, defaultSuffix, renameBase, index: renameIndex, total: renameTotal });
  return numberedName(stem, extensionOf(format), counters);
}
