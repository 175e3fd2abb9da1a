// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultExportSettings } from '../../library/model';
import { board, fakeText, image, recordingContext, shape } from '../testing/fixtures';
import { decodeSize, drawBoard } from './drawBoard';
import { boardPng, exportBoard } from './exportFlow';
function fakeDeps(disk = new Map()) {
    const jobs = [];
    const deps = {
        native: true,
        render: async (job) => {
            jobs.push(job);
            return { pixels: { width: job.width, height: job.height, data: new Uint8ClampedArray(job.width * job.height * 4) }, failed: 0 };
        },
        exists: async (path) => disk.has(path),
        encodeToFolder: async (pixels, _mime, _q, folder, name) => {
            const path = `${folder}/${name}`;
            disk.set(path, pixels.width);
            return path;
        },
        saveComposite: async () => false,
        encodePng: async () => new Uint8Array([1, 2, 3]),
    };
    return { deps, disk, jobs };
}
const view = (elements = [shape('s', { w: 1000, h: 500 })]) => ({
    doc: board(elements),
    extra: { marginPercent: 20, bg: { kind: 'transparent' } },
    labelFollowCurve: false,
    smartConnect: false,
    text: fakeText(),
});
const inFolder = { ...defaultExportSettings, format: 'png', outputFolder: '/out' };
describe('exportBoard', () => {
    it('two exports into one folder write the name and then the name with (1)', async () => {
        const { deps, disk } = fakeDeps();
        const a = await exportBoard(view(), null, inFolder, deps);
        const b = await exportBoard(view(), 700, inFolder, deps);
        expect(a).toMatchObject({ status: 'written', path: '/out/自由画布_画布.png', width: 1400, height: 700 });
        expect(b).toMatchObject({ status: 'written', path: '/out/自由画布_画布(1).png', width: 700, height: 350 });
        expect([...disk.keys()]).toEqual(['/out/自由画布_画布.png', '/out/自由画布_画布(1).png']);
    });
    it('without a folder a cancelled save dialog writes nothing and says so', async () => {
        const { deps, disk } = fakeDeps();
        expect(await exportBoard(view(), null, { ...inFolder, outputFolder: '' }, deps)).toEqual({ status: 'canceled' });
        expect(disk.size).toBe(0);
    });
    it('an empty board draws nothing', async () => {
        const { deps, jobs } = fakeDeps();
        expect(await exportBoard(view([]), null, inFolder, deps)).toEqual({ status: 'empty' });
        expect(await boardPng(view([]), deps)).toBeNull();
        expect(jobs).toEqual([]);
    });
    it('a failed write propagates (the dialog shows it and stays open)', async () => {
        const { deps } = fakeDeps();
        deps.encodeToFolder = async () => {
            throw new Error('Path is a directory: /out/自由画布_画布.png');
        };
        await expect(exportBoard(view(), null, inFolder, deps)).rejects.toThrow('Path is a directory');
    });
    it('draws with the extra settings background and the page flags', async () => {
        const { deps, jobs } = fakeDeps();
        const v = { ...view(), extra: { marginPercent: 0, bg: { kind: 'solid', color: '#123456' } }, smartConnect: true };
        await boardPng(v, deps);
        expect(jobs[0]).toMatchObject({ bg: { kind: 'solid', color: '#123456' }, smartConnect: true, width: 1000, height: 500, scale: 1 });
    });
});
describe('drawBoard', () => {
    it('decodes each picture at its drawn size just before drawing it, holding one at a time', async () => {
        const events = [];
        let held = 0;
        let most = 0;
        const job = {
            doc: board([image('a', { w: 200, h: 100, z: 1 }), shape('s', { z: 2 }), image('b', { w: 100, h: 50, z: 3, x: 300 })]),
            x: 0,
            y: 0,
            scale: 0.5,
            width: 400,
            height: 100,
            bg: { kind: 'transparent' },
            labelFollowCurve: false,
            smartConnect: false,
        };
        const { ctx, log } = recordingContext();
        const { failed } = await drawBoard(ctx, job, fakeText(), async (el, w, h) => {
            events.push(`decode ${el.id} ${w}x${h}`);
            most = Math.max(most, ++held);
            if (el.id === 'b')
                throw new Error('unreadable');
            return { source: {}, width: w, height: h, close: () => (held -= 1) };
        });
        // At half scale a 200-wide cover picture of a 400-wide photo is drawn 100 wide.
        expect(events).toEqual(['decode a 100x50', 'decode b 50x25']);
        expect(most).toBe(1);
        expect(failed).toBe(1);
        expect(log.filter((l) => l.startsWith('drawImage')).length).toBe(1);
    });
    it.each([
        ['cover at natural scale', { w: 200, h: 100, naturalW: 400, naturalH: 200, fit: 'cover' }, 1, [200, 100]],
        ['never above natural size', { w: 2000, h: 1000, naturalW: 400, naturalH: 200, fit: 'cover' }, 1, [400, 200]],
        ['cover crops: the larger factor', { w: 100, h: 100, naturalW: 400, naturalH: 200, fit: 'cover' }, 1, [200, 100]],
        ['contain: the smaller factor', { w: 100, h: 100, naturalW: 400, naturalH: 200, fit: 'contain' }, 1, [100, 50]],
    ])('decodeSize: %s', (_name, el, scale, [w, h]) => {
        expect(decodeSize(image('i', el), scale)).toEqual({ width: w, height: h });
    });
});
