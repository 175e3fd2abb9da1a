// The "图片调整" tab's frame as far as the EXIF editor needs it: the tab row
// (three adjustment panels and "EXIF 编辑"), the EXIF header buttons, and
// the page's handle, relay and stash registrations while EXIF is shown. The
// adjustment panels themselves are another page's and stay empty here.
import { useEffect, useImperativeHandle, useMemo, useRef, type RefObject } from 'react';
import type { BatchProgress, BatchStats, EditorPageHandle, ExifPageHandle } from '../../../common';
import { exposeForAutomation } from '../../../framework';
import { useCurrentLibraryImages, useLibraryImages, useRelay, useStash, type LibraryKind, type StashRequest, type StashResult } from '../../../library';
import type { ExifEdits } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { ExifContainer, ExifHeaderButtons, type ExifHandle } from './ExifContainer';

export type ModifySubMode = 'adjust' | 'exif';
export type ModifyPanel = 'rotate' | 'size' | 'filter';

const PANELS: { panel: ModifyPanel; label: string }[] = [
  { panel: 'rotate', label: '图片矫正' },
  { panel: 'size', label: '尺寸调整' },
  { panel: 'filter', label: '滤镜调整' },
];

export interface ModifyAreaProps {
  subMode: ModifySubMode;
  onSubModeChange: (mode: ModifySubMode) => void;
  adjustPanel: ModifyPanel;
  onAdjustPanelChange: (panel: ModifyPanel) => void;
  exifRef: RefObject<ExifPageHandle | null>;
  pageRef: RefObject<EditorPageHandle | null>;
  onImagesProcessed: (stats: BatchStats) => void;
}

export function ModifyArea({ subMode, onSubModeChange, adjustPanel, onAdjustPanelChange, exifRef, pageRef, onImagesProcessed }: ModifyAreaProps) {
  const exif = useExifContext();
  const handle = useRef<ExifHandle | null>(null);
  const origin = useLibraryImages('origin');
  const relayLibrary = useLibraryImages('relay');
  const { registerRelay } = useRelay();
  const { registerStash } = useStash();
  const isExif = subMode === 'exif';

  useImperativeHandle(exifRef, () => ({
    reset: () => handle.current?.reset(),
    copyFromPrev: () => handle.current?.copyFromPrev(),
    reloadExif: () => handle.current?.reloadExif(),
    exportCurrentImage: () => handle.current?.exportCurrentImage() ?? Promise.resolve(false),
    startBatchProcessing: (onProgress?: (done: number, total: number) => void) =>
      handle.current?.startBatchProcessing(onProgress) ?? Promise.resolve({ success: 0, failed: 0, total: 0, canceled: 0 }),
    stashCurrentImage: (r: StashRequest) => handle.current?.stashCurrentImage(r) ?? Promise.resolve<StashResult>('unsupported'),
    relayExifBatch: (l: LibraryKind, p?: (done: number, total: number) => void) => handle.current?.relayExifBatch(l, p) ?? Promise.resolve(0),
  }));
  // The page's own handle forwards to the EXIF editor while it is shown; the
  // adjustment panels have no operations yet.
  useImperativeHandle(
    pageRef,
    () => ({
      reset: () => {
        if (isExif) exifRef.current?.reset();
      },
      exportCurrentImage: async () => (isExif ? exifRef.current?.exportCurrentImage() : undefined),
      startBatchProcessing: (onProgress?: BatchProgress) => (isExif ? exifRef.current?.startBatchProcessing(onProgress) : undefined),
    }),
    [isExif, exifRef],
  );

  const counts = useMemo(() => {
    const n = (list: { id: string }[]) => list.filter((i) => (exif.allModifiedCounts[i.id] ?? 0) > 0).length;
    return { origin: n(origin), relay: n(relayLibrary) };
  }, [exif.allModifiedCounts, origin, relayLibrary]);

  useEffect(() => {
    if (!isExif) return;
    registerRelay((library, onProgress) => handle.current?.relayExifBatch(library, onProgress) ?? Promise.resolve(0), counts);
    return () => registerRelay(null);
  }, [isExif, counts, registerRelay]);

  useEffect(() => {
    if (!isExif) return;
    registerStash((request) => handle.current?.stashCurrentImage(request) ?? Promise.resolve<StashResult>('unsupported'));
    return () => registerStash(null);
  }, [isExif, registerStash]);

  // Benchmarks drive a batch of hundreds of photos without clicking through each one.
  const { replaceEditsOf } = exif;
  const shown = useCurrentLibraryImages();
  useEffect(() => {
    exposeForAutomation('exif', {
      editAll: (edits: ExifEdits) => replaceEditsOf(shown.map((i) => i.id), edits),
      startBatch: () => handle.current?.startBatchProcessing(),
    });
  }, [replaceEditsOf, shown]);

  const exifMarked = exif.modifiedFields.length > 0 || exif.removeAll;
  return (
    <div className="modify-page">
      <div className="modify-head">
        <div className="modify-tabs" role="tablist" aria-label="功能切换">
          {PANELS.map((p) => (
            <button
              key={p.panel}
              type="button"
              role="tab"
              aria-selected={!isExif && adjustPanel === p.panel}
              className={!isExif && adjustPanel === p.panel ? 'modify-tab is-active' : 'modify-tab'}
              onClick={() => {
                onSubModeChange('adjust');
                onAdjustPanelChange(p.panel);
              }}
            >
              {p.label}
            </button>
          ))}
          <button
            type="button"
            role="tab"
            aria-selected={isExif}
            className={['modify-tab', isExif ? 'is-active' : '', exifMarked ? 'has-edit' : ''].filter(Boolean).join(' ')}
            onClick={() => onSubModeChange('exif')}
          >
            EXIF 编辑{exifMarked ? <span className="modify-tab-dot" aria-hidden="true" /> : null}
          </button>
        </div>
        {isExif ? <ExifHeaderButtons onCopyFromPrev={() => handle.current?.copyFromPrev()} /> : null}
      </div>
      {isExif ? <ExifContainer embedded ref={handle} onImagesProcessed={onImagesProcessed} /> : <div className="modify-adjust-area" />}
    </div>
  );
}
