import tseslint from 'typescript-eslint';
import importPlugin from 'eslint-plugin-import';
import reactHooks from 'eslint-plugin-react-hooks';

const features = ['shell', 'library', 'watermark', 'adjust', 'collage', 'ai', 'ai-pages', 'annotation', 'canvas'];

export default tseslint.config(
  { ignores: ['build/**', 'cmake-build*/**', 'node_modules/**', 'tests/e2e/.artifacts/**'] },
  ...tseslint.configs.recommended,
  {
    files: ['web/**/*.{ts,tsx}'],
    plugins: { import: importPlugin, 'react-hooks': reactHooks },
    settings: { 'import/resolver': { typescript: { project: './tsconfig.json' } } },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'import/no-cycle': 'error',
      // Shared code never reaches into a feature; the framework sees nothing above it.
      'import/no-restricted-paths': [
        'error',
        {
          zones: [
            { target: './web/framework', from: './web', except: ['./framework'] },
            ...features.map((f) => ({ target: './web/common', from: `./web/${f}` })),
          ],
        },
      ],
    },
  },
);
