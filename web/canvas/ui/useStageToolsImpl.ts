// The tools' side of the stage: gestures, keys, toolbar, panels, minimap,
// clipboard paste and strip drops, over the stage the container hosts.
import { createElement, useEffect, useMemo, useState, useSyncExternalStore, type DragEvent } from 'react';
import { useSpaceHeld } from '../../common/useSpaceHeld';
import { useSharedImageContext } from '../../library';
import { commonGroup, isLocked, type ConnectorStyle } from '../model';
import type { StageDrawState, StageSource } from '../stage/StagePainter';
import type { FreeCanvasStore } from '../store';
import { dropEffectFor, droppedImageId, pictureForDrop, STRIP_DRAG_TYPE } from '../tools/drop';
import type { Gesture } from '../tools/state';
import { FreeCanvasToolbar } from './FreeCanvasToolbar';
import { StageInput, settingsSetter } from './stageInput';
import { StageLayers } from './StageLayers';
import { drawStageOverlays } from './stageOverlays';
import { ToolStore } from './toolStore';
import { useClipboardImagePaste } from './useClipboardImagePaste';
import type { StageTools, StageToolsArgs } from './useStageTools';

function movingIds(g: Gesture | null): ReadonlySet<string> | null {
  if (!g) return null;
  switch (g.mode) {
    case 'move':
    case 'moveMulti':
    case 'groupRotate':
    case 'groupScale':
      return new Set(g.items.map((e) => e.id));
    case 'resize':
      return new Set([g.element.id]);
    case 'rotate':
    case 'dimEnd':
    case 'lineEnd':
    case 'dragDimLabel':
      return new Set([g.id]);
    case 'moveAnn':
    case 'resizeAnn':
      return new Set([g.imageId]);
    case 'dragLabel':
      return new Set([g.connectorId]);
    default:
      return null;
  }
}

/** The toolbar follows the page settings and the history's ends, not every edit of the board. */
function ToolbarHost({ store }: { store: FreeCanvasStore }) {
  const settings = useSyncExternalStore(store.subscribe, () => store.pageSettings);
  const followSourceStroke = useSyncExternalStore(store.subscribe, () => store.getSnapshot().followSourceStroke);
  const canUndo = useSyncExternalStore(store.subscribe, () => store.getSnapshot().canUndo);
  const canRedo = useSyncExternalStore(store.subscribe, () => store.getSnapshot().canRedo);
  const actions = useMemo(
    () => ({
      setSettings: settingsSetter(store),
      setConnectorStyle: (style: ConnectorStyle) => store.setConnectorStyle(style),
      setFollowSourceStroke: store.setFollowSourceStroke,
      setMergeEndpoints: store.setMergeEndpoints,
      undo: store.undo,
      redo: store.redo,
      clearCanvas: store.clearCanvas,
      reset: store.reset,
    }),
    [store],
  );
  return createElement(FreeCanvasToolbar, { settings, followSourceStroke, canUndo, canRedo, actions });
}

export function useStageToolsImpl({ store, view, stage }: StageToolsArgs): StageTools {
  const [tools] = useState(() => new ToolStore());
  const { spaceHeldRef } = useSpaceHeld(true);
  const library = useSharedImageContext();
  const input = useMemo(
    () =>
      new StageInput({
        store,
        view,
        tools,
        canvas: () => stage.current?.canvas ?? null,
        requestDraw: () => stage.current?.requestDraw(),
        spaceHeld: () => spaceHeldRef.current === true,
      }),
    [store, view, tools, stage, spaceHeldRef],
  );

  useEffect(() => () => input.dispose(), [input]);
  useEffect(() => store.onDocReplaced(input.docReplaced), [store, input]);
  useEffect(() => {
    let count = store.doc.elements.length;
    input.elementsChanged();
    return store.subscribe(() => {
      if (store.doc.elements.length === count) return;
      count = store.doc.elements.length;
      input.elementsChanged();
    });
  }, [store, input]);
  useEffect(() => {
    const up = () => input.abandon();
    window.addEventListener('mouseup', up);
    window.addEventListener('blur', up);
    window.addEventListener('keydown', input.keyDown);
    return () => {
      window.removeEventListener('mouseup', up);
      window.removeEventListener('blur', up);
      window.removeEventListener('keydown', input.keyDown);
    };
  }, [input]);
  // The wheel must not scroll the page: a passive React handler cannot prevent that.
  useEffect(() => {
    const canvas = stage.current?.canvas;
    if (!canvas) return undefined;
    canvas.addEventListener('wheel', input.wheel, { passive: false });
    return () => canvas.removeEventListener('wheel', input.wheel);
  }, [stage, input]);
  useEffect(() => tools.subscribe(() => stage.current?.requestDraw()), [tools, stage]);

  useClipboardImagePaste(true, (picture) => {
    store.addImageFromShared(picture);
    // The board made its own address from the bytes; the one used to read the size is no longer needed.
    if (!store.pictures.owns(picture.src)) URL.revokeObjectURL(picture.src);
  });

  const source: StageSource = useMemo(
    () => ({
      getView: view.get,
      getDrawState: (): StageDrawState => {
        const s = tools.stage;
        const settings = store.getSnapshot();
        const select = settings.tool === 'select';
        const group = s.multi.length > 1 && commonGroup(store.doc, s.multi) !== null;
        // Handles belong to the select tool and to elements that may move.
        const single = select && settings.selectedId && !isLocked(store.doc, settings.selectedId) ? settings.selectedId : null;
        return {
          selectId: single,
          selectIds: select && !group ? s.multi : [],
          editingId: s.editing?.id ?? null,
          alignGuides: s.guides,
          moving: movingIds(s.gesture),
          translating: s.gesture?.mode === 'move' || s.gesture?.mode === 'moveMulti',
        };
      },
      drawOverlay: (ctx, frame) =>
        drawStageOverlays(ctx, {
          doc: store.doc,
          settings: store.getSnapshot(),
          stage: tools.stage,
          measure: store.text.measure,
          zoom: frame.view.zoom,
          time: frame.time,
        }),
      isAnimating: () => store.getSnapshot().tool === 'connect',
    }),
    [store, view, tools],
  );

  const onDrop = (e: DragEvent<HTMLCanvasElement>) => {
    tools.update({ dropActive: false });
    e.preventDefault();
    const id = droppedImageId(e.dataTransfer.getData(STRIP_DRAG_TYPE));
    if (!id) return;
    const image = library.getImageById(id);
    const picture = image ? pictureForDrop(image) : null;
    if (!picture) return;
    const v = view.get();
    const r = e.currentTarget.getBoundingClientRect();
    store.addImageFromShared(picture, { x: v.ox + (e.clientX - r.left) / v.zoom, y: v.oy + (e.clientY - r.top) / v.zoom });
  };

  return {
    source,
    canvasProps: {
      onPointerDown: input.pointerDown,
      onPointerMove: input.pointerMove,
      onPointerUp: input.pointerUp,
      onDoubleClick: input.doubleClick,
      onDragOver: (e) => {
        if (!e.dataTransfer.types.includes(STRIP_DRAG_TYPE)) return;
        e.preventDefault();
        e.dataTransfer.dropEffect = dropEffectFor(e.dataTransfer.effectAllowed);
        tools.update({ dropActive: true });
      },
      onDragLeave: (e) => {
        if (e.relatedTarget) tools.update({ dropActive: false });
      },
      onDrop,
    },
    toolbar: createElement(ToolbarHost, { store }),
    layers: createElement(StageLayers, { store, view, tools, input, stageBox: () => stage.current?.canvas?.getBoundingClientRect() ?? null }),
    onStageResize: (w, h) => {
      tools.update({ size: { w: Math.max(1, w), h: Math.max(1, h) } });
      input.elementsChanged();
    },
  };
}
