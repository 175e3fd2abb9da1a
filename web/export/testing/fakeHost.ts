// A panel host for Node tests: renders are fake pixels made from the image
// and its layers, "encoding" tags them with type and quality, writes land in
// a map, dialogs answer from queues, and every wait resolves at once.
import type { EncodeType } from '../../framework/encode';
import type { PageExport, PanelImage } from '../../library/model';
import type { PanelHost } from '../engine';
import type { Rendered, RenderRequest } from '../road';
import type { PanelSettings } from '../types';

export interface FakeRendered extends Rendered {
  content: string;
  released: number;
}

export interface FakeHostOptions {
  depth?: number;
  native?: boolean;
  /** Names whose render rejects with this text. */
  renderFails?: Record<string, string>;
  /** Paths whose write rejects with this text. */
  /** A text fails the write with an Error of that message; an error is thrown as it is. */
  writeFails?: (path: string) => string | Error | null;
  /** Extra turns of the event loop a render takes, by image name (reorders completions). */
  delays?: Record<string, number>;
  folderAnswers?: (string | null)[];
  saveAnswers?: (string | null)[];
  confirmAnswer?: boolean;
  /** Files on disk before the run, by path. */
  existing?: Record<string, string>;
}

const turns = async (n: number) => {
  for (let i = 0; i < n; i++) await new Promise((r) => setTimeout(r, 0));
};

export function makeFakeHost(options: FakeHostOptions = {}) {
  const files = new Map<string, string>(Object.entries(options.existing ?? {}));
  const alerts: string[] = [];
  const confirms: string[] = [];
  const renders: FakeRendered[] = [];
  const downloads: string[] = [];
  let inFlight = 0;
  let maxInFlight = 0;
  const folderAnswers = [...(options.folderAnswers ?? [])];
  const saveAnswers = [...(options.saveAnswers ?? [])];
  const encoded = (r: FakeRendered, type: EncodeType, quality: number) => `${type}|${quality}|${r.content}`;

  const host: PanelHost<FakeRendered> = {
    depth: options.depth ?? 1,
    isNativeShell: () => options.native ?? true,
    pickFolder: async () => folderAnswers.shift() ?? null,
    confirm: async (message) => {
      confirms.push(message);
      return options.confirmAnswer ?? true;
    },
    alert: (message) => alerts.push(message),
    pace: async () => undefined,
    log: { warn: () => undefined, error: () => undefined },
    io: {
      async render(req: RenderRequest) {
        inFlight++;
        maxInFlight = Math.max(maxInFlight, inFlight);
        try {
          await turns(options.delays?.[req.image.name] ?? 0);
          const failure = options.renderFails?.[req.image.name];
          if (failure) throw new Error(failure);
          const texts = (req.config as FakeDrawing).marks.join(',');
          const r: FakeRendered = { width: 4, height: 3, content: `${req.image.id}[${texts}]`, released: 0, release: () => r.released++ };
          renders.push(r);
          return r;
        } finally {
          inFlight--;
        }
      },
      async write(r, path, type, quality) {
        const failure = options.writeFails?.(path);
        if (typeof failure === 'string') throw new Error(failure);
        if (failure instanceof Error) throw failure;
        files.set(path, encoded(r, type, quality));
        return true;
      },
      exists: async (path) => files.has(path),
      async encode(r, type, quality) {
        return new TextEncoder().encode(encoded(r, type, quality));
      },
      askSavePath: async () => saveAnswers.shift() ?? null,
      async download(r, fileName, type) {
        downloads.push(`${fileName}:${encoded(r, type, 0.9)}`);
      },
    },
  };
  return { host, files, alerts, confirms, renders, downloads, maxInFlight: () => maxInFlight };
}

export function img(name: string, extra: Partial<PanelImage> = {}): PanelImage {
  return { id: `id-${name}`, name, path: '', size: 1, objectUrl: `blob:${name}`, originalImage: null, ...extra };
}

/** A disk import: path and folder known. */
export const disk = (folder: string, name: string, extra: Partial<PanelImage> = {}) =>
  img(name, { path: `${folder}/${name}`, sourceDir: folder, ...extra });

/**
 * A page's drawing settings for the fake page: marks drawn on the photo;
 * "{time}" prints the photo's capture time, in a batch each photo its own.
 */
export interface FakeDrawing {
  marks: string[];
}

const stamp = (image: PanelImage) => image.exifDateTime?.slice(0, 16) ?? '';

/** A page like the watermark page: marks, a suffix, its own capture time per photo and a question when it was typed over. */
export const fakePage: PageExport<FakeDrawing> = {
  mode: 'fake',
  defaultSuffix: '_水印',
  forPhoto: (config, image) => ({ marks: config.marks.map((m) => (m.startsWith('{time}') ? `{time}${stamp(image)}` : m)) }),
  batchQuestion: (config, selected) =>
    config.marks.some((m) => m.startsWith('{time}') && stamp(selected) !== '' && m !== `{time}${stamp(selected)}`) ? { message: 'typed over?', title: 'fake' } : null,
  renderOnPage: () => Promise.reject(new Error('not in Node')),
};

/** The settings of a run of the fake page; `marks` replaces its drawing settings. */
export function settingsFor(images: PanelImage[], extra: Partial<PanelSettings> & { marks?: string[] } = {}): PanelSettings {
  const { marks = ['mark'], ...rest } = extra;
  return {
    page: fakePage as PageExport,
    images,
    selectedImageId: images[0]?.id ?? null,
    config: { marks } satisfies FakeDrawing,
    processingOptions: { format: 'jpeg', quality: 0.8, autoFormat: false },
    outputFolder: '',
    fileNameMode: 'suffix',
    customSuffix: '',
    renameBase: '',
    ...rest,
  };
}
