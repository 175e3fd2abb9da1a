// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultExportSettings, planExportFile, type ExportSettings } from '../../library/model';
import { batchTarget, exportWithPlan, NO_PLACE_TEXT, planLacksPlace, type ExportRoadHost } from './exportRoad';

const pixels = { width: 1, height: 1, data: new Uint8Array(4) };

function host(options: { native?: boolean; dialog?: string | null | 'fails' } = {}) {
  const calls: string[] = [];
  const h: ExportRoadHost = {
    native: options.native ?? true,
    encodeToFile: async (_s, type, quality, path) => calls.push(`file ${path} ${type} ${quality}`),
    encode: async (_s, type) => {
      calls.push(`encode ${type}`);
      return new Uint8Array([1]);
    },
    saveDialog: async (o) => {
      calls.push(`dialog ${o.defaultPath} ${o.filters[0].name}:${o.filters[0].extensions.join(',')}`);
      if (options.dialog === 'fails') throw new Error('no dialog');
      return options.dialog ?? null;
    },
    download: (_b, name, mime) => calls.push(`download ${name} ${mime}`),
  };
  return { h, calls };
}

const settings = (over: Partial<ExportSettings>): ExportSettings => ({ ...defaultExportSettings, quality: 90, ...over });

describe('single export road', () => {
  it.each([
    ['overwrite of a disk photo writes exactly its path', settings({ naming: 'overwrite' }), '/p/a.JPG', {}, 'written', ['file /p/a.JPG image/jpeg 0.9']],
    ['overwrite of a dropped image asks', settings({ naming: 'overwrite', quality: 50 }), null, { dialog: '/d/x.jpg' }, 'written', ['dialog a.jpg JPEG:jpeg', 'file /d/x.jpg image/jpeg 0.5']],
    ['a plan folder is joined with "/"', settings({ outputFolder: '/out', format: 'webp' }), '/p/a.JPG', {}, 'written', ['file /out/a_消除.webp image/webp 0.9']],
    ['the source folder when none is set', settings({ format: 'jpg' }), '/p/a.JPG', {}, 'written', ['file /p/a_消除.jpg image/jpeg 0.9']],
    ['a chosen path gets its extension', settings({ format: 'jpg' }), null, { dialog: '/d/name' }, 'written', ['dialog a_消除.jpg JPEG:jpeg', 'file /d/name.jpg image/jpeg 0.9']],
    ['a cancelled dialog writes nothing', settings({}), null, { dialog: null }, 'canceled', ['dialog a_消除.png PNG:png']],
    ['no dialog: a download', settings({}), null, { dialog: 'fails' }, 'written', ['dialog a_消除.png PNG:png', 'encode image/png', 'download a_消除.png image/png']],
    ['outside the app: a download', settings({ outputFolder: '/out' }), '/p/a.JPG', { native: false }, 'written', ['encode image/png', 'download a_消除.png image/png']],
  ] as const)('%s', async (_name, s, path, opts, outcome, calls) => {
    const { h, calls: seen } = host(opts);
    const plan = planExportFile(s, 'a.JPG', path, '_消除', path ? '/p' : undefined);
    expect(await exportWithPlan(pixels, plan, path, h)).toBe(outcome);
    expect(seen).toEqual(calls);
  });
});

describe('batch targets', () => {
  it.each([
    ['overwrite with a path', settings({ naming: 'overwrite' }), '/p/a.png', '', false, '/p/a.png'],
    ['overwrite without a path, fallback folder', settings({ naming: 'overwrite', outputFolder: '/fb' }), null, '', false, '/fb/a.png'],
    ['overwrite without a path or fallback', settings({ naming: 'overwrite' }), null, '/chosen/', true, '/chosen/a.png'],
    ['default naming next to the source', settings({}), '/p/a.png', '', false, '/p/a_消除.png'],
    ['default naming of a dropped image', settings({}), null, '/chosen', true, '/chosen/a_消除.png'],
  ] as const)('%s', (_name, s, path, chosen, lacks, target) => {
    const plan = planExportFile(s, 'a.png', path, '_消除', path ? '/p' : undefined, 1, 2);
    expect(planLacksPlace(plan)).toBe(lacks);
    expect(batchTarget(plan, path, chosen)).toBe(target);
  });

  it('fails an image with no place at all', () => {
    const plan = planExportFile(settings({}), 'a.png', null, '_消除');
    expect(() => batchTarget(plan, null, '')).toThrow(NO_PLACE_TEXT);
  });
});
