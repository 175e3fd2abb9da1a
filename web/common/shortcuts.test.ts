// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { classifyCopyPasteShortcut, type ShortcutKeyInfo } from './shortcuts';

const base: ShortcutKeyInfo = {
  key: 'c',
  ctrlKey: true,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  targetTagName: 'CANVAS',
  targetIsContentEditable: false,
  selectedText: '',
};

describe('classifyCopyPasteShortcut', () => {
  it.each<[string, Partial<ShortcutKeyInfo>, 'copy' | 'paste' | null]>([
    ['Ctrl+C on the canvas', {}, 'copy'],
    ['Ctrl+V on the canvas', { key: 'v' }, 'paste'],
    ['Meta+C', { ctrlKey: false, metaKey: true }, 'copy'],
    ['upper-case key (Caps Lock)', { key: 'V' }, 'paste'],
    ['Ctrl+C with text selected in a tooltip', { selectedText: '  帮助文字 ' }, null],
    ['whitespace-only selection does not count', { selectedText: ' \n ' }, 'copy'],
    ['Ctrl+Shift+V', { key: 'v', shiftKey: true }, null],
    ['Ctrl+Alt+C', { altKey: true }, null],
    ['plain C without a modifier', { ctrlKey: false }, null],
    ['Ctrl+X is not ours', { key: 'x' }, null],
    ['Ctrl+V in a text field', { key: 'v', targetTagName: 'INPUT' }, null],
    ['lower-case tag name of a textarea', { targetTagName: 'textarea' }, null],
    ['Ctrl+C on a select', { targetTagName: 'SELECT' }, null],
    ['content-editable target', { key: 'v', targetIsContentEditable: true }, null],
    ['no target at all', { targetTagName: null }, 'copy'],
  ])('%s', (_name, patch, expected) => {
    expect(classifyCopyPasteShortcut({ ...base, ...patch })).toBe(expected);
  });
});
