// @vitest-environment node
// Symbols the interface types as text must exist in a font the app runs
// with, or the web view draws a box in their place (as it did for "⧉").
// Letters and CJK characters are covered by the bundled fonts as a whole;
// the symbol blocks are where single characters go missing.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const WEB = join(__dirname, '..');

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

const hasFontconfig = (() => {
  try {
    execFileSync('fc-list', ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

describe.skipIf(!hasFontconfig)('symbols in the interface', () => {
  it('each has a glyph in an installed font', () => {
    const symbols = new Set<string>();
    for (const file of sources(WEB)) {
      // Arrows, technical and geometric symbols, dingbats and the mathematical blocks.
      for (const m of readFileSync(file, 'utf8').matchAll(/[\u2190-\u2bff]/gu)) symbols.add(m[0]);
    }
    const missing = [...symbols].filter((c) => {
      const hex = c.codePointAt(0)!.toString(16);
      return execFileSync('fc-list', [`:charset=${hex}`, 'family'], { encoding: 'utf8' }).trim() === '';
    });
    expect(missing.map((c) => `${c} U+${c.codePointAt(0)!.toString(16).toUpperCase()}`)).toEqual([]);
  });
});
