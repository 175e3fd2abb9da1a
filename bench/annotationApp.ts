// What the annotation benches share: the app on the annotation page with
// 24 MP photos imported, 50 marks per photo (points and boxes with mixed
// Chinese and Latin text), leaders on, and frame-gap recording.
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';
import { importPhotos } from '../tests/e2e/processingRoad';
import { clickNav, waitForShell } from '../tests/e2e/shellHelpers';

export const MARKS = 50;

/** 50 marks spread over the photo: every third a box, the rest points. */
export const fiftyMarks = () =>
  Array.from({ length: MARKS }, (_, i) => {
    const x = 0.06 + 0.88 * ((i % 10) / 9);
    const y = 0.08 + 0.84 * (Math.floor(i / 10) / 4);
    const text = `第${i + 1}处 ${i % 2 ? 'crack width 0.3 mm' : '屋顶防水层需要复核'}`;
    return i % 3 === 2
      ? { type: 'rect', color: '#e23b3b', text, x: x - 0.02, y: y - 0.02, width: 0.04, height: 0.03, lineStyle: 'solid', lineWidth: 2 }
      : { type: 'point', color: '#e23b3b', text, x, y, size: 40 };
  });

export interface AnnotationBench {
  app: AppSession;
  dir: string;
  script: string;
}

export async function openAnnotationPage(photos: string[]): Promise<AnnotationBench> {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-annotation-bench-'));
  const script = join(dir, 'dialogs.json');
  scriptDialogs(script, []);
  const app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script }, screen: { width: 1920, height: 1080 } });
  await waitForShell(app.driver);
  await app.driver.manage().setTimeouts({ script: 3_600_000 });
  await importPhotos(app, script, photos);
  await clickNav(app.driver, '图片批注');
  await waitFor('the annotation probe', () => app.driver.executeScript<boolean>('return !!window.__VELMORA_TEST__?.annotation?.addAnnotationsTo'));
  return { app, dir, script };
}

/** Every imported photo gets the 50 marks; leaders on, legend right, exports as `format` into `folder`. */
export async function annotateAll(app: AppSession, folder: string, format: 'jpeg' | 'png'): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `const [marks, settings] = arguments; const a = window.__VELMORA_TEST__.annotation;
     const ids = window.__VELMORA_TEST__.library.images().map((i) => i.id);
     for (const id of ids) a.addAnnotationsTo(id, marks);
     a.setLeaderConfig({ showLeaders: true });
     localStorage.setItem('export_settings_annotation', JSON.stringify(settings));
     return ids;`,
    fiftyMarks(),
    exportSettings(folder, format),
  );
}

export const exportSettings = (folder: string, format: 'jpeg' | 'png') => ({ format: format === 'jpeg' ? 'jpg' : 'png', quality: 90, naming: 'default', customSuffix: '', renameBase: '', outputFolder: folder });

export const setFormat = (app: AppSession, folder: string, format: 'jpeg' | 'png') =>
  app.driver.executeScript(`localStorage.setItem('export_settings_annotation', JSON.stringify(arguments[0]))`, exportSettings(folder, format));

/** Starts recording the page's animation-frame gaps; `stopGaps` answers them. */
export const startGaps = (app: AppSession) =>
  app.driver.executeScript(
    `const gaps = []; const run = (window.__gapRun = (window.__gapRun || 0) + 1); window.__gaps = gaps; let last = 0;
     // Each recording has its own loop: a loop of an earlier recording stops at its next frame.
     const loop = (t) => { if (window.__gapRun !== run) return; if (last) gaps.push(t - last); last = t; requestAnimationFrame(loop); };
     requestAnimationFrame(loop);`,
  );
export const stopGaps = (app: AppSession) => app.driver.executeScript<number[]>(`window.__gapRun += 1; return window.__gaps;`);

export const gapStats = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))] ?? 0;
  return { n: s.length, median: at(0.5), p95: at(0.95), max: s[s.length - 1] ?? 0 };
};
export const describeGaps = (r: ReturnType<typeof gapStats>) => `frames ${r.n}, gap median ${r.median.toFixed(1)} ms, p95 ${r.p95.toFixed(1)} ms, longest ${r.max.toFixed(1)} ms`;
