// The DOM laid over the stage: guide, empty-board hint, marquee, text
// editor, inspector or multi-selection bar, minimap, zoom bar, drop
// highlight and the transient hint. Each part subscribes to the slices it
// shows, so a pan or a drag re-renders only what follows the view or the
// moved elements, not the whole overlay.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { CanvasEmptyState } from '../../common/CanvasEmptyState';
import { HintToast } from '../../common/HintToast';
import { boardToScreen, elementsUnion, findElement, makeElementId, type CanvasOp } from '../model';
import { noteRender } from '../stage/frameProbe';
import type { ViewStore } from '../stage/viewStore';
import type { FreeCanvasStore } from '../store';
import { centreOn, fitAll, zoomCentred } from '../tools/view';
import { FreeCanvasInspector } from './FreeCanvasInspector';
import { FreeCanvasMinimap } from './FreeCanvasMinimap';
import { MultiSelectionBar } from './MultiSelectionBar';
import { OperationGuide } from './OperationGuide';
import type { StageInput } from './stageInput';
import { TextEditor } from './TextEditor';
import type { ToolStore } from './toolStore';
import { ZoomBar } from './ZoomBar';
import './tools.css';

export const HINT_MS = 1800;

interface Props {
  store: FreeCanvasStore;
  view: ViewStore;
  tools: ToolStore;
  input: StageInput;
  stageBox: () => DOMRect | null;
}

/** One slice of an outside store: the component re-renders when the slice changes, not the store. */
function useSlice<S, T>(source: { subscribe: (l: () => void) => () => void }, read: () => S, pick: (s: S) => T): T {
  return useSyncExternalStore(source.subscribe, () => pick(read()));
}

/**
 * `read()` as it was at most `ms` ago: a slice that changes on every move of
 * a drag re-renders a few times a second, at once after a rest, and once
 * more when the changes stop.
 */
function useThrottledSlice<T>(source: { subscribe: (l: () => void) => () => void }, read: () => T, ms: number): T {
  const [value, setValue] = useState(read);
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    let last = -Infinity;
    const take = () => {
      timer = null;
      last = performance.now();
      const next = readRef.current();
      setValue(() => next);
    };
    const off = source.subscribe(() => {
      if (timer !== null) return;
      const wait = last + ms - performance.now();
      if (wait <= 0) take();
      else timer = setTimeout(take, wait);
    });
    take();
    return () => {
      off();
      if (timer !== null) clearTimeout(timer);
    };
  }, [source, ms]);
  return value;
}

/** How often the minimap follows elements that keep moving: its boxes and the content's bounds cost a pass over every element. */
const MINIMAP_FOLLOW_MS = 250;

export function StageLayers(props: Props) {
  noteRender('StageLayers');
  const { store, tools } = props;
  const empty = useSlice(store, store.getSnapshot, (s) => s.doc.elements.length === 0 && s.doc.connectors.length === 0 && s.tool === 'select');
  const hint = useSlice(tools, tools.get, (t) => t.hint);
  const dropActive = useSlice(tools, tools.get, (t) => t.dropActive);

  useEffect(() => {
    if (!hint) return undefined;
    const id = hint.id;
    const timer = setTimeout(() => {
      if (tools.get().hint?.id === id) tools.update({ hint: null });
    }, HINT_MS);
    return () => clearTimeout(timer);
  }, [hint, tools]);

  const box = hint ? props.stageBox() : null;
  return (
    <>
      <OperationGuide />
      {empty && (
        <div className="fc-empty">
          <CanvasEmptyState
            title="画布是空的"
            subtitle="从底部图片库拖图进来，或直接用工具栏开始创作"
            hints={['从底部图片库拖缩略图到画布', 'Ctrl+V 粘贴截图或复制文件', '选择工具栏的文字/标注/形状/连线直接画']}
          />
        </div>
      )}
      <ViewFollowers {...props} />
      <SelectionPanels {...props} />
      <MinimapHost {...props} />
      <ZoomBarHost {...props} />
      {dropActive && <div className="fc-drop-highlight" />}
      <HintToast hint={hint} left={box ? box.left + box.width / 2 : null} top={box ? box.top + 16 : null} />
    </>
  );
}

/** The marquee and the text editor: placed by the view. */
function ViewFollowers({ store, view, tools, input }: Props) {
  const v = useSyncExternalStore(view.subscribe, view.get);
  const marquee = useSlice(tools, tools.get, (t) => t.stage.marquee);
  const editing = useSlice(tools, tools.get, (t) => t.stage.editing);
  const tool = useSlice(store, store.getSnapshot, (s) => s.tool);
  const editingEl = useSlice(store, store.getSnapshot, (s) => (editing ? findElement(s.doc, editing.id) : undefined));
  const m0 = marquee ? boardToScreen(v, Math.min(marquee.x0, marquee.x1), Math.min(marquee.y0, marquee.y1)) : null;
  return (
    <>
      {marquee && m0 && tool === 'select' && (
        <div className="fc-marquee" style={{ left: m0.x, top: m0.y, width: Math.abs(marquee.x1 - marquee.x0) * v.zoom, height: Math.abs(marquee.y1 - marquee.y0) * v.zoom }} />
      )}
      {editing && editingEl?.kind === 'text' && (
        <TextEditor
          el={editingEl}
          value={editing.value}
          view={v}
          measure={store.text.measure}
          onChange={input.editValue}
          onCommit={() => input.endEditing(false)}
          onCancel={() => input.endEditing(true)}
        />
      )}
    </>
  );
}

/** The inspector, or the bar of a multiple selection: they follow the board and the selection, not the view. */
function SelectionPanels({ store, tools, input }: Props) {
  const doc = useSlice(store, store.getSnapshot, (s) => s.doc);
  const selectedId = useSlice(store, store.getSnapshot, (s) => s.selectedId);
  const globalStyle = useSlice(store, store.getSnapshot, (s) => s.connectorStyle);
  const stageMulti = useSlice(tools, tools.get, (t) => t.stage.multi);
  const connectorId = useSlice(tools, tools.get, (t) => t.stage.connectorId);
  const mark = useSlice(tools, tools.get, (t) => t.stage.mark);
  const multi = stageMulti.filter((id) => findElement(doc, id));
  if (multi.length > 1)
    return (
      <MultiSelectionBar
        doc={doc}
        ids={multi}
        edit={(op) => {
          store.apply(op);
          return store.doc;
        }}
        newGroupId={() => makeElementId('grp')}
        onSelect={(ids) => {
          input.setStage({ multi: ids });
          store.setSelectedId(ids.length === 1 ? ids[0]! : null);
        }}
      />
    );
  return (
    <FreeCanvasInspector
      doc={doc}
      selectedId={selectedId}
      connectorId={connectorId}
      mark={mark}
      globalStyle={globalStyle}
      edit={(op: CanvasOp) => void store.apply(op)}
      onClearMark={() => input.setStage({ mark: null })}
      onClearConnector={() => input.setStage({ connectorId: null })}
    />
  );
}

function MinimapHost({ store, view, tools, input }: Props) {
  const elements = useThrottledSlice(store, () => store.getSnapshot().doc.elements, MINIMAP_FOLLOW_MS);
  const v = useSyncExternalStore(view.subscribe, view.get);
  const size = useSlice(tools, tools.get, (t) => t.size);
  // The content's bounds change with the elements only, not with every pan.
  const content = useMemo(() => elementsUnion(elements, store.text.measure), [elements, store.text.measure]);
  return (
    <FreeCanvasMinimap
      elements={elements}
      content={content}
      view={v}
      stageW={size.w}
      stageH={size.h}
      onJump={(p) => input.apply({ stage: centreOn(input.context().stage, p, size), ops: [] })}
    />
  );
}

function ZoomBarHost({ store, view, tools, input }: Props) {
  const zoom = useSlice(view, view.get, (v) => v.zoom);
  const handMode = useSlice(tools, tools.get, (t) => t.stage.handMode);
  const withView = (next: ReturnType<StageInput['context']>['stage']) => input.apply({ stage: next, ops: [] });
  return (
    <ZoomBar
      zoom={zoom}
      handMode={handMode}
      onHand={() => input.setStage({ handMode: !tools.stage.handMode })}
      onFit={() => withView(fitAll(input.context().stage, store.doc.elements, tools.get().size, store.text.measure))}
      onZoom={(z) => withView(zoomCentred(input.context().stage, tools.get().size, z))}
    />
  );
}
