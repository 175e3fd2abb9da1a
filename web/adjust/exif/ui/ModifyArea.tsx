// The EXIF sub-mode of the "图片调整" tab: the editor embedded and its handle
// for the page, the sidebar and the library's relay and stash (which the
// page's entry hands the library while the EXIF editor is shown).
import { useEffect, useImperativeHandle, useRef, type RefObject } from 'react';
import type { BatchStats, ExifPageHandle } from '../../../common';
import { exposeForAutomation } from '../../../framework';
import { useCurrentLibraryImages, type LibraryKind, type StashRequest, type StashResult } from '../../../library';
import type { ExifEdits } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { ExifContainer, type ExifHandle } from './ExifContainer';

export interface ModifyAreaProps {
  exifRef: RefObject<ExifPageHandle | null>;
  onImagesProcessed: (stats: BatchStats) => void;
}

export function ModifyArea({ exifRef, onImagesProcessed }: ModifyAreaProps) {
  const exif = useExifContext();
  const handle = useRef<ExifHandle | null>(null);

  useImperativeHandle(exifRef, () => ({
    reset: () => handle.current?.reset(),
    copyFromPrev: () => handle.current?.copyFromPrev(),
    reloadExif: () => handle.current?.reloadExif(),
    exportCurrentImage: () => handle.current?.exportCurrentImage() ?? Promise.resolve(false),
    startBatchProcessing: (onProgress?: (done: number, total: number) => void) =>
      handle.current?.startBatchProcessing(onProgress) ?? Promise.resolve({ success: 0, failed: 0, total: 0, canceled: 0 }),
    stashCurrentImage: (r: StashRequest) => handle.current?.stashCurrentImage(r) ?? Promise.resolve<StashResult>('unsupported'),
    relayBatch: (l: LibraryKind, p: (done: number, total: number) => void) => handle.current?.relayExifBatch(l, p) ?? Promise.resolve(0),
  }));

  // Benchmarks drive a batch of hundreds of photos without clicking through each one.
  const { replaceEditsOf } = exif;
  const shown = useCurrentLibraryImages();
  useEffect(() => {
    exposeForAutomation('exif', {
      editAll: (edits: ExifEdits) => replaceEditsOf(shown.map((i) => i.id), edits),
      startBatch: () => handle.current?.startBatchProcessing(),
    });
  }, [replaceEditsOf, shown]);

  return <ExifContainer embedded ref={handle} onImagesProcessed={onImagesProcessed} />;
}
