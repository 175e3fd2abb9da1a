import { useCallback, useEffect, useLayoutEffect, useRef, useState, type DragEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { HintToast, classifyCopyPasteShortcut, confirmDialog, isNativeShell, shortcutInfoFromEvent, type Hint } from '../../common';
import { dialog } from '../../framework';
import { ACCEPTED_IMAGE_EXTENSIONS, importBrowserFiles, importDiskPaths, listFolderImages } from '../importer';
import { useRelay } from '../RelayProvider';
import {
  useLibraryImages,
  useSharedImageContext,
  useSharedImageLibrary,
  useSharedImageSelection,
  useSharedImageStore,
} from '../SharedImageProvider';
import { useStash, type StashMode } from '../StashProvider';
import {
  HINT_DURATION_MS,
  RELAY_DONE_MS,
  STASH_HINTS,
  bubblePosition,
  classifyDrag,
  draggedImageId,
  dropSideOf,
  hintPosition,
  relayButtonLabel,
  type DragKind,
  type DropSide,
} from '../stripModel';
import type { LibraryKind } from '../types';
import { SharedImageThumbnail, THUMB_DRAG_TYPE } from './SharedImageThumbnail';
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

const ARROW_EDGE_PX = 4;
const ARROW_SCROLL_SHARE = 0.6;

function errorText(err: unknown): string {
  if (err instanceof Error) return err.message;
  return typeof err === 'string' ? err : String(err);
}

function showAlert(text: string): void {
  try {
    window.alert(text);
  } catch {
    // No alert box available: the console line above already tells.
  }
}

interface HintState {
  hint: Hint;
  left: number | null;
  top: number | null;
}

interface Bubble {
  left: number;
  bottom: number;
  replaceId: string;
}

export function SharedImageLibrary({ annotationMode = false, exifMode = false, annotationCountOf, exifCountOf }: SharedImageLibraryProps) {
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

  // ---- hints ----------------------------------------------------------------
  const [hint, setHint] = useState<HintState | null>(null);
  const hintIdRef = useRef(0);
  const hintTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const showHint = useCallback((text: string, anchor?: HTMLElement | null) => {
    const el = anchor ?? cellRef.current;
    const pos = el ? hintPosition(el.getBoundingClientRect()) : null;
    hintIdRef.current += 1;
    setHint({ hint: { id: hintIdRef.current, text }, left: pos?.left ?? null, top: pos?.top ?? null });
    if (hintTimerRef.current) clearTimeout(hintTimerRef.current);
    hintTimerRef.current = setTimeout(() => setHint(null), HINT_DURATION_MS);
  }, []);
  useEffect(() => () => void (hintTimerRef.current && clearTimeout(hintTimerRef.current)), []);

  // ---- importing ---------------------------------------------------------------
  const pickImages = useCallback(async () => {
    if (!native) {
      fileInputRef.current?.click();
      return;
    }
    try {
      const answer = await dialog.open({
        multiple: true,
        title: '选择图片',
        filters: [{ name: '图片', extensions: [...ACCEPTED_IMAGE_EXTENSIONS] }],
      });
      const paths = typeof answer === 'string' ? [answer] : Array.isArray(answer) ? answer.filter((p) => typeof p === 'string') : [];
      if (paths.length > 0) await importDiskPaths(paths, store);
    } catch (err) {
      console.error('选择图片失败:', err);
      showAlert(`选择图片时发生错误：${errorText(err)}`);
    }
  }, [native, store]);

  const pickFolder = useCallback(async () => {
    try {
      const answer: unknown = await dialog.open({ directory: true, multiple: false, title: '选择文件夹' });
      const folder = typeof answer === 'string' ? answer : Array.isArray(answer) && typeof answer[0] === 'string' ? answer[0] : null;
      if (!folder) return;
      const paths = await listFolderImages(folder);
      await importDiskPaths(paths, store);
    } catch (err) {
      console.error('选择文件夹失败:', err);
      showAlert(`选择文件夹时发生错误：${errorText(err)}`);
    }
  }, [store]);

  const onFileInput = useCallback(
    (input: HTMLInputElement) => {
      const files = input.files ? Array.from(input.files) : [];
      input.value = '';
      if (files.length > 0) void importBrowserFiles(files, store);
    },
    [store],
  );

  // ---- clearing and duplicating ------------------------------------------------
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

  // ---- batch relay ---------------------------------------------------------------
  const [relayState, setRelayState] = useState<'ready' | 'done'>('ready');
  const [lastRelayCount, setLastRelayCount] = useState(0);
  const [relayRunning, setRelayRunning] = useState(false);
  const [relayProgress, setRelayProgress] = useState<{ done: number; total: number } | null>(null);
  const relayRunningRef = useRef(false);
  const doneTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  const backToReady = useCallback(() => {
    if (doneTimerRef.current) clearTimeout(doneTimerRef.current);
    doneTimerRef.current = null;
    setRelayState('ready');
  }, []);
  useEffect(() => () => void (doneTimerRef.current && clearTimeout(doneTimerRef.current)), []);

  const runStripRelay = useCallback(
    async (library: LibraryKind, anchor: HTMLElement | null) => {
      if (relayRunningRef.current) return;
      relayRunningRef.current = true;
      setRelayRunning(true);
      setRelayProgress({ done: 0, total: relay.slots[library].count });
      try {
        const n = await relay.runRelay(library, (done, total) => setRelayProgress({ done, total }));
        if (!(n > 0)) {
          showHint('这一批没有可接力的图', anchor);
        } else {
          setLastRelayCount(n);
          setRelayState('done');
          if (doneTimerRef.current) clearTimeout(doneTimerRef.current);
          doneTimerRef.current = setTimeout(() => setRelayState('ready'), RELAY_DONE_MS);
        }
      } catch (err) {
        console.error('[SharedImageLibrary] 批量接力失败:', err);
        showHint('这一批没有可接力的图', anchor);
      } finally {
        relayRunningRef.current = false;
        setRelayRunning(false);
        setRelayProgress(null);
      }
    },
    [relay, showHint],
  );

  // A finished relay is not "current" once the page, a batch export or the library on show changed.
  const epochsRef = useRef({ batch: relay.batchEpoch, page: relay.pageEpoch, library: currentLibrary });
  useEffect(() => {
    const prev = epochsRef.current;
    const changed =
      (prev.batch !== relay.batchEpoch && prev.batch !== 0) ||
      (prev.page !== relay.pageEpoch && prev.page !== 0) ||
      prev.library !== currentLibrary;
    epochsRef.current = { batch: relay.batchEpoch, page: relay.pageEpoch, library: currentLibrary };
    if (changed) backToReady();
  }, [relay.batchEpoch, relay.pageEpoch, currentLibrary, backToReady]);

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

  // ---- single relay (stash) ------------------------------------------------------
  const [bubble, setBubble] = useState<Bubble | null>(null);
  const stashRunningRef = useRef(false);

  const runStash = useCallback(
    async (mode: StashMode, replaceId?: string) => {
      setBubble(null);
      if (stashRunningRef.current) return;
      stashRunningRef.current = true;
      try {
        const result = await stash.runStash({ mode, replaceId: replaceId ?? null });
        if (result === 'ok') showHint(mode === 'replace' ? STASH_HINTS.okReplace : STASH_HINTS.okNew);
        else if (result === 'empty') showHint(STASH_HINTS.empty);
        else if (result === 'unsupported') showHint(stash.stashDisabledHint ?? STASH_HINTS.unsupported);
        else showHint(STASH_HINTS.failed);
      } catch (err) {
        console.error('[SharedImageLibrary] 单张接力失败:', err);
        showHint(STASH_HINTS.failed);
      } finally {
        stashRunningRef.current = false;
      }
    },
    [stash, showHint],
  );

  const onStashCell = useCallback(() => {
    if (!stash.canStash) {
      showHint(stash.stashDisabledHint ?? STASH_HINTS.unsupported);
      return;
    }
    const selected = selectedImageId ? getImageById(selectedImageId) : undefined;
    const cell = cellRef.current;
    if (selected?.stashed && cell) {
      const r = cell.getBoundingClientRect();
      setBubble({ ...bubblePosition(r, window.innerWidth, window.innerHeight), replaceId: selected.id });
      return;
    }
    void runStash('new');
  }, [stash.canStash, stash.stashDisabledHint, selectedImageId, getImageById, runStash, showHint]);

  useEffect(() => {
    if (!bubble) return;
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node | null;
      if (t && (bubbleRef.current?.contains(t) || cellRef.current?.contains(t))) return;
      setBubble(null);
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [bubble]);

  // ---- Ctrl+C / Ctrl+V -----------------------------------------------------------
  const pointerInsideRef = useRef(false);
  const copiedIdRef = useRef<string | null>(null);
  const selectedRef = useRef(selectedImageId);
  selectedRef.current = selectedImageId;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const root = rootRef.current;
      const focusInside = !!root && root.contains(document.activeElement);
      if (!pointerInsideRef.current && !focusInside) return;
      const action = classifyCopyPasteShortcut(shortcutInfoFromEvent(e));
      if (!action) return;
      e.preventDefault();
      e.stopPropagation();
      if (action === 'copy') {
        const id = selectedRef.current;
        if (!id) return;
        copiedIdRef.current = id;
        showHint('已复制这张图 · 按 Ctrl+V 粘贴一份');
      } else if (copiedIdRef.current) {
        duplicate(copiedIdRef.current);
      }
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [duplicate, showHint]);

  // ---- drag and drop ---------------------------------------------------------------
  const [drag, setDrag] = useState<{ kind: DragKind; side: DropSide } | null>(null);
  const [arrowOver, setArrowOver] = useState<'left' | 'right' | null>(null);

  const resetDrag = useCallback(() => {
    setDrag(null);
    setArrowOver(null);
  }, []);

  useEffect(() => {
    const onEnd = () => resetDrag();
    // relatedTarget null: the pointer left the window.
    const onLeaveWindow = (e: globalThis.DragEvent) => {
      if (e.relatedTarget === null) resetDrag();
    };
    window.addEventListener('dragend', onEnd);
    window.addEventListener('drop', onEnd);
    document.addEventListener('dragleave', onLeaveWindow);
    return () => {
      window.removeEventListener('dragend', onEnd);
      window.removeEventListener('drop', onEnd);
      document.removeEventListener('dragleave', onLeaveWindow);
    };
  }, [resetDrag]);

  const onZoneDragOver = (e: DragEvent<HTMLElement>) => {
    e.preventDefault();
    e.stopPropagation();
    const kind = classifyDrag(e.dataTransfer.types);
    const side = dropSideOf(kind, e.clientX, e.currentTarget.getBoundingClientRect());
    e.dataTransfer.dropEffect = kind === 'copy' && side === 'right' ? 'none' : 'copy';
    setDrag((prev) => (prev && prev.kind === kind && prev.side === side ? prev : { kind, side }));
  };

  const onZoneDragLeave = (e: DragEvent<HTMLElement>) => {
    const next = e.relatedTarget as Node | null;
    if (next && e.currentTarget.contains(next)) return;
    setDrag(null);
  };

  const onZoneDrop = (e: DragEvent<HTMLElement>) => {
    e.preventDefault();
    e.stopPropagation();
    const kind = classifyDrag(e.dataTransfer.types);
    const side = dropSideOf(kind, e.clientX, e.currentTarget.getBoundingClientRect());
    const anchor = e.currentTarget;
    resetDrag();
    const id = draggedImageId(e.dataTransfer.getData(THUMB_DRAG_TYPE));
    if (id) {
      if (side !== 'right') duplicate(id, anchor);
      return;
    }
    const files = Array.from(e.dataTransfer.files ?? []);
    if (files.length > 0) void importBrowserFiles(files, store);
  };

  const arrowDrag = (which: 'left' | 'right') => ({
    onDragEnter: (e: DragEvent<HTMLElement>) => {
      e.preventDefault();
      e.stopPropagation();
      setArrowOver(which);
    },
    onDragOver: (e: DragEvent<HTMLElement>) => {
      e.preventDefault();
      e.stopPropagation();
      e.dataTransfer.dropEffect = 'copy';
      setArrowOver(which);
    },
    onDragLeave: () => setArrowOver(null),
    onDrop: (e: DragEvent<HTMLElement>) => {
      e.preventDefault();
      e.stopPropagation();
      const anchor = e.currentTarget;
      resetDrag();
      const id = draggedImageId(e.dataTransfer.getData(THUMB_DRAG_TYPE));
      if (id) duplicate(id, anchor);
    },
  });

  // ---- scrolling -----------------------------------------------------------------
  const [arrows, setArrows] = useState({ left: false, right: false });
  const updateArrows = useCallback(() => {
    const row = rowRef.current;
    if (!row) {
      setArrows((a) => (a.left || a.right ? { left: false, right: false } : a));
      return;
    }
    const left = row.scrollLeft > ARROW_EDGE_PX;
    const right = row.scrollWidth - row.clientWidth - row.scrollLeft > ARROW_EDGE_PX;
    setArrows((a) => (a.left === left && a.right === right ? a : { left, right }));
  }, []);

  const hasRow = shown.length > 0;
  useLayoutEffect(() => {
    updateArrows();
  }, [updateArrows, shown.length, hasRow, currentLibrary]);

  useEffect(() => {
    const row = rowRef.current;
    if (!row) return;
    const onWheel = (e: WheelEvent) => {
      if (row.scrollWidth <= row.clientWidth) return;
      const delta = Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
      if (delta === 0) return;
      const atStart = row.scrollLeft <= 0;
      const atEnd = row.scrollLeft + row.clientWidth >= row.scrollWidth - 1;
      if ((delta < 0 && atStart) || (delta > 0 && atEnd)) return;
      e.preventDefault();
      row.scrollLeft += delta;
    };
    row.addEventListener('wheel', onWheel, { passive: false });
    row.addEventListener('scroll', updateArrows, { passive: true });
    const ro = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(updateArrows) : null;
    ro?.observe(row);
    return () => {
      row.removeEventListener('wheel', onWheel);
      row.removeEventListener('scroll', updateArrows);
      ro?.disconnect();
    };
  }, [hasRow, currentLibrary, updateArrows]);

  const scrollByArrow = (dir: -1 | 1) => {
    const row = rowRef.current;
    if (row) row.scrollBy({ left: dir * row.clientWidth * ARROW_SCROLL_SHARE, behavior: 'smooth' });
  };

  // ---- layout ----------------------------------------------------------------------
  const shownSlot = relay.slots[currentLibrary];
  const originSlot = relay.slots.origin;
  const zoneHandlers = { onDragEnter: onZoneDragOver, onDragOver: onZoneDragOver, onDragLeave: onZoneDragLeave, onDrop: onZoneDrop };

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
          {shown.map((image) => (
            <SharedImageThumbnail
              key={image.id}
              image={image}
              isSelected={image.id === selectedImageId}
              onSelect={(id) => void requestSelectImage(id)}
              onRemove={removeImage}
              onDuplicate={(id, anchor) => duplicate(id, anchor)}
              showAnnotations={annotationMode}
              showExif={exifMode}
              annotationCount={annotationMode ? (annotationCountOf?.(image.id) ?? 0) : 0}
              exifCount={exifMode ? (exifCountOf?.(image.id) ?? 0) : 0}
            />
          ))}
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
      onMouseEnter={() => (pointerInsideRef.current = true)}
      onMouseLeave={() => (pointerInsideRef.current = false)}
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
