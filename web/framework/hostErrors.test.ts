// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { hostErrorCode, osErrorNumber } from './hostErrors';

describe('hostErrorCode', () => {
  it.each([
    ['File not found: /photos/a.jpg', 'not-found'],
    [new Error('File not found: /photos/a.jpg'), 'not-found'],
    ['No such file or directory (os error 2)', 'not-found'],
    // A parent that is a file: nothing can exist below it.
    ['Not a directory (os error 20)', 'not-found'],
    ['Path is a directory: /photos/out', 'is-directory'],
    ['Is a directory (os error 21)', 'is-directory'],
    // The words inside a path decide nothing.
    ['Path is a directory: /photos/File not found', 'is-directory'],
    ['Permission denied (os error 13) File not found: x', 'other'],
    ['Permission denied (os error 13)', 'other'],
    ['invalid args `filePath` for command `get_file_stats`: missing field', 'other'],
    [undefined, 'other'],
  ])('%s → %s', (err, code) => {
    expect(hostErrorCode(err)).toBe(code);
  });

  it('reads the errno only from the end of the text', () => {
    expect(osErrorNumber('Permission denied (os error 13)')).toBe(13);
    expect(osErrorNumber('failed (os error 2) while closing')).toBeNull();
    expect(osErrorNumber('File not found: /a')).toBeNull();
  });
});
