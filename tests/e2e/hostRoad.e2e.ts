// The same batch through the road that draws whole photos in the web view
// and through the host road (the page draws only the marks, the host blends
// them onto the photo it decodes): the decoded pixels of the two must agree
// within one level per channel, where the canvas blending onto the photo
// and the host blending the canvas's premultiplied marks round differently.
// Each case runs over eight JPEGs, one for each EXIF orientation. PNG output
// compares pixels before any lossy encoding; JPEG and WebP compare the files
// each road writes. A case the host road cannot draw exactly keeps the
// whole-photo road, which the table shows by the host's count.
// The adjustment page takes the same road without marks: the host applies
// the steps it repeats byte for byte, so its PNG output equals the page's.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { defaultModifierConfig } from '../../web/adjust/engine/config';
import { filterPresets } from '../../web/adjust/engine/presets';
import { createInfoCardConfig, infoCardPlaceholders, infoCardTemplates } from '../../web/watermark/infoCard/model';
import { launchApp, scriptDialogs, type AppSession } from './harness';
import { importPhotos, listDir, runBatch, sizeOf } from './processingRoad';
import { waitForShell } from './shellHelpers';

const ORIENTATIONS = [1, 2, 3, 4, 5, 6, 7, 8];
/** Stored size; orientations 5–8 stand upright the other way round. */
const STORED = { w: 160, h: 120 };

/** A small picture with alpha, as a data URL: a soft disc in the given colour. */
function discUrl(colour: string): string {
  const png = execFileSync('convert', ['-size', '24x16', 'xc:none', '-fill', colour, '-draw', 'ellipse 12,8 10,6 0,360', '-blur', '0x1', 'png:-']);
  return `data:image/png;base64,${png.toString('base64')}`;
}

const DARK = discUrl('rgba(20,20,60,0.7)');
const LIGHT = discUrl('rgba(250,250,220,0.7)');
const GRADIENT = { type: 'gradient', gradType: 'linear', angle: 45, stops: [{ pos: 0, color: '#ff3300' }, { pos: 100, color: '#0033ff' }] };

const text = (extra: Record<string, unknown>) => ({ id: 't', visible: true, type: 'text', text: 'Velmora 水印', fontSizePercent: 9, color: '#ffffff', opacity: 0.8, position: 'bottom-right', ...extra });

function card(template: string) {
  const config = createInfoCardConfig(template);
  // Every line printed, so each template draws all of its parts.
  const lines = config.lines.map((l) => ({ ...l, enabled: true, text: l.text || infoCardPlaceholders[l.id] || '示例' }));
  return { id: `card-${template}`, visible: true, type: 'infoCard', position: 'bottom-left', infoCard: { ...config, lines } };
}

interface Case {
  name: string;
  layers: unknown[];
  /** The host road draws it (else every photo keeps the whole-photo road). */
  host: boolean;
}

const CASES: Case[] = [
  { name: 'text', layers: [text({})], host: true },
  { name: 'text with a shadow', layers: [text({ shadow: true, shadowBlur: 3, shadowOffsetX: 2, shadowOffsetY: 2 })], host: false },
  {
    // Each line's blurred shadow is cast upwards onto the line above's ink.
    name: 'two turned lines with a coloured shadow',
    layers: [text({ text: 'Velmora\n水印 mark', rotation: 20, position: 'center', shadow: true, shadowColor: '#3050a0', shadowOpacity: 0.7, shadowBlur: 6, shadowOffsetX: -3, shadowOffsetY: -9 })],
    host: false,
  },
  { name: 'turned text with a gradient', layers: [text({ rotation: 30, position: 'center', textFill: GRADIENT })], host: true },
  { name: 'tiled text with a whole-picture gradient', layers: [text({ position: 'tile', rotation: -20, opacity: 0.5, textFill: GRADIENT, tileGradientScope: 'whole', fontSizePercent: 14 })], host: true },
  // Steps of a fraction of a pixel: each tile rasterises differently, so no block repeats.
  { name: 'tiled text off whole pixels', layers: [text({ text: 'mark', position: 'tile', rotation: 30, opacity: 0.6, fontSizePercent: 14.3, horizontalSpacingPercent: 4.1, verticalSpacingPercent: 3.7 })], host: true },
  { name: 'tiled shadowed text in a set grid', layers: [text({ text: 'mark', position: 'tile', tileCols: 3, tileRows: 4, opacity: 0.7, shadow: true, shadowBlur: 4, shadowOffsetX: 2, shadowOffsetY: -3 })], host: false },
  { name: 'tiled text in a set grid', layers: [text({ text: 'mark', position: 'tile', tileCols: 3, tileRows: 4, opacity: 0.7 })], host: true },
  { name: 'tiled pictures', layers: [{ id: 'p', visible: true, type: 'image', position: 'tile', blackWatermarkImage: DARK, width: 24, height: 16, opacity: 0.6 }], host: false },
  { name: 'a picture scaled at full opacity', layers: [{ id: 'p', visible: true, type: 'image', position: 'top-left', blackWatermarkImage: DARK, widthPercent: 30, heightPercent: 15, opacity: 1 }], host: true },
  { name: 'a picture scaled at 0.6 opacity', layers: [{ id: 'p', visible: true, type: 'image', position: 'bottom-right', blackWatermarkImage: LIGHT, widthPercent: 45, heightPercent: 20, opacity: 0.6 }], host: false },
  { name: 'a picture in two variants', layers: [{ id: 'p', visible: true, type: 'image', position: 'center', rotation: 15, whiteWatermarkImage: LIGHT, blackWatermarkImage: DARK, opacity: 0.9 }], host: false },
  { name: 'a turned picture in two variants at full opacity', layers: [{ id: 'p', visible: true, type: 'image', position: 'center', rotation: 15, whiteWatermarkImage: LIGHT, blackWatermarkImage: DARK, opacity: 1 }], host: true },
  { name: 'dual-colour text', layers: [text({ dualColorDetection: true, color: '#FFFFFF', opacity: 1 })], host: true },
  {
    name: 'dual-colour text over an earlier layer',
    layers: [text({ id: 'under', color: '#ff0000' }), text({ id: 'over', dualColorDetection: true, color: '#000000', opacity: 1 })],
    host: false,
  },
  // A card with a rating or with shadowed text (no panel) keeps the whole-photo road.
  ...infoCardTemplates.map((t) => ({ name: `info card ${t.id}`, layers: [card(t.id)], host: t.style.bgOpacity > 0.02 && !card(t.id).infoCard.lines.some((l) => l.kind === 'rating') })),
  { name: 'a turned info card', layers: [{ ...card('work'), rotation: 25 }], host: true },
];

const retro = filterPresets.find((p) => p.id === 'retro')!.values;
const ADJUST_CASES: { name: string; config: Record<string, unknown>; host: boolean }[] = [
  { name: 'a filter preset', config: { adjustments: retro }, host: true },
  { name: 'a quarter turn and a preset', config: { rotation: 90, adjustments: retro }, host: true },
  { name: 'a manual trim', config: { edgeTrim: { enabled: true, mode: 'manual', top: 3, right: 7, bottom: 1, left: 4, linkedEdges: false } }, host: true },
  { name: 'a turn by 7°', config: { rotation: 7 }, host: false },
];

/** RGBA bytes of a picture file, as ImageMagick reads it. */
const rgbaOf = (path: string) => new Uint8Array(execFileSync('convert', [path, '-depth', '8', 'rgba:-']));

/** The largest difference of a channel, and how many channels differ by more than one level. */
function differences(a: Uint8Array, b: Uint8Array): { most: number; over: number } {
  if (a.length !== b.length) return { most: Infinity, over: Infinity };
  let most = 0;
  let over = 0;
  for (let i = 0; i < a.length; i++) {
    const d = Math.abs(a[i] - b[i]);
    most = Math.max(most, d);
    if (d > 1) over++;
  }
  return { most, over };
}

describe('the host road gives the pixels of the whole-photo road', () => {
  let app: AppSession;
  let dir: string;
  let script: string;
  let run = 0;
  const table: string[] = [];

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-hostroad-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    mkdirSync(join(dir, 'in'));
    const photos = ORIENTATIONS.map((o) => {
      const p = join(dir, 'in', `turned-${o}.jpg`);
      execFileSync('convert', ['-seed', String(o), '-size', `${STORED.w}x${STORED.h}`, 'plasma:', '-quality', '92', p]);
      execFileSync('exiftool', ['-q', '-overwrite_original', `-Orientation#=${o}`, '-DateTimeOriginal=2026:09:21 20:08:00', p]);
      return p;
    });
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await importPhotos(app, script, photos);
  });

  afterAll(async () => {
    if (table.length > 0) console.log(`largest difference per channel, host road vs whole photos:\n${table.join('\n')}`);
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  async function both(layers: unknown[], format: 'png' | 'jpeg' | 'webp', page: { mode?: string; config?: unknown } = {}) {
    run++;
    const whole = join(dir, `whole-${run}`);
    const host = join(dir, `host-${run}`);
    const processingOptions = { format, quality: 0.9, autoFormat: false };
    const a = await runBatch(app.driver, { layers, processingOptions, outputFolder: whole, workers: 2, depth: 2, wholePhotos: true, ...page });
    const b = await runBatch(app.driver, { layers, processingOptions, outputFolder: host, workers: 2, depth: 2, ...page });
    expect(a.failures).toEqual([]);
    expect(b.failures).toEqual([]);
    expect(a.composited).toBe(0);
    expect(b.statuses).toEqual(a.statuses);
    expect(listDir(host)).toEqual(listDir(whole));
    expect(listDir(host)).toHaveLength(ORIENTATIONS.length);
    return { whole, host, composited: b.composited };
  }

  it.each(CASES)('$name', async ({ name, layers, host: onHost }) => {
    const out = await both(layers, 'png');
    let most = 0;
    let over = 0;
    for (const f of listDir(out.whole)) {
      const d = differences(rgbaOf(join(out.host, f)), rgbaOf(join(out.whole, f)));
      most = Math.max(most, d.most);
      over += d.over;
    }
    table.push(`  ${name}: ${most}, ${over} channels past 1${out.composited ? '' : ' (whole-photo road)'}`);
    expect(most, name).toBeLessThanOrEqual(1);
    expect(out.composited).toBe(onHost ? ORIENTATIONS.length : 0);
  });

  it.each(['jpeg', 'webp'] as const)('%s output: the same files, written by the host', async (format) => {
    const out = await both([text({ rotation: 10 })], format);
    expect(out.composited).toBe(ORIENTATIONS.length);
    const ext = format === 'jpeg' ? 'jpg' : 'webp';
    expect(listDir(out.host).every((f) => f.endsWith(`_水印.${ext}`))).toBe(true);
    // Upright sizes: the host applied each orientation as the web view does.
    for (const f of listDir(out.whole)) {
      const size = (p: string) => execFileSync('identify', ['-format', '%wx%h', p]).toString();
      expect(size(join(out.host, f))).toBe(size(join(out.whole, f)));
    }
  });

  it.each(ADJUST_CASES)('the adjustment page, $name', async ({ name, config, host: onHost }) => {
    const out = await both([], 'png', { mode: 'modify', config: { ...defaultModifierConfig(), ...config } });
    expect(out.composited).toBe(onHost ? ORIENTATIONS.length : 0);
    let most = 0;
    for (const f of listDir(out.whole)) {
      expect(sizeOf(join(out.host, f)), f).toBe(sizeOf(join(out.whole, f)));
      most = Math.max(most, differences(rgbaOf(join(out.host, f)), rgbaOf(join(out.whole, f))).most);
    }
    table.push(`  adjustment page, ${name}: ${most}${onHost ? '' : ' (whole-photo road)'}`);
    expect(most, name).toBe(0);
  });

  // Last: it replaces the strip's photos with copies it overwrites.
  it('the adjustment page overwriting JPEGs on the host road keeps their EXIF at the turned size', async () => {
    const folder = join(dir, 'over');
    mkdirSync(folder);
    const paths = [1, 6].map((o) => {
      const p = join(folder, `over-${o}.jpg`);
      copyFileSync(join(dir, 'in', `turned-${o}.jpg`), p);
      return p;
    });
    await importPhotos(app, script, paths);
    const config = { ...defaultModifierConfig(), rotation: 90, adjustments: retro };
    const processingOptions = { format: 'jpeg' as const, quality: 0.9, autoFormat: false };
    const r = await runBatch(app.driver, { layers: [], processingOptions, fileNameMode: 'overwrite', workers: 2, depth: 2, mode: 'modify', config });
    expect(r.failures).toEqual([]);
    expect(r.composited).toBe(paths.length);
    expect(listDir(folder)).toEqual(['over-1.jpg', 'over-6.jpg']);
    // Upright, orientation 1 stands 160×120 and orientation 6 120×160; the quarter turn swaps each.
    for (const [path, w, h] of [[paths[0], 120, 160], [paths[1], 160, 120]] as const) {
      expect(sizeOf(path)).toBe(`${w}x${h}`);
      const tags = (JSON.parse(execFileSync('exiftool', ['-j', '-n', '-G1', path], { encoding: 'utf8' })) as Record<string, unknown>[])[0];
      expect(tags, path).toMatchObject({ 'IFD0:Orientation': 1, 'ExifIFD:ExifImageWidth': w, 'ExifIFD:ExifImageHeight': h, 'ExifIFD:DateTimeOriginal': '2026:09:21 20:08:00' });
    }
  });
});
