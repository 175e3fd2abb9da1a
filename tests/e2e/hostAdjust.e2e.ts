// The host's adjustment steps against the web view's own pipeline on the same
// opaque picture: the steps whose arithmetic is ours, and the canvas steps the
// host keeps because the canvas only moves pixels there (quarter turns, trims
// and crops at the picture's own scale). Every configuration the host accepts
// must come out within one level per channel of the page's, edges included.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { filterPresets } from '../../web/adjust/engine/presets';
import { hostAdjustRefusal } from '../../web/adjust/engine/hostRoad';
import { launchApp, waitFor, type AppSession } from './harness';

let app: AppSession;
const dir = mkdtempSync(join(tmpdir(), 'velmora-host-adjust-'));
const PROBE = join(dirname(process.env.VELMORA_BINARY ?? ''), 'tests/host/velmora_adjust_probe');
// Odd sides, so no half of a turn or a window lands on a whole pixel by luck.
const W = 61;
const H = 47;

beforeAll(async () => {
  app = await launchApp({ windowManager: false });
  await app.driver.manage().setTimeouts({ script: 120_000 });
  await waitFor('the engine probe', () => app.driver.executeScript('return !!window.__VELMORA_TEST__?.imageEngine'));
});

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

/** The page's pipeline on a fixed noisy picture: the input and the output, as base64. */
async function onPage(config: Record<string, unknown>): Promise<{ input: string; width: number; height: number; output: string }> {
  const r = await app.driver.executeAsyncScript<{ ok: boolean; value?: { input: string; width: number; height: number; output: string }; error?: string }>(
    `const done = arguments[arguments.length - 1];
     const [W, H, extra] = arguments;
     const E = window.__VELMORA_TEST__.imageEngine;
     const b64 = (u8) => { let s = ''; for (let i = 0; i < u8.length; i += 0x8000) s += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000)); return btoa(s); };
     (async () => {
       const data = new Uint8ClampedArray(W * H * 4);
       let s = 34;
       for (let i = 0; i < W * H; i++) {
         const x = i % W, y = Math.floor(i / W);
         for (let c = 0; c < 3; c++) {
           s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
           data[i * 4 + c] = (x * 4 + y * 3 + c * 70 + (s >>> 26)) & 255;
         }
         data[i * 4 + 3] = 255;
       }
       const src = document.createElement('canvas');
       src.width = W; src.height = H;
       src.getContext('2d').putImageData(new ImageData(data, W, H), 0, 0);
       const blob = await new Promise((res) => src.toBlob(res, 'image/png'));
       const img = new Image();
       img.src = URL.createObjectURL(blob);
       await img.decode();
       const config = { ...E.config.defaultModifierConfig(), ...extra };
       const out = await E.ImageModifier.modifyImagePixels(img, config);
       return { input: b64(data), width: out.width, height: out.height, output: b64(new Uint8Array(out.data.buffer, out.data.byteOffset, out.data.byteLength)) };
     })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e) }));`,
    W,
    H,
    config,
  );
  if (!r.ok) throw new Error(r.error);
  return r.value!;
}

const corners = { tl: { x: 0.08, y: 0.12 }, tr: { x: 0.93, y: 0.05 }, br: { x: 0.88, y: 0.97 }, bl: { x: 0.03, y: 0.85 } };
const retro = filterPresets.find((p) => p.id === 'retro')!.values;

const cases: [string, Record<string, unknown>][] = [
  ['a filter preset', { adjustments: retro }],
  ['every slider at an extreme, blur wider than the picture', { adjustments: { brightness: 200, contrast: 0, saturate: 200, grayscale: 30, sepia: 70, temperature: -100, blur: 20 } }],
  ['perspective rectify', { perspectiveCorners: corners }],
  ['perspective skew (white outside)', { perspectiveCorners: corners, perspectiveStyle: 'skew' }],
  ['a quarter turn', { rotation: 90 }],
  ['a half turn', { rotation: 180 }],
  ['three quarters', { rotation: 270 }],
  ['manual trims', { edgeTrim: { enabled: true, mode: 'manual', top: 3, right: 7, bottom: 1, left: 4, linkedEdges: false } }],
  ['crop mode at the own size', { mode: 'crop', xOffset: 25, yOffset: -25, edgeTrim: { enabled: true, mode: 'manual', top: 2, left: 5, linkedEdges: false } }],
  ['a free crop', { mode: 'freeCrop', cropRegion: { x: 0.13, y: 0.21, w: 0.52, h: 0.6 } }],
  ['a free crop whose halves round past the edge', { mode: 'freeCrop', cropRegion: { x: 0.5, y: 0.5, w: 0.5, h: 0.5 } }],
  ['an inner border', { borderEnabled: true, borderWidth: 5, borderColor: { type: 'solid', color: '#1a73e8' } }],
  ['a border in percent of the short side', { borderEnabled: true, borderWidthUnit: '%', borderWidthPercent: 7, borderColor: '#e53' }],
  ['an expanding border', { borderEnabled: true, borderWidth: 6, borderMode: 'expand', borderColor: { type: 'none' } }],
  ...[23, 24, 30, 90].map((bw): [string, Record<string, unknown>] => [
    `a border ${bw} wide on the 47 high picture`,
    { borderEnabled: true, borderWidth: bw, borderColor: '#2ecc40' },
  ]),
  [
    'a linear gradient border',
    { borderEnabled: true, borderWidth: 9, borderColor: { type: 'gradient', gradType: 'linear', angle: 90, stops: [{ pos: 0, color: '#1a73e8' }, { pos: 100, color: '#e8f0fe' }] } },
  ],
  [
    'a slanted gradient of three stops around the picture',
    {
      borderEnabled: true,
      borderWidth: 8,
      borderMode: 'expand',
      borderColor: { type: 'gradient', angle: 33, stops: [{ pos: 70, color: '#ffcdd2' }, { pos: 0, color: '#e53935' }, { pos: 30.4, color: '#2ecc40' }] },
    },
  ],
  [
    'a hard stop at the end of the line',
    {
      borderEnabled: true,
      borderWidth: 12,
      borderColor: { type: 'gradient', angle: 270, stops: [{ pos: 0, color: '#000' }, { pos: 50, color: '#fff' }, { pos: 100, color: '#fff' }, { pos: 100, color: '#e53935' }] },
    },
  ],
  [
    'a reflected gradient around the picture',
    { borderEnabled: true, borderWidth: 7, borderMode: 'expand', borderColor: { type: 'gradient', gradType: 'reflect', angle: 0, stops: [{ pos: 20, color: '#9c27b0' }, { pos: 100, color: '#f3e5f5' }] } },
  ],
  ['a gradient of no usable stop', { borderEnabled: true, borderWidth: 5, borderColor: { type: 'gradient', angle: 200, stops: [{ pos: 3, color: '#12' }] } }],
  [
    'a free crop past the edge keeps its border inside',
    { mode: 'freeCrop', cropRegion: { x: 0.5, y: 0.5, w: 0.5, h: 0.5 }, borderEnabled: true, borderWidth: 3, borderMode: 'expand', borderColor: '#fff' },
  ],
  [
    'turn, perspective, trim, preset and blur together',
    {
      rotation: 270,
      perspectiveCorners: corners,
      edgeTrim: { enabled: true, mode: 'manual', top: 2, right: 2, bottom: 2, left: 2 },
      adjustments: { ...retro, blur: 2.5 },
      borderEnabled: true,
      borderWidth: 4,
      borderMode: 'expand',
      borderColor: '#9c27b0',
    },
  ],
];

describe('the host road beside the web view', () => {
  it.each(cases)('%s: the same size and within one level per channel', async (name, config) => {
    expect(hostAdjustRefusal(config), 'the page would not offer this to the host').toBeNull();
    const page = await onPage(config);
    const slug = name.replace(/\W+/g, '-');
    const input = join(dir, `${slug}.rgba`);
    const json = join(dir, `${slug}.json`);
    const output = join(dir, `${slug}.out`);
    writeFileSync(input, Buffer.from(page.input, 'base64'));
    writeFileSync(json, JSON.stringify(config));
    const size = execFileSync(PROBE, [input, String(W), String(H), json, output], { encoding: 'utf8' }).trim();
    expect(size).toBe(`${page.width} ${page.height}`);
    const host = readFileSync(output);
    const want = Buffer.from(page.output, 'base64');
    expect(host.length).toBe(want.length);
    let worst = 0;
    let differing = 0;
    for (let i = 0; i < want.length; i++) {
      const d = Math.abs(host[i] - want[i]);
      if (d > 0) differing++;
      if (d > worst) worst = d;
    }
    console.log(`${name}: ${page.width} × ${page.height}, largest difference ${worst}, ${differing} of ${want.length} channels differ`);
    expect(worst).toBeLessThanOrEqual(1);
  });
});
