// Per-image decisions of the export road that need no pixels: the format,
// the folder, the output name (with the run's counters) and the full path.
import type { EncodeType } from '../framework/encode';
import { generateOutputFileName, type NameCounters } from '../imaging/outputName';
import { imageFormatOf, joinPath, parentFolder, pathBaseName } from '../library/model';
import type { FallbackKind, FileNameMode, PanelFormat, PanelImage } from '../library/model';
import type { PanelSettings } from './types';

export type { NameCounters };

export interface FormatChoice {
  format: PanelFormat;
  quality: number;
}

export const encodeTypeOf = (format: PanelFormat): EncodeType => `image/${format}`;

/** "jpg"/"jpeg" names are JPEG at 0.9, anything else PNG. */
export function formatByName(name: string): FormatChoice {
  const kind = imageFormatOf(name);
  return kind === 'jpg' ? { format: 'jpeg', quality: 0.9 } : { format: 'png', quality: 1 };
}

/** The format an overwrite keeps: the source's own when it can be written, else PNG. */
export function overwriteFormatOf(image: Pick<PanelImage, 'path' | 'name'>): PanelFormat {
  const kind = imageFormatOf(image.path || image.name);
  if (kind === 'jpg') return 'jpeg';
  if (kind === 'webp') return 'webp';
  return 'png';
}

export function chooseFormat(settings: PanelSettings, image: PanelImage): FormatChoice {
  // A page whose own settings choose the output (the adjustment page's) overrides the export settings.
  const o = settings.page.outputOf?.(settings.config) ?? settings.processingOptions;
  let choice: FormatChoice = o.autoFormat ? formatByName(image.name) : { format: o.format, quality: o.quality };
  if (settings.fileNameMode === 'overwrite') {
    const format = overwriteFormatOf(image);
    choice = { format, quality: format === 'png' ? 1 : choice.quality };
  }
  return choice;
}

const hasSeparator = (path: string) => path.includes('/') || path.includes('\\');

/** Whether the file at `path` is written in `format` by its extension (so replacing it keeps it readable). */
function sourceKeepsFormat(path: string, format: PanelFormat): boolean {
  const kind = imageFormatOf(path);
  return (kind === 'jpg' && format === 'jpeg') || kind === format;
}

export interface TargetInput {
  settings: PanelSettings;
  image: PanelImage;
  format: PanelFormat;
  /** A folder, nothing, or the empty text for render-only. */
  override: string | undefined;
  index: number;
  total: number;
  counters: NameCounters;
}

export interface Target {
  /** Full path to write, or null when no folder is known (nothing is written). */
  path: string | null;
  fileName: string;
  fallback: FallbackKind | null;
  counters: NameCounters;
  /** A console warning the road prints for this image. */
  warning?: string;
  /** The path must not name an existing file: the road takes the next number instead. */
  mustBeNew?: boolean;
}

const WARN_SOURCE_DIR = '[ProcessingPanel] 该图无磁盘路径，无法覆盖原图，已落回原图所在文件夹：';
const WARN_EXPORT = '[ProcessingPanel] 覆盖原图不可用（该图没有原始磁盘路径），改按导出位置保存：';

/**
 * Folder, name and path of one output. Overwriting replaces exactly the
 * source file; a source in a format that cannot be written (BMP, GIF …)
 * gets a converted sibling instead and is left as it is.
 */
export function resolveTarget(input: TargetInput): Target {
  const { settings, image, format, override, index, total } = input;
  let folder = override || settings.outputFolder || image.sourceDir || '';
  let mode: FileNameMode | 'suffix' = settings.fileNameMode;
  let fallback: FallbackKind | null = null;
  let warning: string | undefined;

  if (mode === 'overwrite') {
    if (image.path && hasSeparator(image.path)) {
      if (sourceKeepsFormat(image.path, format)) {
        // The source itself, byte for byte the name it had: no counters.
        return { path: image.path, fileName: pathBaseName(image.path), fallback: null, counters: input.counters };
      }
      // A converted sibling is a new file: numbered like every other output
      // name, and numbered on past any file already there (`photo.png` beside
      // `photo.bmp` may be another photo the user keeps).
      const named = generateOutputFileName(image.name, format, 'overwrite', '', settings.page.defaultSuffix, input.counters);
      return {
        path: joinPath(parentFolder(image.path), named.fileName),
        fileName: named.fileName,
        fallback: null,
        counters: named.counters,
        mustBeNew: true,
      };
    }
    if (image.sourceDir) {
      folder = image.sourceDir;
      fallback = 'sourceDir';
      warning = `${WARN_SOURCE_DIR}${image.name}`;
    } else {
      fallback = folder ? 'exportFolder' : 'none';
      warning = `${WARN_EXPORT}${image.name}`;
    }
    mode = 'suffix';
  }
  if (!folder) return { path: null, fileName: '', fallback, counters: input.counters, warning };
  const named = generateOutputFileName(
    image.name,
    format,
    mode,
    settings.customSuffix,
    settings.page.defaultSuffix,
    input.counters,
    settings.renameBase,
    index,
    total,
  );
  return { path: joinPath(folder, named.fileName), fileName: named.fileName, fallback, counters: named.counters, warning };
}

/** Whether a single export already knows where to write. */
export function folderKnown(settings: PanelSettings, image: PanelImage): boolean {
  if (settings.fileNameMode === 'overwrite') return Boolean(image.path || image.sourceDir);
  return Boolean(settings.outputFolder || image.sourceDir);
}

/** A download or save-dialog name: fresh counters each time. */
export function standaloneName(settings: PanelSettings, image: PanelImage, format: PanelFormat): string {
  return generateOutputFileName(image.name, format, settings.fileNameMode, settings.customSuffix, settings.page.defaultSuffix).fileName;
}
