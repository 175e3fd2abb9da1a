import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type * as Ai from '../../ai';
import type * as Library from '../../library';
import type { SharedImage } from '../../library';
import type * as EngineApi from './engineApi';
import { defaultUpscaleConfig } from './engineApi';
import { upscaleImage, type RunChoice } from './runner';

const calls = vi.hoisted(() => ({ damage: null as string | null, decodeFails: false, modelRuns: 0, interpolations: 0, closed: 0 }));

vi.mock('../../library', async (original) => ({
  ...(await original<typeof Library>()),
  imageDamage: () => Promise.resolve(calls.damage),
  loadImageBlob: () => Promise.resolve(new Blob([new Uint8Array(4)])),
}));

vi.mock('./engineApi', async (original) => ({
  ...(await original<typeof EngineApi>()),
  decodePicture: () => (calls.decodeFails ? Promise.reject(new Error('bad data')) : Promise.resolve({ data: new Uint8ClampedArray(6 * 4 * 4), width: 6, height: 4 })),
  upscaleWithModelPixels: (source: { width: number; height: number }, _entry: unknown, scale: number) => {
    calls.modelRuns++;
    const width = Math.round(source.width * scale);
    const height = Math.round(source.height * scale);
    return Promise.resolve({ pixels: { data: new Uint8ClampedArray(width * height * 4), width, height }, display: null });
  },
  upscalePixels: () => {
    calls.interpolations++;
    return Promise.resolve({ pixels: { data: new Uint8ClampedArray(4), width: 1, height: 1 }, display: null });
  },
}));

vi.mock('../../ai', async (original) => ({
  ...(await original<typeof Ai>()),
  modelsByUsage: () => [{ id: 'x4', targetScale: 4, category: 'photo' }],
}));

const photo: SharedImage = { id: 'a', name: 'a.png', objectUrl: 'blob:a', size: 4, width: 6, height: 4, mimeType: 'image/png' };
const model: RunChoice = { config: { ...defaultUpscaleConfig, scale: 4 }, ai: true, modelId: 'x4' };
const interpolation: RunChoice = { ...model, ai: false };

describe('upscaleImage: the damage check and the decode read the file side by side', () => {
  beforeEach(() => {
    Object.assign(calls, { damage: null, decodeFails: false, modelRuns: 0, interpolations: 0, closed: 0 });
    vi.stubGlobal('createImageBitmap', () => Promise.resolve({ width: 6, height: 4, close: () => calls.closed++ }));
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each<[string, RunChoice, string | null, boolean, string]>([
    ['model, damaged file that still decodes', model, 'truncated', false, '图片解码失败：truncated'],
    ['model, damaged file that does not decode', model, 'truncated', true, '图片解码失败：truncated'],
    ['model, a file the decoder refuses', model, null, true, '图片加载失败: blob:a'],
    ['interpolation, damaged file that still decodes', interpolation, 'truncated', false, '图片解码失败：truncated'],
  ])('%s fails with the right text and runs nothing', async (_, choice, damage, decodeFails, text) => {
    Object.assign(calls, { damage, decodeFails });
    await expect(upscaleImage(photo, choice)).rejects.toThrow(text);
    expect(calls.modelRuns + calls.interpolations).toBe(0);
  });

  it('lets the bitmap of a damaged file go', async () => {
    calls.damage = 'truncated';
    await expect(upscaleImage(photo, interpolation)).rejects.toThrow('图片解码失败');
    expect(calls.closed).toBe(1);
  });

  it('hands the decoded pixels to the model at the scale of their own size', async () => {
    const r = await upscaleImage(photo, model);
    expect([r.width, r.height, r.opaque]).toEqual([24, 16, true]);
  });
});
