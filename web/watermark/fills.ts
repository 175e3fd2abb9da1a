// The watermark page's text fonts, beside the shared fills it re-offers to
// its own modules.
export * from '../imaging/fills';

// ── Built-in fonts ─────────────────────────────────────────────────────────

/** Display name -> CSS family, in menu order. */
export const fontFamilyOptions: ReadonlyArray<readonly [string, string]> = [
  ['Arial', 'Arial'],
  ['微软雅黑', 'Microsoft YaHei'],
  ['黑体', 'SimHei'],
  ['宋体', 'SimSun'],
  ['Times New Roman', 'Times New Roman'],
  ['Georgia', 'Georgia'],
  ['Courier New', 'Courier New'],
];

export const fontDisplayNames: readonly string[] = fontFamilyOptions.map(([name]) => name);

export function fontDisplayName(family: string): string {
  return fontFamilyOptions.find(([, css]) => css === family)?.[0] ?? family;
}

export function fontCssFamily(displayName: string): string {
  return fontFamilyOptions.find(([name]) => name === displayName)?.[1] ?? displayName;
}

let localFontsRequested = false;
let localFontsKept: string[] | null = null;
let localFontsWaiting: Array<(families: string[]) => void> = [];

type LocalFontQuery = () => Promise<ReadonlyArray<{ family: string }>>;

function defaultLocalFontQuery(): LocalFontQuery | null {
  const w = typeof window !== 'undefined' ? (window as unknown as { queryLocalFonts?: LocalFontQuery }).queryLocalFonts : undefined;
  return typeof w === 'function' ? () => w() : null;
}

/**
 * Asks once per run for the computer's font families (the built-in ones left
 * out, sorted for Chinese readers). Callers that ask while the first answer
 * is pending are queued and answered with it: a second font menu opened
 * during the request would otherwise never get the list. Without local font
 * access nothing is called back.
 */
export function queryLocalFontFamilies(callback: (families: string[]) => void, query: LocalFontQuery | null = defaultLocalFontQuery()): void {
  if (localFontsKept) {
    callback(localFontsKept);
    return;
  }
  if (localFontsRequested) {
    localFontsWaiting.push(callback);
    return;
  }
  localFontsRequested = true;
  if (!query) return;
  localFontsWaiting.push(callback);
  const builtIn = new Set(fontFamilyOptions.flat());
  query().then(
    (fonts) => {
      const names = new Set<string>();
      for (const f of fonts) {
        const name = typeof f?.family === 'string' ? f.family.trim() : '';
        if (name && !builtIn.has(name)) names.add(name);
      }
      const kept = [...names].sort((a, b) => a.localeCompare(b, 'zh-CN'));
      localFontsKept = kept;
      const waiting = localFontsWaiting;
      localFontsWaiting = [];
      for (const cb of waiting) cb(kept);
    },
    () => {
      localFontsWaiting = [];
    },
  );
}

/** Tests start each case with no request made. */
export function resetLocalFontQueryForTests(): void {
  localFontsRequested = false;
  localFontsKept = null;
  localFontsWaiting = [];
}
