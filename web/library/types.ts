/** The two libraries of the shared list: imported photos and batch-relay results. */
export type LibraryKind = 'origin' | 'relay';

/** One entry of the shared library. Pages read it; only the library's operations change it. */
export interface SharedImage {
  id: string;
  name: string;
  /**
   * Address of the full picture; empty while a disk import is still loading.
   * For a disk import it is served from the file on demand (see
   * `loadImageBytes` and `acquireImageUrl`, which new code should use).
   */
  objectUrl: string;
  /** Bytes of the image; 0 while a disk import is loading. */
  size: number;
  width: number;
  height: number;
  mimeType: string;
  /** Full source path of a disk import. */
  path?: string;
  sourceDir?: string;
  /**
   * The bytes of an image that has no file: dropped or picked files, results
   * and their copies. Disk imports keep their path instead, so that the
   * library's memory does not grow with the photos' size.
   */
  sourceBlob?: Blob;
  /** Absent counts as "origin". */
  library?: LibraryKind;
  relayFrom?: string;
  relayGroup?: string;
  copyRootId?: string;
  copyIndex?: number;
  stashed?: boolean;
  stashedFrom?: string;
  /** 'YYYY-MM-DD HH:MM:SS' */
  exifDateTime?: string;
  exifAltitude?: number;
  exifLatitude?: number;
  exifLongitude?: number;
}

/** A result a page hands back to the library, as a relay result or a stash result. */
export type ToolResultImage = SharedImage;

/** Asked before the user's click changes the selection; false keeps the old one. */
export type SelectGuard = (id: string) => Promise<boolean>;

export function libraryOf(image: SharedImage): LibraryKind {
  return image.library === 'relay' ? 'relay' : 'origin';
}
