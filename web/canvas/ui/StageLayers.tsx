// The DOM laid over the stage: guide, empty-board hint, marquee, text
// editor, inspector or multi-selection bar, minimap, zoom bar, drop
// highlight and the transient hint.
import { useEffect, useSyncExternalStore } from 'react';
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

export function StageLayers({ store, view, tools, input, stageBox }: Props) {
  noteRender('StageLayers');
  const snap = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const t = useSyncExternalStore(tools.subscribe, tools.get);
  const v = useSyncExternalStore(view.subscribe, view.get);
  const { stage, size } = t;
  const doc = snap.doc;
  const measure = store.text.measure;

  useEffect(() => {
    if (!t.hint) return undefined;
    const id = t.hint.id;
    const timer = setTimeout(() => {
      if (tools.get().hint?.id === id) tools.update({ hint: null });
    }, HINT_MS);
    return () => clearTimeout(timer);
  }, [t.hint, tools]);

  const multi = stage.multi.filter((id) => findElement(doc, id));
  const editingEl = stage.editing ? findElement(doc, stage.editing.id) : undefined;
  const marquee = stage.marquee;
  const m0 = marquee ? boardToScreen(v, Math.min(marquee.x0, marquee.x1), Math.min(marquee.y0, marquee.y1)) : null;
  const box = t.hint ? stageBox() : null;
  const edit = (op: CanvasOp) => void store.apply(op);
  const withView = (next: typeof stage) => input.apply({ stage: next, ops: [] });
  const current = { ...stage, view: v };

  return (
    <>
      <OperationGuide />
      {doc.elements.length === 0 && doc.connectors.length === 0 && snap.tool === 'select' && (
        <div className="fc-empty">
          <CanvasEmptyState
            title="画布是空的"
            subtitle="从底部图片库拖图进来，或直接用工具栏开始创作"
            hints={['从底部图片库拖缩略图到画布', 'Ctrl+V 粘贴截图或复制文件', '选择工具栏的文字/标注/形状/连线直接画']}
          />
        </div>
      )}
      {marquee && m0 && snap.tool === 'select' && (
        <div className="fc-marquee" style={{ left: m0.x, top: m0.y, width: Math.abs(marquee.x1 - marquee.x0) * v.zoom, height: Math.abs(marquee.y1 - marquee.y0) * v.zoom }} />
      )}
      {stage.editing && editingEl?.kind === 'text' && (
        <TextEditor
          el={editingEl}
          value={stage.editing.value}
          view={v}
          measure={measure}
          onChange={input.editValue}
          onCommit={() => input.endEditing(false)}
          onCancel={() => input.endEditing(true)}
        />
      )}
      {multi.length > 1 ? (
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
      ) : (
        <FreeCanvasInspector
          doc={doc}
          selectedId={snap.selectedId}
          connectorId={stage.connectorId}
          mark={stage.mark}
          globalStyle={snap.connectorStyle}
          edit={edit}
          onClearMark={() => input.setStage({ mark: null })}
          onClearConnector={() => input.setStage({ connectorId: null })}
        />
      )}
      <FreeCanvasMinimap
        doc={doc}
        content={elementsUnion(doc.elements, measure)}
        view={v}
        stageW={size.w}
        stageH={size.h}
        onJump={(p) => withView(centreOn(current, p, size))}
      />
      <ZoomBar
        zoom={v.zoom}
        handMode={stage.handMode}
        onHand={() => input.setStage({ handMode: !stage.handMode })}
        onFit={() => withView(fitAll(current, doc.elements, size, measure))}
        onZoom={(z) => withView(zoomCentred(current, size, z))}
      />
      {t.dropActive && <div className="fc-drop-highlight" />}
      <HintToast hint={t.hint} left={box ? box.left + box.width / 2 : null} top={box ? box.top + 16 : null} />
    </>
  );
}
