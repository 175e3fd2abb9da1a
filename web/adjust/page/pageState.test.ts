// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { SharedImage } from '../../library';
import { defaultModifierConfig, type ImageModifierConfig, type PerspectiveCorners } from '../engine/config';
import { initialModifierState, reduceModifierPage, type ModifierAction, type ModifierPageState } from './pageState';
import { PERSPECTIVE_OFF } from './perspectiveMode';

const corners = (d: number): PerspectiveCorners => ({ tl: { x: d, y: d }, tr: { x: 1 - d, y: d + 0.01 }, br: { x: 1 - d - 0.02, y: 1 - d }, bl: { x: d + 0.03, y: 1 - d - 0.04 } });

/** A picture with rectified corners and a turn, off the framing mode, one image selected. */
function framed(): ModifierPageState {
  const config: ImageModifierConfig = { ...defaultModifierConfig(), rotation: 7, perspectiveCorners: corners(0.1), perspectiveStyle: 'rectify' };
  return { ...initialModifierState(), ownSelection: 'img-1', config };
}

const run = (state: ModifierPageState, ...actions: ModifierAction[]) => actions.reduce(reduceModifierPage, state);

describe('the framing mode', () => {
  it.each<[string, ModifierAction[], Partial<ImageModifierConfig>, boolean]>([
    ['entering to skew starts from the untouched picture', [{ type: 'enterPerspective', style: 'skew' }], { perspectiveStyle: 'skew', perspectiveCorners: undefined }, true],
    ['entering to rectify keeps the corners', [{ type: 'enterPerspective', style: 'rectify' }], { perspectiveStyle: 'rectify', perspectiveCorners: corners(0.1) }, true],
    [
      'cancel puts back the configuration from before entering',
      [{ type: 'enterPerspective', style: 'skew' }, { type: 'changeConfig', change: { perspectiveCorners: corners(0.2), rotation: 9 } }, { type: 'exitPerspective', how: 'cancel' }],
      { perspectiveStyle: 'rectify', perspectiveCorners: corners(0.1), rotation: 7 },
      false,
    ],
    [
      'confirm keeps the edited corners',
      [{ type: 'enterPerspective', style: 'skew' }, { type: 'changeConfig', change: { perspectiveCorners: corners(0.2) } }, { type: 'exitPerspective', how: 'confirm' }],
      { perspectiveStyle: 'skew', perspectiveCorners: corners(0.2) },
      false,
    ],
    [
      'leaving the panel keeps the corners as they are',
      [{ type: 'enterPerspective', style: 'rectify' }, { type: 'changeConfig', change: { perspectiveCorners: corners(0.3) } }, { type: 'leavePerspective' }],
      { perspectiveCorners: corners(0.3) },
      false,
    ],
    [
      'detected corners rectify, and cancel comes back to them rather than to the old ones',
      [{ type: 'cornersDetected', corners: corners(0.25) }, { type: 'changeConfig', change: { perspectiveCorners: corners(0.05) } }, { type: 'exitPerspective', how: 'cancel' }],
      { perspectiveStyle: 'rectify', perspectiveCorners: corners(0.25), rotation: 7 },
      false,
    ],
    [
      'the rotate panel reset drops corners and style but stays in the mode',
      [{ type: 'enterPerspective', style: 'rectify' }, { type: 'resetPanel', panel: 'rotate' }],
      { rotation: 0, perspectiveCorners: undefined, perspectiveStyle: undefined },
      true,
    ],
  ])('%s', (_name, actions, expected, on) => {
    const next = run(framed(), ...actions);
    for (const [key, value] of Object.entries(expected)) {
      if (value === undefined) expect(next.config).not.toHaveProperty(key);
      else expect(next.config).toHaveProperty(key, value);
    }
    expect(next.perspective.on).toBe(on);
  });

  it('the configuration saved on entry is not changed by edits in the mode', () => {
    const inMode = run(framed(), { type: 'enterPerspective', style: 'rectify' });
    const saved = inMode.perspective.saved;
    run(inMode, { type: 'changeConfig', change: { perspectiveCorners: corners(0.4) } });
    expect(saved).toEqual(framed().config);
  });
});

describe('reduceModifierPage', () => {
  it.each<[string, ModifierAction]>([
    ['leaving a mode that is off', { type: 'leavePerspective' }],
    ['confirming while off', { type: 'exitPerspective', how: 'confirm' }],
    ['the export format the configuration already has', { type: 'applyExportFormat', format: 'png', quality: 1 }],
    ['selecting the image already selected', { type: 'selectImage', id: 'img-1' }],
    ['a size of zero to follow', { type: 'followSize', width: 0, height: 300 }],
    ['setting a processing field to its value', { type: 'processing/set', field: 'fileNameMode', value: 'suffix' }],
  ])('%s hands back the same state, so nothing renders again', (_name, action) => {
    const s = framed();
    expect(reduceModifierPage(s, action)).toBe(s);
  });

  it('a change given as undefined removes the key, the others merge', () => {
    const next = run(framed(), { type: 'changeConfig', change: { perspectiveCorners: undefined, rotation: 3 } });
    expect(next.config).not.toHaveProperty('perspectiveCorners');
    expect(next.config).toMatchObject({ rotation: 3, perspectiveStyle: 'rectify' });
  });

  it('the export format and quality of the shown panel reach the configuration', () => {
    const next = run(framed(), { type: 'applyExportFormat', format: 'jpeg', quality: 0.8 });
    expect([next.config.format, next.config.quality, next.config.rotation]).toEqual(['jpeg', 0.8, 7]);
  });

  it('a library change keeps a record whose address is unchanged, with its size updated', () => {
    const shared = (id: string, objectUrl: string, width: number, height: number) => ({ id, name: `${id}.png`, objectUrl, size: 10, width, height, mimeType: 'image/png' }) as SharedImage;
    const first = run(initialModifierState(), { type: 'syncImages', shared: [shared('a', 'blob:a', 40, 30), shared('b', 'blob:b', 20, 10)] });
    const loaded = run(first, { type: 'updateImage', id: 'a', patch: { exifDateTime: '2024:05:06 07:08:09' } });
    const next = run(loaded, { type: 'syncImages', shared: [shared('b', 'blob:b2', 20, 10), shared('a', 'blob:a', 41, 30)] });
    expect(next.images.map((i) => [i.id, i.objectUrl, i.width])).toEqual([
      ['b', 'blob:b2', 20],
      ['a', 'blob:a', 41],
    ]);
    expect(next.images[1].exifDateTime).toBe('2024:05:06 07:08:09');
    // A new address is a new picture: nothing loaded for the old one is kept.
    expect(next.images[0]).not.toBe(loaded.images[1]);
  });

  it('the page reset clears selection, configuration, framing and processing but keeps the image records', () => {
    const busy = run(
      framed(),
      { type: 'syncImages', shared: [{ id: 'a', name: 'a.png', objectUrl: 'blob:a', size: 1, width: 4, height: 3, mimeType: 'image/png' }] },
      { type: 'enterPerspective', style: 'skew' },
      { type: 'processing/set', field: 'processingOptions', value: (o) => ({ ...o, quality: 0.5 }) },
      { type: 'processing/start' },
    );
    const next = reduceModifierPage(busy, { type: 'resetPage' });
    expect(next.images).toBe(busy.images);
    expect(next.ownSelection).toBeNull();
    expect(next.config).toEqual(defaultModifierConfig());
    expect(next.perspective).toBe(PERSPECTIVE_OFF);
    expect(next.processing).toEqual(initialModifierState().processing);
  });
});
