// An image's bytes, on demand. A photo imported from disk keeps its path,
// its size and a small thumbnail, never its bytes: a library of a thousand
// photos would otherwise hold gigabytes in the web view's blob store. Pages
// read the bytes here when an export, a preview or an edit needs them
// (through the byte channel: about 5 ms for 10 MB) and let them go after.
// Dropped files, results and copies of them have no file and keep their
// bytes in `sourceBlob`.
//
// A disk image's `objectUrl` stays a working address of the full picture
// for code that still reads it (app://localhost/@disk/<path>: the host reads
// the file when the address is loaded); new code should use the accessors.
import { commands, imageDamage as hostImageDamage, isNativeShell } from '../framework';
import { whenRead } from './importProgress';
import type { SharedImage } from './types';

/** What the accessors need of an image (pages' own records of library images carry these too). */
export type ImageByteSource = Pick<SharedImage, 'name' | 'objectUrl' | 'sourceBlob'> & { path?: string; mimeType?: string };

const DISK_URL_PREFIX = 'app://localhost/@disk/';

/** The address the host serves the file at `path` under. */
export function diskImageUrl(path: string): string {
  return DISK_URL_PREFIX + encodeURIComponent(path);
}

/** The file an image's bytes are read from: its own path, or the file a copy of it was made from; null when it holds its bytes. */
export function diskSourceOf(image: ImageByteSource): string | null {
  if (image.sourceBlob) return null;
  if (image.path && image.objectUrl) return image.path;
  if (image.objectUrl.startsWith(DISK_URL_PREFIX)) {
    try {
      return decodeURIComponent(image.objectUrl.slice(DISK_URL_PREFIX.length));
    } catch {
      return null;
    }
  }
  return null;
}

/** Whether the image's bytes can be had now (a disk import that is still loading cannot). */
export function hasImageBytes(image: ImageByteSource): boolean {
  return !!image.sourceBlob || diskSourceOf(image) !== null;
}

export interface ImageBytesDeps {
  readFile: (path: string) => Promise<ArrayBuffer>;
}

const defaultDeps: ImageBytesDeps = { readFile: (path) => commands.readFileBinary(path) };

/**
 * The file an image's bytes are read from, once the import reading it has
 * (the image may be a placeholder the import fills later); null when it has
 * no file or the import could not read it.
 */
export async function readableSourceOf(image: ImageByteSource): Promise<string | null> {
  const path = diskSourceOf(image);
  if (path !== null || image.sourceBlob || !image.path) return path;
  const filled = await whenRead(image.path);
  return filled?.objectUrl ? image.path : null;
}

/** The image's file bytes, exactly as on disk or as dropped. Waits while a disk import is still reading it; rejects when it could not, or when the file is gone. */
export async function loadImageBytes(image: ImageByteSource, deps: ImageBytesDeps = defaultDeps): Promise<Uint8Array> {
  if (image.sourceBlob) return new Uint8Array(await image.sourceBlob.arrayBuffer());
  const path = await readableSourceOf(image);
  if (path === null) throw new Error(`图片 ${image.name} 还没有读入`);
  const data: unknown = await deps.readFile(path);
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw new Error(`读取 ${path} 的结果不是文件内容`);
}

/** The image's bytes as a Blob of its type (its own `sourceBlob` when it has one). */
export async function loadImageBlob(image: ImageByteSource, deps: ImageBytesDeps = defaultDeps): Promise<Blob> {
  if (image.sourceBlob) return image.sourceBlob;
  return new Blob([(await loadImageBytes(image, deps)) as BlobPart], { type: image.mimeType ?? '' });
}

/** An object URL of the full picture, valid until `release` (which is safe to call twice). */
export interface ImageUrlLease {
  url: string;
  release(): void;
}

export async function acquireImageUrl(image: ImageByteSource, deps: ImageBytesDeps = defaultDeps): Promise<ImageUrlLease> {
  // The library owns the URL of an image that holds its bytes.
  if (image.sourceBlob && image.objectUrl) return { url: image.objectUrl, release: () => undefined };
  const url = URL.createObjectURL(await loadImageBlob(image, deps));
  let live = true;
  return {
    url,
    release: () => {
      if (!live) return;
      live = false;
      URL.revokeObjectURL(url);
    },
  };
}

/** Runs `run` with an object URL of the full picture and releases it after. */
export async function withImageUrl<T>(image: ImageByteSource, run: (url: string) => T | Promise<T>, deps: ImageBytesDeps = defaultDeps): Promise<T> {
  const lease = await acquireImageUrl(image, deps);
  try {
    return await run(lease.url);
  } finally {
    lease.release();
  }
}

/** Runs `run` with the decoded full picture; the decode is let go after. */
export async function withDecodedImage<T>(image: ImageByteSource, run: (img: HTMLImageElement) => T | Promise<T>, deps: ImageBytesDeps = defaultDeps): Promise<T> {
  return withImageUrl(
    image,
    async (url) => {
      const img = new Image();
      img.decoding = 'async';
      img.src = url;
      try {
        await img.decode();
        return await run(img);
      } finally {
        // Without a source the element lets go of its decoded picture.
        img.removeAttribute('src');
      }
    },
    deps,
  );
}

/**
 * Why the image's data does not decode whole, or null when it does (or when
 * it cannot be checked: outside the desktop app, a format the host has no
 * decoder for, an image with no bytes). The web view's decoders draw what
 * they could read of a cut-off or damaged file and report success, so every
 * road that draws a file the host did not decode asks this first.
 */
export async function imageDamage(image: ImageByteSource, deps: { check?: typeof hostImageDamage } = {}): Promise<string | null> {
  const check = deps.check ?? hostImageDamage;
  if (!isNativeShell()) return null;
  const path = diskSourceOf(image);
  if (path) return check({ filePath: path });
  if (image.sourceBlob) return check({ data: new Uint8Array(await image.sourceBlob.arrayBuffer()) });
  return null;
}
