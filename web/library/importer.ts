// Bringing photos into the library: disk paths (file dialog, folder) and
// browser files (file input, drops). Placeholders appear at once; the files
// are then filled in one after another, in order, while a few files ahead are
// already being read and decoded: WebKit decodes each <img> on its own
// decoder thread, so a short look-ahead keeps several cores busy, and the cap
// bounds memory to a few full-size decodes at a time.
import { commands } from '../framework';
import { captureMetaReadLimit, captureMetaToImageFields, readCaptureMeta } from './captureMeta';
import { decodeForLibrary, type DecodedImage } from './decode';
import { makeImageId } from './imageId';
import { joinPath, parentFolder, pathBaseName } from './paths';
import { primeThumbnail, reserveThumbnail } from './thumbnails';
import type { SharedImage } from './types';

export const ACCEPTED_IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp'] as const;

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
}

export function isAcceptedImageName(name: string): boolean {
  return (ACCEPTED_IMAGE_EXTENSIONS as readonly string[]).includes(extensionOf(name));
}

export function mimeTypeForName(name: string): string {
  switch (extensionOf(name)) {
    case 'png':
      return 'image/png';
    case 'webp':
      return 'image/webp';
    case 'gif':
      return 'image/gif';
    case 'bmp':
      return 'image/bmp';
    default:
      return 'image/jpeg';
  }
}

/** What an import needs from the library. */
export interface ImportTarget {
  addImages(images: readonly SharedImage[]): SharedImage[];
  updateImage(id: string, patch: Partial<SharedImage>): void;
  updateImageDimensions(id: string, width: number, height: number): void;
  getImageById(id: string): SharedImage | undefined;
}

export interface ImportDeps {
  readFile: (path: string) => Promise<ArrayBuffer>;
  decode: (blob: Blob) => Promise<DecodedImage>;
  createUrl: (blob: Blob) => string;
  revokeUrl: (url: string) => void;
  /** Lets the page paint between two files. */
  pause: () => Promise<void>;
}

export const defaultImportDeps: ImportDeps = {
  readFile: (path) => commands.readFileBinary(path),
  decode: decodeForLibrary,
  createUrl: (blob) => URL.createObjectURL(blob),
  revokeUrl: (url) => URL.revokeObjectURL(url),
  pause: () => new Promise((resolve) => setTimeout(resolve, 0)),
};

function asArrayBuffer(value: unknown): ArrayBuffer {
  if (value instanceof ArrayBuffer) return value;
  if (ArrayBuffer.isView(value)) return value.buffer.slice(value.byteOffset, value.byteOffset + value.byteLength) as ArrayBuffer;
  throw new Error('读取结果不是文件内容');
}

/** How many disk files are read and decoded ahead of the one being filled in. */
export const IMPORT_LOOKAHEAD = 2;

interface LoadedFile {
  bytes: Uint8Array;
  blob: Blob;
  capture: Partial<SharedImage>;
  decoded: DecodedImage;
}

/** Disk import: placeholders first, then each file's bytes, size, thumbnail and capture data. Returns the number added. */
export async function importDiskPaths(paths: readonly string[], target: ImportTarget, deps: ImportDeps = defaultImportDeps): Promise<number> {
  const accepted = paths.filter((p) => typeof p === 'string' && isAcceptedImageName(pathBaseName(p)));
  if (accepted.length === 0) return 0;
  const placeholders: SharedImage[] = accepted.map((path) => ({
    id: makeImageId(),
    name: pathBaseName(path),
    objectUrl: '',
    size: 0,
    width: 0,
    height: 0,
    mimeType: mimeTypeForName(path),
    path,
    sourceDir: parentFolder(path),
  }));
  // Only what was really added is loaded: a file already in the library is not read again.
  const added = target.addImages(placeholders);
  const load = async (ph: SharedImage): Promise<LoadedFile | null> => {
    // Removed or cleared while earlier files were loading: nothing to read.
    if (!target.getImageById(ph.id)) return null;
    const bytes = new Uint8Array(asArrayBuffer(await deps.readFile(ph.path!)));
    const blob = new Blob([bytes], { type: ph.mimeType });
    const capture = captureMetaToImageFields(readCaptureMeta(bytes));
    if (!target.getImageById(ph.id)) return null;
    return { bytes, blob, capture, decoded: await deps.decode(blob) };
  };
  const inFlight: Promise<LoadedFile | null>[] = [];
  let started = 0;
  const startNext = () => {
    if (started >= added.length) return;
    const loading = load(added[started++]);
    loading.catch(() => undefined);  // reported when its turn comes
    inFlight.push(loading);
  };
  for (let k = 0; k < IMPORT_LOOKAHEAD; k++) startNext();
  for (const ph of added) {
    const loading = inFlight.shift()!;
    try {
      const file = await loading;
      if (file && target.getImageById(ph.id)) {
        const { bytes, blob, capture, decoded } = file;
        const objectUrl = deps.createUrl(blob);
        if (decoded.thumb) primeThumbnail(objectUrl, blob, decoded.thumb);
        target.updateImage(ph.id, {
          objectUrl,
          size: bytes.length,
          width: decoded.width,
          height: decoded.height,
          mimeType: ph.mimeType,
          sourceBlob: blob,
          ...capture,
        });
      }
    } catch (err) {
      console.error(`处理文件 ${ph.name} 失败:`, err);
    }
    startNext();
    await deps.pause();
  }
  return added.length;
}

/** Browser files (picked or dropped): added at once with their own URL, then measured one by one. */
export async function importBrowserFiles(files: readonly File[], target: ImportTarget, deps: ImportDeps = defaultImportDeps): Promise<number> {
  const images = files.filter((f) => typeof f.type === 'string' && f.type.startsWith('image/'));
  if (images.length === 0) return 0;
  console.warn('[SharedImageLibrary] 这批图片没有磁盘路径，「覆盖原图」不可用：', images.map((f) => f.name).join(', '));
  const entries = images.map((file) => ({
    file,
    image: {
      id: makeImageId(),
      name: file.name,
      objectUrl: deps.createUrl(file),
      size: file.size,
      width: 0,
      height: 0,
      mimeType: file.type || 'image/jpeg',
      sourceBlob: file,
    } satisfies SharedImage,
  }));
  const added = new Set(target.addImages(entries.map((e) => e.image)).map((i) => i.id));
  const reserved = new Map<string, (thumb: Blob | null) => void>();
  for (const e of entries) {
    if (added.has(e.image.id)) reserved.set(e.image.id, reserveThumbnail(e.image.objectUrl, e.file));
    else deps.revokeUrl(e.image.objectUrl);
  }

  for (const { file, image } of entries) {
    if (!added.has(image.id)) continue;
    const settleThumb = reserved.get(image.id)!;
    if (!target.getImageById(image.id)) {
      settleThumb(null);
      continue;
    }
    try {
      const head = new Uint8Array(await file.slice(0, captureMetaReadLimit).arrayBuffer());
      const capture = captureMetaToImageFields(readCaptureMeta(head));
      if (Object.keys(capture).length > 0) target.updateImage(image.id, capture);
    } catch (err) {
      console.error(`读取拍摄信息失败 ${image.name}:`, err);
    }
    try {
      const decoded = await deps.decode(file);
      settleThumb(decoded.thumb);
      target.updateImageDimensions(image.id, decoded.width, decoded.height);
    } catch (err) {
      console.error(`获取图片尺寸失败 ${image.name}:`, err);
    } finally {
      settleThumb(null);
    }
    await deps.pause();
  }
  return added.size;
}

/** Full paths of the image files directly inside a folder, in listing order. */
export async function listFolderImages(folder: string): Promise<string[]> {
  const entries = await commands.readDirectory(folder);
  return entries.filter((e) => !e.isDirectory && isAcceptedImageName(e.name)).map((e) => joinPath(folder, e.name));
}
