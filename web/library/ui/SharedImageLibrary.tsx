import { useCallback, useLayoutEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { HintToast, confirmDialog, isNativeShell } from '../../common';
import { useRelay } from '../RelayProvider';
import {
  useLibraryImages,
  useSharedImageContext,
  useSharedImageLibrary,
  useSharedImageSelection,
  useSharedImageStore,
} from '../SharedImageProvider';
import { useStash } from '../StashProvider';
import { STASH_HINTS, relayButtonLabel, type DragKind, type DropSide } from '../stripModel';
import type { LibraryKind } from '../types';
import { SharedImageThumbnail } from './SharedImageThumbnail';
import { useStripClipboard } from './strip/useStripClipboard';
import { useStripDrag } from './strip/useStripDrag';
import { useStripHint } from './strip/useStripHint';
import { useStripImport } from './strip/useStripImport';
import { useStripRelay } from './strip/useStripRelay';
import { useStripScroll } from './strip/useStripScroll';
import { useStripStash } from './strip/useStripStash';
import { useStripWindow } from './strip/useStripWindow';
import { markStart, measureSince } from '../timing';
import './library.css';

export interface SharedImageLibraryProps {
  annotationMode?: boolean;
  exifMode?: boolean;
  /** Annotation marks per image id (the annotation page's counts). */
  annotationCountOf?: (id: string) => number;
  /** EXIF edits per image id (the EXIF editor's counts). */
  exifCountOf?: (id: string) => number;
}

export const CLEAR_QUESTIONS: Record<LibraryKind, string> = {
  relay: '确定要清空「接力库」吗？源图库的图片不受影响。',
  origin: '确定要清空「源图库」吗？接力库不受影响。此操作将影响所有功能模块。',
};

const RELAY_TOOLTIPS: Record<LibraryKind, string> = {
  origin: '按当前设置把源图库这一批处理一遍，结果直接进接力库（不写磁盘）',
  relay: '按当前设置把接力库这批再处理一遍，结果替换库里的图（不写磁盘）。想留旧版请先「复制副本」',
};

export function SharedImageLibrary({ annotationMode = false, exifMode = false, annotationCountOf, exifCountOf }: SharedImageLibraryProps) {
  const renderBegan = markStart();
  const store = useSharedImageStore();
  const { removeImage, clearLibrary, duplicateImage, getImageById } = useSharedImageContext();
  const { selectedImageId, requestSelectImage } = useSharedImageSelection();
  const { currentLibrary, setCurrentLibrary } = useSharedImageLibrary();
  const originImages = useLibraryImages('origin');
  const relayImages = useLibraryImages('relay');
  const shown = currentLibrary === 'relay' ? relayImages : originImages;
  const relay = useRelay();
  const stash = useStash();
  const native = isNativeShell();

  const rootRef = useRef<HTMLElement>(null);
  const rowRef = useRef<HTMLDivElement>(null);
  const cellRef = useRef<HTMLButtonElement>(null);
  const bubbleRef = useRef<HTMLDivElement>(null);
  const fileInputRef = useRef<HTMLInputElement>(null);

  const { hint, showHint } = useStripHint(cellRef);
  const { pickImages, pickFolder, onFileInput } = useStripImport(store, native, fileInputRef);

  const clearShown = useCallback(async () => {
    if (shown.length === 0) return;
    const ok = await confirmDialog(CLEAR_QUESTIONS[currentLibrary], { title: 'Velmora', kind: 'warning' });
    if (ok) clearLibrary(currentLibrary);
  }, [shown.length, currentLibrary, clearLibrary]);

  const duplicate = useCallback(
    (id: string, anchor?: HTMLElement | null) => {
      const copy = duplicateImage(id);
      showHint(copy ? '已复制一份' : '这张图暂时无法复制（缺少原始数据）', anchor);
    },
    [duplicateImage, showHint],
  );

  // Stable, so that a thumbnail whose image did not change is not drawn
  // again: an import fills hundreds of them, a few every 50 ms.
  const selectImage = useCallback((id: string) => void requestSelectImage(id), [requestSelectImage]);

  const { relayState, relayRunning, relayProgress, lastRelayCount, runStripRelay } = useStripRelay(relay, currentLibrary, showHint);
  const relayButton = (library: LibraryKind, count: number, className: string, tooltip: string) => (
    <button
      type="button"
      className={`${className}${relayState === 'done' ? ' done' : ''}`}
      title={tooltip}
      disabled={relayRunning || relayState === 'done'}
      onClick={(e) => void runStripRelay(library, e.currentTarget)}
    >
      {relayButtonLabel(relayState, relayRunning, relayProgress, count, lastRelayCount)}
    </button>
  );

  const { bubble, runStash, onStashCell } = useStripStash({ stash, selectedImageId, getImageById, cellRef, bubbleRef, showHint });
  const pointer = useStripClipboard(rootRef, selectedImageId, duplicate, showHint);
  const { drag, arrowOver, zoneHandlers, arrowDrag } = useStripDrag(store, duplicate);
  const { arrows, scrollByArrow } = useStripScroll(rowRef, shown.length, currentLibrary);
  const drawn = useStripWindow(rowRef, shown.length, currentLibrary, arrows.left);

  useLayoutEffect(() => measureSince('strip:render', renderBegan));

  // ---- layout ----------------------------------------------------------------------
  const shownSlot = relay.slots[currentLibrary];
  const originSlot = relay.slots.origin;

  const mask = drag ? <DropMask kind={drag.kind} side={drag.side} /> : null;

  let body: ReactNode;
  if (shown.length === 0 && currentLibrary === 'origin') {
    body = (
      <div className="library-drop-zone" role="button" tabIndex={0} onClick={() => void pickImages()} {...zoneHandlers}>
        <div className="library-drop-title">点击选择或拖拽图片到此处</div>
        <div className="library-drop-sub">添加一次，所有功能模块共用</div>
        <div className="library-drop-warning">拖拽进来的图没有原始路径，需要「覆盖原图」请点上方按钮选择</div>
        {mask}
      </div>
    );
  } else if (shown.length === 0) {
    body = (
      <div className="library-relay-empty">
        <div className="library-drop-title">接力库还空着</div>
        <div className="library-drop-sub">{originSlot.canRelay ? '有可处理的内容，点一下就能按当前设置处理进来' : '批量接力的结果会进这里'}</div>
        <div className="library-drop-sub">在任意功能页调好效果 → 点「批量接力」：按当前设置处理一遍，结果直接进库（不写磁盘）</div>
        {originSlot.canRelay ? relayButton('origin', originSlot.count, 'relay-batch-button', RELAY_TOOLTIPS.origin) : null}
      </div>
    );
  } else {
    body = (
      <div className="library-row-wrap">
        {arrows.left ? (
          <button
            type="button"
            className={`library-arrow left${arrowOver === 'left' ? ' drop' : ''}`}
            aria-label="向左滚动；把图片拖到这里可复制一份"
            title="拖图片到这里：复制一份"
            onClick={() => scrollByArrow(-1)}
            {...arrowDrag('left')}
          >
            ‹
          </button>
        ) : null}
        <div
          ref={rowRef}
          className="library-row"
          style={{ paddingLeft: arrows.left ? 28 : undefined, paddingRight: arrows.right ? 28 : undefined }}
          {...zoneHandlers}
        >
          {currentLibrary === 'origin' ? (
            <button
              ref={cellRef}
              type="button"
              className={`library-stash-cell${stash.canStash ? '' : ' disabled'}`}
              title={stash.canStash ? '把当前功能页调好的效果单张接力进源图库；切到别的功能页可直接选中它继续修改' : (stash.stashDisabledHint ?? STASH_HINTS.unsupported)}
              onClick={onStashCell}
            >
              单张接力
            </button>
          ) : null}
          {drawn.before > 0 ? <div className="library-row-spacer" style={{ width: drawn.before }} aria-hidden="true" /> : null}
          {shown.slice(drawn.start, drawn.end).map((image) => (
            <SharedImageThumbnail
              key={image.id}
              image={image}
              isSelected={image.id === selectedImageId}
              onSelect={selectImage}
              onRemove={removeImage}
              onDuplicate={duplicate}
              showAnnotations={annotationMode}
              showExif={exifMode}
              annotationCount={annotationMode ? (annotationCountOf?.(image.id) ?? 0) : 0}
              exifCount={exifMode ? (exifCountOf?.(image.id) ?? 0) : 0}
            />
          ))}
          {drawn.after > 0 ? <div className="library-row-spacer" style={{ width: drawn.after }} aria-hidden="true" /> : null}
        </div>
        {mask}
        {arrows.right ? (
          <button
            type="button"
            className={`library-arrow right${arrowOver === 'right' ? ' drop' : ''}`}
            aria-label="向右滚动；把图片拖到这里可复制一份"
            title="拖图片到这里：复制一份"
            onClick={() => scrollByArrow(1)}
            {...arrowDrag('right')}
          >
            ›
          </button>
        ) : null}
      </div>
    );
  }

  return (
    <section
      ref={rootRef}
      className="shared-library"
      aria-label="图片库"
      onMouseEnter={pointer.onMouseEnter}
      onMouseLeave={pointer.onMouseLeave}
    >
      <div className="shared-library-header">
        <div className="library-tabs" role="tablist">
          <LibraryTab label="源图库" count={originImages.length} active={currentLibrary === 'origin'} onClick={() => setCurrentLibrary('origin')} />
          <LibraryTab
            label="接力库"
            count={relayImages.length}
            active={currentLibrary === 'relay'}
            dot={originSlot.canRelay && relayState === 'ready'}
            onClick={() => setCurrentLibrary('relay')}
          />
        </div>
        {shownSlot.canRelay ? relayButton(currentLibrary, shownSlot.count, 'relay-batch-button header', RELAY_TOOLTIPS[currentLibrary]) : null}
        <div className="library-actions">
          {currentLibrary === 'origin' ? (
            <>
              <button type="button" className="library-action" onClick={() => void pickImages()}>
                选择图片
              </button>
              {native ? (
                <button type="button" className="library-action" onClick={() => void pickFolder()}>
                  选择文件夹
                </button>
              ) : null}
            </>
          ) : null}
          {shown.length > 0 ? (
            <button type="button" className="library-action danger" onClick={() => void clearShown()}>
              {currentLibrary === 'origin' ? '清空' : '清空接力库'}
            </button>
          ) : null}
        </div>
      </div>
      <div className="shared-library-body">{body}</div>
      <input
        ref={fileInputRef}
        type="file"
        multiple
        accept="image/*"
        style={{ display: 'none' }}
        onChange={(e) => onFileInput(e.currentTarget)}
      />
      <HintToast hint={hint?.hint ?? null} left={hint?.left ?? null} top={hint?.top ?? null} />
      {bubble
        ? createPortal(
            <div ref={bubbleRef} className="library-stash-bubble" style={{ left: bubble.left, bottom: bubble.bottom }}>
              <button type="button" onClick={() => void runStash('replace', bubble.replaceId)}>
                <span className="bubble-main">更新这张接力</span>
                <span className="bubble-sub">覆盖上一版</span>
              </button>
              <button type="button" onClick={() => void runStash('new')}>
                <span className="bubble-main">另存为新图</span>
                <span className="bubble-sub">保留旧版</span>
              </button>
            </div>,
            document.body,
          )
        : null}
    </section>
  );
}

function LibraryTab({ label, count, active, dot, onClick }: { label: string; count: number; active: boolean; dot?: boolean; onClick: () => void }) {
  return (
    <button type="button" role="tab" aria-selected={active} className={`library-tab${active ? ' active' : ''}`} onClick={onClick}>
      <span className="library-tab-label">{label}</span>
      {count > 0 ? <span className="library-tab-count">{count}</span> : null}
      {dot ? <span className="library-tab-dot" role="img" aria-label="有内容待接力" /> : null}
    </button>
  );
}

function DropMask({ kind, side }: { kind: DragKind; side: DropSide }) {
  if (kind === 'copy') {
    return (
      <div className="library-drop-mask halves" aria-hidden="true">
        <div className={`mask-half left${side === 'left' ? ' lit' : ''}`}>松开即可复制一份</div>
        <div className={`mask-half right${side === 'right' ? ' lit' : ''}`}>松开即取消复制</div>
      </div>
    );
  }
  return (
    <div className="library-drop-mask" aria-hidden="true">
      {kind === 'import' ? '松开即可导入图片' : '松开即可放入图库'}
    </div>
  );
}
