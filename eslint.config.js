import tseslint from 'typescript-eslint';
import importPlugin from 'eslint-plugin-import';
import reactHooks from 'eslint-plugin-react-hooks';

const features = ['shell', 'library', 'watermark', 'adjust', 'collage', 'ai', 'ai-pages', 'annotation', 'canvas'];

// What a feature offers the others on purpose: its index and, where it has
// them, a React-free model or engine entry, a components entry, its entry in
// the shell's page table, and the automation probe the shell loads for
// end-to-end tests.
const featureEntries = [
  './index.ts',
  './index.tsx',
  './model.ts',
  './engine.ts',
  './ui/index.ts',
  './engine/index.ts',
  './exif/index.ts',
  './processing/index.ts',
  './pageEntry.tsx',
  './testProbe.ts',
  './engine/testProbe.ts',
];

const featureZones = features.flatMap((target) =>
  features
    .filter((from) => from !== target)
    .map((from) => ({
      target: `./web/${target}`,
      from: `./web/${from}`,
      // Nothing may reach into the shell: it is the top of the tree.
      except: from === 'shell' ? [] : featureEntries,
      message:
        from === 'shell'
          ? 'Features never import the shell.'
          : `Import web/${from} through what it exports on purpose (${featureEntries.join(', ')}).`,
    })),
);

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
          zones: [
            // The framework sees nothing above it; shared code never reaches into a feature.
            { target: './web/framework', from: './web', except: ['./framework'] },
            ...features.map((f) => ({ target: './web/common', from: `./web/${f}` })),
            ...featureZones,
          ],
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
    // The storage module owns local storage; tests seed and inspect what a
    // user's storage holds.
    files: ['web/common/storage.ts', 'web/**/*.test.{ts,tsx}'],
    rules: { 'no-restricted-globals': 'off', 'no-restricted-properties': 'off' },
  },
);
