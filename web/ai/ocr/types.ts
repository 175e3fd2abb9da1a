// The OCR engine's records, shared by the engine, its worker and the page.

export interface OcrPoint {
  x: number;
  y: number;
}

/** A text line's box in picture pixels; `quad` only for a single slanted word. */
export interface OcrBox {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  /** Degrees, −45..45. */
  angle?: number;
  /** Top-left, top-right, bottom-right, bottom-left of the rotated rectangle's own axes. */
  quad?: [OcrPoint, OcrPoint, OcrPoint, OcrPoint];
}

export interface OcrChar {
  t: string;
  c: number;
}

export interface OcrLine {
  box: OcrBox;
  text: string;
  score: number;
  chars: OcrChar[];
}

export type OcrMode = 'whole' | 'region';

export interface OcrResult {
  lines: OcrLine[];
  width: number;
  height: number;
  durationMs: number;
  detMs: number;
  recMs: number;
  mode: OcrMode;
}

export interface OcrProgress {
  stage: 'detect' | 'recognize' | 'done';
  done: number;
  total: number;
  currentText?: string;
}

export interface OcrRect {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

export interface OcrOptions {
  mode?: OcrMode;
  regions?: OcrRect[];
}

export interface OcrPixels {
  width: number;
  height: number;
  data: Uint8Array | Uint8ClampedArray;
}

export const OCR_TEXTS = {
  notReady: 'OCR 引擎未初始化（模型三件套未加载）',
  badRegions: '选区无效（太小或完全超出图片），请重新框选',
  canceled: '__OCR_CANCELED__',
  dictionary: (n: number) => `字典文件异常：仅解析出 ${n} 个字符（预期 18384）`,
} as const;

/** Fewer entries than this mean the wrong file (or a cut-off one). */
export const OCR_MIN_DICT_ENTRIES = 100;

/** Entry i (1-based) is line i: line ends "\n" or "\r\n", empty lines dropped. */
export function parseOcrDictionary(text: string): string[] {
  const entries: string[] = [];
  for (const raw of text.split('\n')) {
    const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
    if (line !== '') entries.push(line);
  }
  return entries;
}

export const isOcrCanceled = (e: unknown): boolean => e instanceof Error && e.message === OCR_TEXTS.canceled;
