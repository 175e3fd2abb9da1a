// @vitest-environment node
// The "预览区背景" setting reaches a preview only through the shared surface
// class: a page that paints the backdrop with its own rule drifts from it
// (a fixed colour, or the checkerboard without its offset layer, which
// draws triangles).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const WEB = join(__dirname, '..');

function files(dir: string, ext: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return files(path, ext);
    return path.endsWith(ext) ? [path] : [];
  });
}

describe('preview surfaces', () => {
  it('only the theme paints the preview backdrop', () => {
    const painting = files(WEB, '.css').filter((f) => !f.endsWith(join('shell', 'theme.css')) && readFileSync(f, 'utf8').includes('--vq-preview-bg'));
    expect(painting).toEqual([]);
  });

  it.each([
    ['watermark', 'watermark/ui/PreviewPanel.tsx', 'preview-area'],
    ['collage', 'collage/CollageContainer.tsx', 'collage-viewport'],
    ['EXIF', 'adjust/exif/ui/ExifOverview.tsx', 'exif-preview'],
  ])('the %s preview takes the shared surface', (_page, file, cls) => {
    expect(readFileSync(join(WEB, file), 'utf8')).toMatch(new RegExp(`${cls} vq-preview-surface`));
  });
});
