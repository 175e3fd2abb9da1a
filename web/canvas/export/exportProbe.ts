// What the export benchmark measures inside the page (under automation): an
// export with its steps timed and the page's frame gaps placed in the step
// they ended in, the idle page's frames for comparison, and the worker's
// drawing beside its reference.
import { commands, encodeImage, withFrameGaps, type EncodeType, type RgbaPixels } from '../../framework';
import { defaultExportSettings } from '../../library';
import { boardJob, boardPlan, exportBoard, type BoardExportDeps, type BoardView, type RenderedBoard } from './exportFlow';
import { measureBoardDraw } from './host';

const LONG_GAP_MS = 50;

export function exportBench(deps: BoardExportDeps, view: () => BoardView) {
  return {
    idleGaps: async (ms: number) => {
      let frames = 0;
      const { longestFrameGapMs } = await withFrameGaps(() => new Promise((r) => setTimeout(r, ms)), () => (frames += 1));
      return { longestGapMs: longestFrameGapMs, frames };
    },

    /** One PNG export into `folder`; seconds per step. */
    run: async (width: number | null, folder: string) => {
      let step = 'drawing';
      const got: { rendered?: RenderedBoard; encodeArgs?: [RgbaPixels, string, number, string] } = {};
      const times = { draw: 0, encodeAndWrite: 0 };
      const timed: BoardExportDeps = {
        ...deps,
        render: async (job) => {
          const t = performance.now();
          const rendered = await deps.render(job);
          times.draw = (performance.now() - t) / 1000;
          step = 'encoding and writing';
          got.rendered = rendered;
          return rendered;
        },
        encodeToFolder: async (pixels, mime, quality, dir, name) => {
          const t = performance.now();
          const path = await deps.encodeToFolder(pixels, mime, quality, dir, name);
          times.encodeAndWrite = (performance.now() - t) / 1000;
          step = 'after';
          got.encodeArgs = [pixels, mime, quality, path];
          return path;
        },
      };
      const longGaps: { ms: number; step: string }[] = [];
      let frames = 0;
      const t0 = performance.now();
      const { value: outcome, longestFrameGapMs } = await withFrameGaps(
        () => exportBoard(view(), width, { ...defaultExportSettings, format: 'png', outputFolder: folder }, timed),
        (gap) => {
          frames += 1;
          if (gap > LONG_GAP_MS) longGaps.push({ ms: gap, step });
        },
      );
      const seconds = (performance.now() - t0) / 1000;
      if (outcome.status !== 'written' || !got.rendered || !got.encodeArgs) throw new Error(`export ${outcome.status}`);
      const timing = got.rendered.timing;
      // Encode and write are one host call in the export; each alone, after it.
      const [pixels, mime, quality, path] = got.encodeArgs;
      let t = performance.now();
      const bytes = await encodeImage(pixels, mime as EncodeType, quality, { lendPixels: true });
      const encode = (performance.now() - t) / 1000;
      t = performance.now();
      await commands.writeFileContent(`${path}.again.png`, bytes);
      const write = (performance.now() - t) / 1000;
      const load = (timing?.waited ?? 0) / 1000;
      return {
        seconds,
        steps: { load, draw: timing ? (timing.total - timing.waited - timing.decoded) / 1000 : times.draw, decode: (timing?.decoded ?? 0) / 1000, encode, write, encodeAndWrite: times.encodeAndWrite },
        decodes: timing?.reads ?? NaN,
        pictures: view().doc.elements.filter((el) => el.kind === 'image').length,
        longestGapMs: longestFrameGapMs,
        longGaps,
        frames,
        outcome,
      };
    },

    /** The worker's drawing of the export at `width` beside its reference, `rounds` times each. */
    drawBesideReference: (width: number | null, rounds: number) => measureBoardDraw(boardJob(view(), boardPlan(view(), width, 'png')), rounds),
  };
}
