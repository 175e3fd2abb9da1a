// The EXIF edits of every image, kept above the page switch so they survive
// while another page shows. Reads the selected image whenever the selection
// or the library on show changes. The state and its transitions live in
// `model/state`; this provider holds the value, runs the reads and hands the
// page its context.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useRef, type ReactNode } from 'react';
import { useFieldMemo } from '../../common';
import { RESET_EVENT, useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { isJpegBytes, readExifFields, type ExifEditKey, type ExifEdits, type ExifFields } from './engine/exifService';
import { convertImageToJpeg, readImageBytes } from './io';
import { modifiedCountsOf, modifiedFieldsOf } from './model/editModel';
import { copyFromPrevResult, exifReducer, initialExifState, previousHasEdits, type CopyFromPrevResult, type KeepFlag } from './model/state';

export type { CopyFromPrevResult };

export interface ExifContextValue {
  selectedImageId: string | null;
  originalFields: ExifFields;
  originalBytes: Uint8Array | null;
  /** The selected image's own bytes are JPEG (false when `originalBytes` is a conversion). */
  originalIsJpeg: boolean;
  loading: boolean;
  edits: ExifEdits;
  modifiedFields: ExifEditKey[];
  modifiedCount: number;
  removeAll: boolean;
  allEdits: Record<string, ExifEdits>;
  allRemoveAll: Record<string, boolean>;
  allModifiedCounts: Record<string, number>;
  prevHasEdits: boolean;
  keepIcc: boolean;
  keepOrientation: boolean;
  keepXmp: boolean;
  setKeepIcc: (v: boolean) => void;
  setKeepOrientation: (v: boolean) => void;
  setKeepXmp: (v: boolean) => void;
  setEditField: <K extends ExifEditKey>(key: K, value: ExifEdits[K] | undefined) => void;
  setEditFields: (partial: ExifEdits) => void;
  resetEdits: () => void;
  replaceEdits: (edits: ExifEdits) => void;
  /** Sets the edits of several images at once (how automation prepares a large batch). */
  replaceEditsOf: (ids: readonly string[], edits: ExifEdits) => void;
  setRemoveAll: (v: boolean) => void;
  resetExifState: () => void;
  reloadExif: () => Promise<void>;
  copyFromPrev: () => CopyFromPrevResult;
}

const ExifContext = createContext<ExifContextValue | null>(null);

export function useExifContext(): ExifContextValue {
  const value = useContext(ExifContext);
  if (!value) throw new Error('useExifContext must be used within ExifProvider');
  return value;
}

/** The context when a provider is mounted, else null (the shell's strip asks without requiring one). */
export function useOptionalExifContext(): ExifContextValue | null {
  return useContext(ExifContext);
}

export function ExifProvider({ children }: { children?: ReactNode }) {
  const images = useCurrentLibraryImages();
  const { selectedImageId: selectedId } = useSharedImageSelection();
  const selected = selectedId ? images.find((i) => i.id === selectedId) : undefined;
  const selectedImageId = selected ? selected.id : null;

  const [state, dispatch] = useReducer(exifReducer, selectedImageId, initialExifState);
  const { allEdits, allRemoveAll, read, keepIcc, keepOrientation, keepXmp, previous } = state;

  useEffect(() => dispatch({ type: 'select', id: selectedImageId }), [selectedImageId]);

  // Each read carries a number; an answer that arrives after a newer read started is dropped.
  const readSeq = useRef(0);
  const objectUrl = selected?.objectUrl ?? '';
  // The record changes with every capture-data update; the bytes only with its address or path.
  const selectedRef = useRef(selected);
  selectedRef.current = selected;
  const reloadExif = useCallback(async () => {
    const seq = ++readSeq.current;
    const image = selectedRef.current;
    if (!selectedImageId || !objectUrl || !image) {
      dispatch({ type: 'readEmpty' });
      dispatch({ type: 'readEnd' });
      return;
    }
    dispatch({ type: 'readStart' });
    try {
      const bytes = await readImageBytes(image);
      const jpeg = isJpegBytes(bytes);
      const fields = jpeg ? readExifFields(bytes) : {};
      const usable = jpeg ? bytes : await convertImageToJpeg(image);
      if (seq !== readSeq.current) return;
      dispatch({ type: 'readDone', fields, bytes: usable, isJpeg: jpeg });
    } catch (err) {
      if (seq !== readSeq.current) return;
      console.error('[ExifContext] 读取 EXIF 失败:', err);
      dispatch({ type: 'readEmpty' });
    } finally {
      if (seq === readSeq.current) dispatch({ type: 'readEnd' });
    }
  }, [selectedImageId, objectUrl]);

  useEffect(() => {
    void reloadExif();
  }, [reloadExif]);

  const edits = useMemo(() => (selectedImageId ? (allEdits[selectedImageId] ?? {}) : {}), [allEdits, selectedImageId]);
  const removeAll = selectedImageId ? !!allRemoveAll[selectedImageId] : false;
  const modifiedFields = useMemo(() => modifiedFieldsOf(edits, read.fields), [edits, read.fields]);
  const allModifiedCounts = useMemo(() => modifiedCountsOf(allEdits, allRemoveAll), [allEdits, allRemoveAll]);
  const modifiedCount = selectedImageId ? (allModifiedCounts[selectedImageId] ?? 0) : 0;

  // Changes to the selected image's edits do nothing while no image is selected.
  const onSelected = useCallback(
    (change: (id: string) => void) => {
      if (selectedImageId) change(selectedImageId);
    },
    [selectedImageId],
  );
  const setEditField = useCallback(
    <K extends ExifEditKey>(key: K, value: ExifEdits[K] | undefined) => onSelected((id) => dispatch({ type: 'setField', id, key, value })),
    [onSelected],
  );
  const setEditFields = useCallback((partial: ExifEdits) => onSelected((id) => dispatch({ type: 'setFields', id, edits: partial })), [onSelected]);
  const replaceEdits = useCallback((next: ExifEdits) => onSelected((id) => dispatch({ type: 'replace', id, edits: next })), [onSelected]);
  const resetEdits = useCallback(() => replaceEdits({}), [replaceEdits]);
  const replaceEditsOf = useCallback((ids: readonly string[], next: ExifEdits) => dispatch({ type: 'replaceMany', ids, edits: next }), []);
  const setRemoveAll = useCallback((v: boolean) => onSelected((id) => dispatch({ type: 'setRemoveAll', id, value: v })), [onSelected]);
  const keep = useCallback((flag: KeepFlag) => (value: boolean) => dispatch({ type: 'keep', flag, value }), []);
  const setKeepIcc = useMemo(() => keep('keepIcc'), [keep]);
  const setKeepOrientation = useMemo(() => keep('keepOrientation'), [keep]);
  const setKeepXmp = useMemo(() => keep('keepXmp'), [keep]);

  const resetExifState = useCallback(() => {
    readSeq.current++;
    dispatch({ type: 'reset' });
  }, []);

  const copyFromPrev = useCallback((): CopyFromPrevResult => {
    const result = copyFromPrevResult({ previous, allEdits }, selectedImageId);
    if (result.sourceImageId && selectedImageId && result.copiedFields > 0) dispatch({ type: 'copy', from: result.sourceImageId, to: selectedImageId });
    return result;
  }, [previous, allEdits, selectedImageId]);

  useEffect(() => {
    window.addEventListener(RESET_EVENT, resetExifState);
    return () => window.removeEventListener(RESET_EVENT, resetExifState);
  }, [resetExifState]);

  const value = useFieldMemo<ExifContextValue>({
    selectedImageId,
    originalFields: read.fields,
    originalBytes: read.bytes,
    originalIsJpeg: read.isJpeg,
    loading: read.loading,
    edits,
    modifiedFields,
    modifiedCount,
    removeAll,
    allEdits,
    allRemoveAll,
    allModifiedCounts,
    prevHasEdits: previousHasEdits({ previous, allEdits }),
    keepIcc,
    keepOrientation,
    keepXmp,
    setKeepIcc,
    setKeepOrientation,
    setKeepXmp,
    setEditField,
    setEditFields,
    resetEdits,
    replaceEdits,
    replaceEditsOf,
    setRemoveAll,
    resetExifState,
    reloadExif,
    copyFromPrev,
  });

  return <ExifContext.Provider value={value}>{children}</ExifContext.Provider>;
}
