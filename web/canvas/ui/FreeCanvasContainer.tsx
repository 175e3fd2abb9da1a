// The free canvas page: the tools' toolbar, the stage and, while open, the
// export dialog, in a column that fills the page. It offers the shell and
// the sidebar its handle {reset, handleExport}.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import type { FreeCanvasPageHandle } from '../../common/pageTypes';
import { exposeForAutomation } from '../../framework';
import { loadExportSettings, RESET_EVENT, defaultExportSettings, type ExportSettings } from '../../library';
import { defaultFreeCanvasExportExtra, freeCanvasExportExtraRecord, type FreeCanvasExportExtra } from '../exportExtra';
import { PictureCache } from '../render/pictureCache';
import { createPictureLoader } from '../stage/pictureLoader';
import { ViewStore } from '../stage/viewStore';
import { FreeCanvasStage, type FreeCanvasStageHandle } from './FreeCanvasStage';
import { useFreeCanvasStore } from './FreeCanvasProvider';
import { useStageTools } from './useStageTools';
import './freeCanvas.css';

export const EMPTY_BOARD_ALERT = '画布还是空的，先加点内容再导出';

export const FreeCanvasContainer = forwardRef<FreeCanvasPageHandle>(function FreeCanvasContainer(_props, ref) {
  const store = useFreeCanvasStore();
  const [view] = useState(() => new ViewStore());
  const stageRef = useRef<FreeCanvasStageHandle>(null);
  const [loader] = useState(createPictureLoader);
  const pictures = useMemo(() => new PictureCache(loader.load, (src) => stageRef.current?.painter?.pictureLoaded(src)), [loader]);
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

  const [, setExportSettingsState] = useState<ExportSettings>(() => loadExportSettings('freecanvas'));
  const [, setExtraState] = useState<FreeCanvasExportExtra>(() => freeCanvasExportExtraRecord.load());
  const [exportOpen, setExportOpen] = useState(false);

  const handleExport = useCallback(() => {
    if (store.doc.elements.length === 0) {
      window.alert(EMPTY_BOARD_ALERT);
      return;
    }
    setExportOpen(true);
  }, [store]);

  useImperativeHandle(ref, () => ({ reset: store.reset, handleExport }), [store, handleExport]);

  useEffect(() => {
    const onReset = () => {
      store.reset();
      setExportSettingsState({ ...defaultExportSettings });
      setExtraState(defaultFreeCanvasExportExtra());
    };
    window.addEventListener(RESET_EVENT, onReset);
    return () => window.removeEventListener(RESET_EVENT, onReset);
  }, [store]);

  useEffect(() => exposeForAutomation('freeCanvas', { store, view, stage: stageRef, pictures, handleExport }), [store, view, pictures, handleExport]);

  const tools = useStageTools({ store, view, stage: stageRef });
  return (
    <div className="freecanvas-container">
      {tools.toolbar}
      <FreeCanvasStage ref={stageRef} source={tools.source} view={view} pictures={pictures} canvasProps={tools.canvasProps} onResize={tools.onStageResize}>
        {tools.layers}
      </FreeCanvasStage>
      {exportOpen ? <div className="freecanvas-export-pending" hidden /> : null}
    </div>
  );
});
