// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { homeShortened } from '../../shared/ui/DownloadDialog';
import { ocrDialogSize } from './OcrModelDialog';

describe('the OCR download dialog', () => {
  it.each([
    [21_530_220, '20.5 MB'],
    [1_048_576, '1.0 MB'],
    [1_048_575, '1024 KB'],
    [1024, '1 KB'],
    [1023, '1023 B'],
  ])('shows %d bytes as %s', (bytes, text) => {
    expect(ocrDialogSize(bytes)).toBe(text);
  });

  it.each([
    ['/home/u/.local/share/app/models', '/home/u', '~/.local/share/app/models'],
    ['/home/u/.local/share/app/models', '/home/u/', '~/.local/share/app/models'],
    ['/home/user2/models', '/home/u', '/home/user2/models'],
    ['/srv/models', null, '/srv/models'],
  ])('names %s with home %s as %s', (folder, home, shown) => {
    expect(homeShortened(folder, home)).toBe(shown);
  });
});
