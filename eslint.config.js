import tseslint from 'typescript-eslint';
import importPlugin from 'eslint-plugin-import';
import reactHooks from 'eslint-plugin-react-hooks';

const features = ['shell', 'export', 'library', 'watermark', 'adjust', 'collage', 'ai', 'ai-pages', 'annotation', 'canvas'];

// What a feature offers the others on purpose: its index and, where it has
// them, a React-free model or engine entry, a components entry, its entry in
// the shell's page table, and the automation probe the shell loads for
// end-to-end tests. The shell, at the top, may use all of them.
const featureEntries = [
  './index.ts',
  './index.tsx',
  './model.ts',
  './engine.ts',
  './ui/index.ts',
  './engine/index.ts',
  './exif/index.ts',
  './pageEntry.tsx',
  './testProbe.ts',
  './engine/testProbe.ts',
];

// The AI pages share one folder, one page per subfolder, each with its own entry.
const aiPageEntries = ['upscale', 'erase', 'removebg', 'ocr'].flatMap((p) => [`./${p}/pageEntry.tsx`, `./${p}/testProbe.ts`]);

// The library is under every page: any page may use its entries.
const libraryEntries = ['./index.ts', './model.ts', './ui/index.ts'];

// Which feature may import which other feature, and through which of its
// entries: one list per pair. A pair that is not listed may not import at
// all, so a new dependency between two pages is a decision made here.
const reaches = {
  shell: Object.fromEntries(features.filter((f) => f !== 'shell').map((f) => [f, f === 'ai-pages' ? [...featureEntries, ...aiPageEntries] : featureEntries])),
  // The export road sits above the pages and imports none of their models:
  // each page registers what it draws in its page entry.
  export: {
    library: libraryEntries,
    // The EXIF carry of an overwrite, until the EXIF file engine moves into the imaging kit.
    adjust: ['./engine/index.ts'],
  },
  // The library imports no feature (no entry here): the pages reach the
  // export road only through its slot, `ProcessingPanel`.
  // The preview draws the adjustment page's effect and overlays as that page
  // hands them in (`PreviewEffect`): the watermark page imports no page.
  watermark: { library: libraryEntries },
  adjust: {
    library: libraryEntries,
    // The shared preview panel, the effect it takes and its zoom maths.
    watermark: ['./ui/PreviewPanel.tsx', './ui/previewEffect.ts', './ui/previewMath.ts'],
  },
  collage: { library: libraryEntries },
  annotation: {
    library: libraryEntries,
    // The preview canvas, until it lives in the imaging kit.
    watermark: ['./ui/index.ts'],
  },
  // The engines pace their progress like the export road; the pacing alone keeps their worker free of the panel.
  ai: { library: [...libraryEntries, './pacing.ts'] },
  'ai-pages': {
    library: libraryEntries,
    ai: ['./index.ts', './upscale/index.ts', './inpaint/index.ts', './matting/index.ts'],
    // The preview canvas, until it lives in the imaging kit.
    watermark: ['./ui/index.ts'],
  },
  canvas: {
    library: libraryEntries,
    // Saving goes through the annotation page's save functions; the fill picker and the font lists until both live in the imaging kit.
    annotation: ['./model.ts'],
    watermark: ['./ui/index.ts', './index.ts'],
  },
};

// The listed pairs must form no cycle: loading this file fails at once on one.
function assertNoCycle() {
  const next = (f) => Object.keys(reaches[f] ?? {});
  const state = new Map();
  const visit = (f, path) => {
    if (state.get(f) === 'done') return;
    if (state.get(f) === 'open') throw new Error(`eslint.config.js: the features import each other in a cycle: ${[...path, f].join(' → ')}`);
    state.set(f, 'open');
    for (const t of next(f)) visit(t, [...path, f]);
    state.set(f, 'done');
  };
  for (const f of features) visit(f, []);
}
assertNoCycle();

// `alsoInTests`: entries every feature's tests may use besides (a page's
// test mounts the processing sidebar around its buttons).
const alsoInTests = { export: ['./index.ts'] };

const zonesFor = (tests) =>
  features.flatMap((target) =>
    features
      .filter((from) => from !== target)
      .map((from) => {
        const listed = reaches[target]?.[from];
        const entries = tests && alsoInTests[from] ? [...new Set([...(listed ?? []), ...alsoInTests[from]])] : listed;
        return {
          target: `./web/${target}`,
          from: `./web/${from}`,
          except: entries ?? [],
          message:
            from === 'shell'
              ? 'Features never import the shell.'
              : entries
                ? `web/${target} may import web/${from} only through ${entries.join(', ')} (eslint.config.js, reaches).`
                : `web/${target} does not import web/${from}; a new dependency between features is listed in eslint.config.js (reaches).`,
        };
      }),
  );
const featureZones = zonesFor(false);

// The imaging kit is shared by every page: it imports no feature, and the
// common pieces and the framework below it never import it.
const imagingZones = [
  ...features.map((f) => ({ target: './web/imaging', from: `./web/${f}`, message: 'The imaging kit imports no feature.' })),
  { target: './web/common', from: './web/imaging', message: 'web/common sits below the imaging kit.' },
];

const restrictedZones = (zones) => [
  // The framework sees nothing above it; shared code never reaches into a feature.
  { target: './web/framework', from: './web', except: ['./framework'] },
  ...features.map((f) => ({ target: './web/common', from: `./web/${f}` })),
  ...zones,
  ...imagingZones,
];

const hostGlobals = {
  selector: 'MemberExpression[property.name=/^__VELMORA_/]',
  message: 'window.__VELMORA_* belongs to web/framework; use what it exports.',
};

export default tseslint.config(
  { ignores: ['build/**', 'cmake-build*/**', 'node_modules/**', 'tests/e2e/.artifacts/**'] },
  ...tseslint.configs.recommended,
  {
    rules: {
      '@typescript-eslint/consistent-type-imports': ['error', { fixStyle: 'inline-type-imports' }],
    },
  },
  {
    files: ['web/**/*.{ts,tsx}'],
    plugins: { import: importPlugin, 'react-hooks': reactHooks },
    settings: { 'import/resolver': { typescript: { project: './tsconfig.json' } } },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'import/no-cycle': 'error',
      'import/no-restricted-paths': [
        'error',
        {
          zones: restrictedZones(featureZones),
        },
      ],
      'no-restricted-syntax': ['error', hostGlobals],
      'no-restricted-globals': ['error', { name: 'localStorage', message: 'Stored settings go through web/common/storage.ts.' }],
      'no-restricted-properties': [
        'error',
        { object: 'window', property: 'localStorage', message: 'Stored settings go through web/common/storage.ts.' },
        { object: 'globalThis', property: 'localStorage', message: 'Stored settings go through web/common/storage.ts.' },
      ],
    },
  },
  {
    files: ['web/framework/**/*.{ts,tsx}'],
    rules: { 'no-restricted-syntax': 'off' },
  },
  {
    files: ['web/**/*.test.{ts,tsx}'],
    rules: { 'import/no-restricted-paths': ['error', { zones: restrictedZones(zonesFor(true)) }] },
  },
  {
    // The storage module owns local storage; tests seed and inspect what a
    // user's storage holds.
    files: ['web/common/storage.ts', 'web/**/*.test.{ts,tsx}'],
    rules: { 'no-restricted-globals': 'off', 'no-restricted-properties': 'off' },
  },
);
