// The free canvas page: the tools' toolbar, the stage and, while open, the
// export dialog, in a column that fills the page. It offers the shell and
// the sidebar its handle {reset, handleExport}, and its entry the relay and
// stash of the board.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import type { FreeCanvasPageHandle } from '../../common/pageTypes';
import { HintToast, type Hint } from '../../common/HintToast';
import { commands, exposeForAutomation } from '../../framework';
import {
  defaultExportSettings,
  loadExportSettings,
  makeImageId,
  RESET_EVENT,
  saveExportSettings,
  useRelay,
  useSharedImageContext,
  useSharedImageStore,
  useSharedImageSelection,
  type ExportSettings,
  type SharedImage,
  type StashRequest,
  type StashResult,
} from '../../library';
import { defaultFreeCanvasExportExtra, freeCanvasExportExtraRecord, type FreeCanvasExportExtra } from '../exportExtra';
import { boardPng, EXPORT_FAILED_PREFIX, exportBoard, RELAY_NAME, unreadableHint, type BoardExportDeps, type BoardPng, type BoardView } from '../export/exportFlow';
import { exportBench } from '../export/exportProbe';
import { defaultBoardExportDeps } from '../export/host';
import { PictureCache } from '../render/pictureCache';
import { stageBench } from '../stage/benchProbe';
import { createPictureLoader } from '../stage/pictureLoader';
import { ViewStore } from '../stage/viewStore';
import type { FreeCanvasStore } from '../store';
import { FreeCanvasExportDialog, type FreeCanvasExportDialogProps } from './FreeCanvasExportDialog';
import { FreeCanvasStage, type FreeCanvasStageHandle } from './FreeCanvasStage';
import { useFreeCanvasStore } from './FreeCanvasProvider';
import { useStageTools } from './useStageTools';
import './freeCanvas.css';
import { noteRender } from '../stage/frameProbe';

export const EMPTY_BOARD_ALERT = '画布还是空的，先加点内容再导出';

function pngImage(png: BoardPng, id: string): SharedImage {
  const blob = new Blob([png.bytes as BlobPart], { type: 'image/png' });
  return { id, name: RELAY_NAME, objectUrl: URL.createObjectURL(blob), size: png.bytes.length, width: png.width, height: png.height, mimeType: 'image/png', sourceBlob: blob };
}

export const FreeCanvasContainer = forwardRef<FreeCanvasPageHandle, { deps?: BoardExportDeps }>(function FreeCanvasContainer({ deps: givenDeps }, ref) {
  noteRender('FreeCanvasContainer');
  const store = useFreeCanvasStore();
  const [view] = useState(() => new ViewStore());
  const stageRef = useRef<FreeCanvasStageHandle>(null);
  const [loader] = useState(() => createPictureLoader((src) => store.pictures.blobOf(src)));
  const pictures = useMemo(() => new PictureCache(loader.load, (src) => stageRef.current?.painter?.pictureLoaded(src)), [loader]);
  const deps = useMemo(() => givenDeps ?? defaultBoardExportDeps(), [givenDeps]);
  useEffect(
    () => () => {
      pictures.clear();
      loader.dispose();
    },
    [pictures, loader],
  );
  // Copies of pictures that left the board go; an undo decodes them again.
  useEffect(() => {
    let elements = store.doc.elements;
    return store.subscribe(() => {
      if (store.doc.elements === elements) return;
      elements = store.doc.elements;
      pictures.retain(new Set(elements.flatMap((e) => (e.kind === 'image' ? [e.src] : []))));
    });
  }, [store, pictures]);

  const [exportSettings, setExportSettingsState] = useState<ExportSettings>(() => loadExportSettings('freecanvas'));
  const changeExportSettings = useCallback((patch: Partial<ExportSettings>) => {
    setExportSettingsState((prev) => {
      const next = { ...prev, ...patch };
      saveExportSettings('freecanvas', next);
      return next;
    });
  }, []);
  const [extra, setExtraState] = useState<FreeCanvasExportExtra>(() => freeCanvasExportExtraRecord.load());
  const extraRef = useRef(extra);
  extraRef.current = extra;
  const changeExtra = useCallback((next: FreeCanvasExportExtra) => {
    setExtraState(next);
    freeCanvasExportExtraRecord.save(next);
  }, []);
  const [exportOpen, setExportOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  /** The board as an export draws it now. */
  const boardView = useCallback((): BoardView => {
    const s = store.getSnapshot();
    return { doc: s.doc, extra: extraRef.current, labelFollowCurve: s.labelFollowCurve, smartConnect: s.smartConnect, text: store.text };
  }, [store]);

  const handleExport = useCallback(() => {
    if (store.doc.elements.length === 0) {
      window.alert(EMPTY_BOARD_ALERT);
      return;
    }
    setMessage(null);
    setExportOpen(true);
  }, [store]);

  const confirmExport = useCallback(
    async (width: number | null) => {
      setBusy(true);
      setMessage(null);
      try {
        const outcome = await exportBoard(boardView(), width, exportSettings, deps);
        if (outcome.status === 'written' && outcome.failed > 0) {
          setMessage(unreadableHint(outcome.failed));
          setExportOpen(false);
        } else if (outcome.status !== 'canceled') setExportOpen(false);
      } catch (err) {
        console.error('[FreeCanvas] 导出失败:', err);
        setMessage(EXPORT_FAILED_PREFIX + (err instanceof Error ? err.message : String(err)).replace(/^导出失败：/, ''));
      } finally {
        setBusy(false);
      }
    },
    [boardView, exportSettings, deps],
  );

  const pickFolder = useCallback(() => {
    commands.selectOutputFolder().then(
      (folder) => {
        if (folder) changeExportSettings({ outputFolder: folder });
      },
      (err: unknown) => console.error('[FreeCanvas] 选择导出文件夹失败:', err),
    );
  }, [changeExportSettings]);

  // The library's relay and stash: the board at its natural size (within the limits), as PNG.
  const library = useSharedImageContext();
  const selection = useSharedImageSelection();
  const relayBatch = useCallback(
    async (lib: 'origin' | 'relay', onProgress: (done: number, total: number) => void) => {
      if (lib === 'relay') return 0;
      try {
        onProgress(0, 1);
        const png = await boardPng(boardView(), deps);
        if (!png) return 0;
        onProgress(1, 1);
        library.upsertRelayImages([{ ...pngImage(png, makeImageId('freecanvas')), library: 'relay' }]);
        return 1;
      } catch (err) {
        console.error('[FreeCanvas] 批量接力失败:', err);
        return 0;
      }
    },
    [boardView, deps, library],
  );
  const stashCurrentImage = useCallback(
    async (request: StashRequest): Promise<StashResult> => {
      try {
        const png = await boardPng(boardView(), deps);
        if (!png) return 'empty';
        if (request.mode === 'replace' && request.replaceId) {
          const { id: _id, ...patch } = pngImage(png, request.replaceId);
          library.replaceImageAsset(request.replaceId, { ...patch, stashed: true });
          selection.setSelectedImageId(request.replaceId);
        } else {
          library.addImagesToFront([{ ...pngImage(png, makeImageId('freecanvas-stash')), stashed: true }]);
        }
        return 'ok';
      } catch (err) {
        console.error('[FreeCanvas] 接力画布失败:', err);
        return 'error';
      }
    },
    [boardView, deps, library, selection],
  );

  useImperativeHandle(ref, () => ({ reset: store.reset, handleExport, relayBatch, stashCurrentImage }), [store, handleExport, relayBatch, stashCurrentImage]);

  useEffect(() => {
    const onReset = () => {
      store.reset();
      setExportSettingsState({ ...defaultExportSettings });
      setExtraState(defaultFreeCanvasExportExtra());
    };
    window.addEventListener(RESET_EVENT, onReset);
    return () => window.removeEventListener(RESET_EVENT, onReset);
  }, [store]);

  const { runRelay } = useRelay();
  const libraryStore = useSharedImageStore();
  useEffect(
    () =>
      exposeForAutomation('freeCanvas', {
        store,
        view,
        stage: stageRef,
        pictures,
        handleExport,
        setExportSettings: changeExportSettings,
        setExtra: changeExtra,
        bench: stageBench(store, () => stageRef.current?.painter ?? null, view, pictures, () => stageRef.current?.canvas ?? null),
        exportBench: exportBench(deps, boardView),
        relay: async () => {
          await runRelay('origin', () => undefined);
          return libraryStore.getSnapshot().images.map((i) => i.name);
        },
      }),
    [store, view, pictures, handleExport, changeExportSettings, changeExtra, runRelay, libraryStore, deps, boardView],
  );

  // The unreadable-pictures hint goes after a while, like every hint.
  const [hint, setHint] = useState<Hint | null>(null);
  useEffect(() => {
    if (exportOpen || !message) return undefined;
    setHint({ id: Date.now(), text: message });
    const timer = setTimeout(() => {
      setHint(null);
      setMessage(null);
    }, 4000);
    return () => clearTimeout(timer);
  }, [exportOpen, message]);

  const tools = useStageTools({ store, view, stage: stageRef });
  return (
    <div className="freecanvas-container">
      {tools.toolbar}
      <FreeCanvasStage ref={stageRef} source={tools.source} view={view} pictures={pictures} canvasProps={tools.canvasProps} onResize={tools.onStageResize}>
        {tools.layers}
      </FreeCanvasStage>
      {exportOpen ? (
        <ExportDialogHost
          store={store}
          pictures={pictures}
          settings={exportSettings}
          onSettingsChange={changeExportSettings}
          extra={extra}
          onExtraChange={changeExtra}
          onPickFolder={pickFolder}
          onCancel={() => setExportOpen(false)}
          onConfirm={(w) => void confirmExport(w)}
          busy={busy}
          message={message}
        />
      ) : null}
      <HintToast hint={hint} />
    </div>
  );
});

/** The dialog follows the board while open; the page itself renders on no board change. */
function ExportDialogHost({ store, ...props }: Omit<FreeCanvasExportDialogProps, 'board'> & { store: FreeCanvasStore }) {
  const snap = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const board = useMemo(
    () => ({ doc: snap.doc, labelFollowCurve: snap.labelFollowCurve, smartConnect: snap.smartConnect, text: store.text }),
    [snap.doc, snap.labelFollowCurve, snap.smartConnect, store.text],
  );
  return <FreeCanvasExportDialog board={board} {...props} />;
}
