// Writing the recognised text out: the remembered settings, the text and
// Markdown builders, file names and the export run. The host (folder question,
// file writer, DOCX packer) is passed in, so the run is plain data in and out.
import { defineRecord, isPlainObject, oneOf, stringOr } from '../../common/storage';
import { cleanFileNamePart, stripExtension, type OutputBytes } from '../../library/model';

export const OCR_FORMATS = ['txt', 'md', 'docx'] as const;
export const OCR_MERGE_MODES = ['separate', 'onefile'] as const;
export const OCR_NAMINGS = ['imageName', 'sequence', 'custom'] as const;

export type OcrExportFormat = (typeof OCR_FORMATS)[number];
export type OcrMergeMode = (typeof OCR_MERGE_MODES)[number];
export type OcrNaming = (typeof OCR_NAMINGS)[number];

export interface OcrExportSettings {
  format: OcrExportFormat;
  mergeMode: OcrMergeMode;
  naming: OcrNaming;
  customPrefix: string;
  /** Empty: ask for a folder at export time. */
  outputFolder: string;
}

export function defaultOcrExportSettings(): OcrExportSettings {
  return { format: 'txt', mergeMode: 'separate', naming: 'imageName', customPrefix: '', outputFolder: '' };
}

/** Each stored field is read over its default, so one bad field keeps the others. */
export function validateOcrExportSettings(raw: unknown): OcrExportSettings | null {
  if (!isPlainObject(raw)) return null;
  const d = defaultOcrExportSettings();
  return {
    format: oneOf(raw.format, OCR_FORMATS, d.format),
    mergeMode: oneOf(raw.mergeMode, OCR_MERGE_MODES, d.mergeMode),
    naming: oneOf(raw.naming, OCR_NAMINGS, d.naming),
    customPrefix: stringOr(raw.customPrefix, d.customPrefix),
    outputFolder: stringOr(raw.outputFolder, d.outputFolder),
  };
}

export const ocrExportSettingsRecord = defineRecord<OcrExportSettings>({
  key: 'ocr_export_settings',
  reset: true,
  resetOrder: 18,
  defaults: defaultOcrExportSettings,
  validate: validateOcrExportSettings,
});

export const OCR_FORMAT_OPTIONS: readonly { key: OcrExportFormat; label: string }[] = [
  { key: 'txt', label: 'TXT' },
  { key: 'md', label: 'Markdown' },
  { key: 'docx', label: 'Word' },
];
export const OCR_MERGE_OPTIONS: readonly { key: OcrMergeMode; label: string }[] = [
  { key: 'separate', label: '每张单独文件' },
  { key: 'onefile', label: '合并为一个文件' },
];
export const OCR_NAMING_OPTIONS: readonly { key: OcrNaming; label: string }[] = [
  { key: 'imageName', label: '按图片名' },
  { key: 'sequence', label: '顺序编号' },
  { key: 'custom', label: '自定义前缀' },
];

export interface OcrExportItem {
  id: string;
  /** The image's file name. */
  name: string;
  lines: readonly string[];
}

function keptLines(lines: readonly string[]): string[] {
  return lines.filter((line) => line.trim() !== '');
}

export function ocrLinesText(lines: readonly string[]): string {
  return keptLines(lines).join('\n');
}

export function ocrLinesMarkdown(lines: readonly string[], name?: string): string {
  const heading = name ? `# ${stripExtension(name)}\n\n` : '';
  return `${heading}${keptLines(lines).join('\n\n')}\n`;
}

/**
 * A typed prefix becomes part of a file name: without separators, control
 * characters or leading dots it cannot leave the chosen folder.
 */
function cleanPrefix(prefix: string): string {
  return cleanFileNamePart(prefix.trim()).trim();
}

/** The file name without extension; `n` is the 1-based position in the export. */
export function ocrFileBaseName(item: Pick<OcrExportItem, 'name'>, n: number, settings: Pick<OcrExportSettings, 'naming' | 'customPrefix'>): string {
  switch (settings.naming) {
    case 'imageName':
      return `${stripExtension(item.name)}_识别文字`;
    case 'custom': {
      const prefix = cleanPrefix(settings.customPrefix);
      if (prefix !== '') return `${prefix}_ ${n}`;
      return `${n}_识别文字`;
    }
    default:
      return `${n}_识别文字`;
  }
}

/**
 * The separator between folder and file name. A folder starting with "/" is
 * a Linux folder, where a backslash is an ordinary character of a name.
 */
export function ocrPathSeparator(folder: string): string {
  if (folder.startsWith('/')) return folder.endsWith('/') ? '' : '/';
  if (folder.endsWith('\\') || folder.endsWith('/')) return '';
  return folder.includes('\\') ? '\\' : '/';
}

export function ocrOutputPath(folder: string, fileName: string): string {
  return folder ? folder + ocrPathSeparator(folder) + fileName : fileName;
}

/** Gives later equal names " (2)", " (3)" before the extension, so no file of a run replaces another. */
export class UniqueNames {
  private readonly used = new Set<string>();

  take(base: string, ext: string): string {
    let name = `${base}.${ext}`;
    for (let k = 2; this.used.has(name); k++) name = `${base} (${k}).${ext}`;
    this.used.add(name);
    return name;
  }
}

export interface OcrExportResult {
  ok: boolean;
  canceled: boolean;
  success: number;
  failed: number;
  /** A folder the user picked during this export, for the caller to store. */
  folder?: string;
}

export interface OcrDocxItem {
  name?: string;
  lines: readonly string[];
}

export interface OcrExportHost {
  /** Inside the desktop app (folders can be asked for and written to). */
  isNative: boolean;
  /** The folder dialog's answer ({directory true, multiple false}); may reject when the dialog cannot load. */
  askFolder: () => Promise<unknown>;
  /** Resolves true when the file was written. */
  write: (bytes: OutputBytes, fileName: string, fullPath: string) => Promise<boolean>;
  /** Packs items into a DOCX file; absent until the DOCX writer is available. */
  buildDocx?: (items: readonly OcrDocxItem[], headings: boolean) => Promise<OutputBytes>;
  log?: (message: string, ...details: unknown[]) => void;
}

const encoder = new TextEncoder();

function onefileText(items: readonly OcrExportItem[], format: 'txt' | 'md'): string {
  const blocks = items.map((item) =>
    format === 'txt' ? `===== ${item.name} =====\n ${ocrLinesText(item.lines)}` : `# ${stripExtension(item.name)}\n\n ${ocrLinesText(item.lines)}`,
  );
  return blocks.join('\n\n');
}

async function docxBytes(host: OcrExportHost, items: readonly OcrDocxItem[], headings: boolean): Promise<OutputBytes> {
  if (!host.buildDocx) throw new Error('DOCX 导出不可用');
  return host.buildDocx(items, headings);
}

async function writeOrThrow(host: OcrExportHost, bytes: OutputBytes, fileName: string, fullPath: string): Promise<void> {
  if (!(await host.write(bytes, fileName, fullPath))) throw new Error(`写入失败：${fullPath}`);
}

export async function exportOcrResults(
  items: readonly OcrExportItem[],
  settings: OcrExportSettings,
  host: OcrExportHost,
  onProgress?: (done: number, total: number) => void,
): Promise<OcrExportResult> {
  if (items.length === 0) return { ok: false, canceled: false, success: 0, failed: 0 };
  const log = host.log ?? ((message: string, ...details: unknown[]) => console.error(message, ...details));

  let folder = settings.outputFolder;
  let picked: string | undefined;
  if (host.isNative && !folder) {
    let answer: unknown;
    try {
      answer = await host.askFolder();
    } catch {
      answer = null;
    }
    if (typeof answer !== 'string' || answer === '') return { ok: false, canceled: true, success: 0, failed: 0 };
    folder = picked = answer;
  }

  let success = 0;
  let failed = 0;
  try {
    if (settings.mergeMode === 'onefile') {
      const prefix = settings.naming === 'custom' ? cleanPrefix(settings.customPrefix) : '';
      const fileName = `${prefix || '合并识别文字'}.${settings.format}`;
      const bytes =
        settings.format === 'docx'
          ? await docxBytes(
              host,
              items.map((item) => ({ name: item.name, lines: item.lines })),
              true,
            )
          : encoder.encode(onefileText(items, settings.format));
      try {
        await writeOrThrow(host, bytes, fileName, ocrOutputPath(folder, fileName));
      } catch (err) {
        failed = 1;
        throw err;
      }
      success = 1;
    } else {
      const names = new UniqueNames();
      for (let i = 0; i < items.length; i++) {
        const item = items[i];
        const fileName = names.take(ocrFileBaseName(item, i + 1, settings), settings.format);
        try {
          const bytes =
            settings.format === 'docx'
              ? await docxBytes(host, [{ lines: item.lines }], false)
              : encoder.encode(settings.format === 'md' ? ocrLinesMarkdown(item.lines, item.name) : ocrLinesText(item.lines));
          await writeOrThrow(host, bytes, fileName, ocrOutputPath(folder, fileName));
          success++;
        } catch (err) {
          log('[OCR] 导出单图失败:', item.name, err);
          failed++;
        }
        onProgress?.(success + failed, items.length);
      }
    }
  } catch (err) {
    log('[OCR] 批量导出失败:', err);
    return { ok: false, canceled: false, success, failed };
  }
  return { ok: true, canceled: false, success, failed, folder: picked };
}
