// Watermark rendering of a 24-megapixel photo in the real web view, on the
// page and in a worker: milliseconds per step. Prints a table; asserts
// nothing about speed.
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import type { RenderTimings as Timings } from '../web/watermark/timedRender';

let app: AppSession;
const RUNS = 3;

beforeAll(async () => {
  app = await launchApp();
  await waitFor('watermark probe', () => app.driver.executeScript<boolean>('return !!(window.__VELMORA_TEST__ && window.__VELMORA_TEST__.watermark)'));
});
afterAll(async () => {
  await app?.stop();
});

const layers = [
  { id: 'text', visible: true, type: 'text', text: '@Kestrune\n2026', fontFamily: 'Arial', color: '#FFFFFF', opacity: 0.6, fontSizePercent: 5, position: 'bottom-right', shadow: true, rotation: 0 },
  { id: 'tile', visible: true, type: 'text', text: '© Velmora 样张', fontFamily: 'Microsoft YaHei', color: '#000000', opacity: 0.25, fontSizePercent: 2, position: 'tile', rotation: -30, horizontalSpacingPercent: 3, verticalSpacingPercent: 3 },
  {
    id: 'card',
    visible: true,
    type: 'infoCard',
    position: 'bottom-left',
    opacity: 1,
    infoCard: {
      template: 'general',
      barColor: '#1E6FD9',
      barWidthPercent: 0.5,
      bgColor: '#000000',
      bgOpacity: 0,
      opacity: 1,
      mainFontPercent: 7,
      subFontPercent: 2.9,
      metricFontPercent: 3.4,
      mainColor: '#FFFFFF',
      subColor: '#FFFFFF',
      lines: [
        { id: 'time', label: '时间', text: '2026-09-21 20:08', enabled: true, role: 'main', kind: 'clock' },
        { id: 'weather', label: '天气', text: '22°C 晴', enabled: true, role: 'side' },
        { id: 'date', label: '日期', text: '2026-09-21', enabled: true, role: 'side', uiHidden: true },
        { id: 'location', label: '位置', text: '深圳市龙华区大浪街道', enabled: true, role: 'sub' },
        { id: 'note', label: '备注', text: '项目名称 / 备注', enabled: true, role: 'sub', input: 'textarea' },
      ],
    },
  },
];


it('24 MP photo: decode, draw each layer, read pixels (page and worker)', async () => {
  const result = await app.driver.executeAsyncScript<{ ok: boolean; error?: string; bytes?: number; page?: Timings[]; worker?: Timings[] }>(
    `const done = arguments[arguments.length - 1];
     const [layers, runs] = [arguments[0], arguments[1]];
     (async () => {
       const WM = window.__VELMORA_TEST__.watermark;
       // A noisy, photo-like 6000 × 4000 JPEG: flat fills would decode unrealistically fast.
       const c = new OffscreenCanvas(6000, 4000);
       const x = c.getContext('2d');
       const tile = new ImageData(500, 500);
       for (let i = 0; i < tile.data.length; i += 4) {
         const p = i / 4, v = ((p % 500) / 2 + Math.random() * 60) | 0;
         tile.data[i] = v; tile.data[i + 1] = (v * 0.8 + Math.random() * 40) | 0; tile.data[i + 2] = (255 - v) | 0; tile.data[i + 3] = 255;
       }
       for (let ty = 0; ty < 4000; ty += 500) for (let tx = 0; tx < 6000; tx += 500) x.putImageData(tile, tx, ty);
       const photo = await c.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
       const page = [], worker = [];
       const w = WM.createWorker();
       for (let r = 0; r < runs; r++) {
         page.push(await WM.renderPhotoTimed(photo, layers));
         worker.push(await w.renderTimed(photo, layers));
       }
       w.terminate();
       return { bytes: photo.size, page, worker };
     })().then((v) => done({ ok: true, ...v }), (e) => done({ ok: false, error: String((e && e.stack) || e) }));`,
    layers,
    RUNS,
  );
  if (!result.ok) throw new Error(result.error);
  const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const row = (label: string, runs: Timings[]) => {
    const layerTotals = runs.map((t) => t.layerMs.reduce((a, b) => a + b, 0));
    const cells = [
      median(runs.map((t) => t.decodeMs)),
      median(runs.map((t) => t.drawPhotoMs)),
      median(runs.map((t) => t.layerMs[0])),
      median(runs.map((t) => t.layerMs[1])),
      median(runs.map((t) => t.layerMs[2])),
      median(layerTotals),
      median(runs.map((t) => t.readPixelsMs)),
    ];
    return `| ${label} | ${cells.map((v) => v.toFixed(0)).join(' | ')} |`;
  };
  console.log(
    [
      `watermark render, ${result.page![0].width}×${result.page![0].height} JPEG of ${(result.bytes! / 1e6).toFixed(1)} MB, median of ${RUNS} (ms)`,
      '| where | decode | draw photo | text layer | tiled layer | info card | all layers | read pixels |',
      '|---|---|---|---|---|---|---|---|',
      row('page', result.page!),
      row('worker', result.worker!),
    ].join('\n'),
  );
});
