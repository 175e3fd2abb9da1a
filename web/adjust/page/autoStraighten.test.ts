// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { AUTO_TEXTS, AutoDetectFailure, runAutoDetect, unavailableDetector, type Picture, type AutoDetectDeps, type AutoDetectState, type DocCornerDetector } from './autoStraighten';

const corners = { tl: { x: 0.1, y: 0.2 }, tr: { x: 0.8, y: 0.1 }, br: { x: 0.9, y: 0.9 }, bl: { x: 0.2, y: 0.8 } };
const picture = { id: 'picture' } as unknown as Picture;
const turned = { id: 'turned' } as unknown as Picture;

function run(over: Partial<AutoDetectDeps> = {}, detector: Partial<DocCornerDetector> = {}) {
  const states: AutoDetectState[] = [];
  const detect = vi.fn(async () => ({ corners }));
  const deps: AutoDetectDeps = {
    loadPicture: async () => ({ picture, width: 400, height: 300 }),
    rotation: 0,
    rotate: () => turned,
    detector: { hasModelFile: async () => true, downloadModel: async () => undefined, detect, ...detector },
    yieldToScreen: async () => undefined,
    onState: (s) => states.push(s),
    ...over,
  };
  return { states, detect, result: runAutoDetect(deps), deps };
}

describe('runAutoDetect', () => {
  it('finds corners on the picture turned as the pipeline turns it', async () => {
    const { states, detect, result } = run({ rotation: 90 });
    expect(await result).toEqual(corners);
    expect(detect).toHaveBeenCalledWith(turned, 300, 400);
    expect(states).toEqual([{ status: 'running', message: AUTO_TEXTS.preparing }, { status: 'ok', message: AUTO_TEXTS.found }]);
  });

  it('downloads a missing model first', async () => {
    const download = vi.fn(async () => undefined);
    const { states, result } = run({}, { hasModelFile: async () => false, downloadModel: download });
    await result;
    expect(download).toHaveBeenCalledOnce();
    expect(states[1]).toEqual({ status: 'running', message: AUTO_TEXTS.downloading });
  });

  it.each<[string, Partial<AutoDetectDeps>, Partial<DocCornerDetector>, string]>([
    ['no selection', { loadPicture: () => Promise.reject(new AutoDetectFailure(AUTO_TEXTS.noSelection)) }, {}, '没有选中的图片'],
    ['a load failure', { loadPicture: () => Promise.reject(new Error('图片加载失败')) }, {}, '自动检测失败：图片加载失败'],
    ['a zero size', { loadPicture: async () => ({ picture, width: 0, height: 300 }) }, {}, '图片尺寸读取失败'],
    ['a failed download', {}, { hasModelFile: async () => false, downloadModel: () => Promise.reject(new Error('HTTP 404')) }, '模型下载失败：HTTP 404'],
    ['a download failing without reason', {}, { hasModelFile: async () => false, downloadModel: () => Promise.reject(new Error('')) }, '模型下载失败：未知原因'],
    ['no corners found', {}, { detect: async () => null }, AUTO_TEXTS.notFound],
    ['no model in the app', {}, unavailableDetector, '自动检测失败：文档检测模型未在 modelManager 注册表里'],
  ])('%s', async (_l, over, detector, message) => {
    const { states, result } = run(over, detector);
    expect(await result).toBeNull();
    expect(states.at(-1)).toEqual({ status: 'error', message });
  });
});
