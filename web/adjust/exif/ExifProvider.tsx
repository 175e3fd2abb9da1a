// The EXIF edits of every image, kept above the page switch so they survive
// while another page shows. Reads the selected image whenever the selection
// or the library on show changes.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useFieldMemo } from '../../common';
import { RESET_EVENT, useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { isJpegBytes, readExifFields, type ExifEditKey, type ExifEdits, type ExifFields } from './engine/exifService';
import { convertImageToJpeg, readImageBytes } from './io';
import { editKeyCount, modifiedCountsOf, modifiedFieldsOf } from './model/editModel';

export interface CopyFromPrevResult {
  sourceImageId: string | null;
  copiedFields: number;
}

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

  const [originalFields, setOriginalFields] = useState<ExifFields>({});
  const [originalBytes, setOriginalBytes] = useState<Uint8Array | null>(null);
  const [originalIsJpeg, setOriginalIsJpeg] = useState(false);
  const [loading, setLoading] = useState(false);
  const [allEdits, setAllEdits] = useState<Record<string, ExifEdits>>({});
  const [allRemoveAll, setAllRemoveAll] = useState<Record<string, boolean>>({});
  const [keepIcc, setKeepIcc] = useState(true);
  const [keepOrientation, setKeepOrientation] = useState(true);
  const [keepXmp, setKeepXmp] = useState(false);
  const [prevId, setPrevId] = useState<string | null>(null);
  const lastSelected = useRef<string | null>(selectedImageId);

  useEffect(() => {
    if (lastSelected.current !== selectedImageId) {
      setPrevId(lastSelected.current);
      lastSelected.current = selectedImageId;
    }
  }, [selectedImageId]);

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
      setOriginalFields({});
      setOriginalBytes(null);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const bytes = await readImageBytes(image);
      const jpeg = isJpegBytes(bytes);
      const fields = jpeg ? readExifFields(bytes) : {};
      const usable = jpeg ? bytes : await convertImageToJpeg(image);
      if (seq !== readSeq.current) return;
      setOriginalFields(fields);
      setOriginalBytes(usable);
      setOriginalIsJpeg(jpeg);
    } catch (err) {
      if (seq !== readSeq.current) return;
      console.error('[ExifContext] 读取 EXIF 失败:', err);
      setOriginalFields({});
      setOriginalBytes(null);
    } finally {
      if (seq === readSeq.current) setLoading(false);
    }
  }, [selectedImageId, objectUrl]);

  useEffect(() => {
    void reloadExif();
  }, [reloadExif]);

  const edits = useMemo(() => (selectedImageId ? (allEdits[selectedImageId] ?? {}) : {}), [allEdits, selectedImageId]);
  const removeAll = selectedImageId ? !!allRemoveAll[selectedImageId] : false;
  const modifiedFields = useMemo(() => modifiedFieldsOf(edits, originalFields), [edits, originalFields]);
  const allModifiedCounts = useMemo(() => modifiedCountsOf(allEdits, allRemoveAll), [allEdits, allRemoveAll]);
  const modifiedCount = selectedImageId ? (allModifiedCounts[selectedImageId] ?? 0) : 0;
  const prevHasEdits = !!prevId && editKeyCount(allEdits[prevId]) > 0;

  const setEditField = useCallback(
    <K extends ExifEditKey>(key: K, value: ExifEdits[K] | undefined) => {
      if (!selectedImageId) return;
      setAllEdits((all) => {
        const next: ExifEdits = { ...(all[selectedImageId] ?? {}) };
        if (value === undefined) delete next[key];
        else next[key] = value;
        return { ...all, [selectedImageId]: next };
      });
    },
    [selectedImageId],
  );

  const setEditFields = useCallback(
    (partial: ExifEdits) => {
      if (!selectedImageId) return;
      setAllEdits((all) => ({ ...all, [selectedImageId]: { ...(all[selectedImageId] ?? {}), ...partial } }));
    },
    [selectedImageId],
  );

  const replaceEdits = useCallback(
    (next: ExifEdits) => {
      if (!selectedImageId) return;
      setAllEdits((all) => ({ ...all, [selectedImageId]: { ...next } }));
      setAllRemoveAll((all) => ({ ...all, [selectedImageId]: false }));
    },
    [selectedImageId],
  );

  const resetEdits = useCallback(() => replaceEdits({}), [replaceEdits]);

  const replaceEditsOf = useCallback((ids: readonly string[], next: ExifEdits) => {
    setAllEdits((all) => ({ ...all, ...Object.fromEntries(ids.map((id) => [id, { ...next }])) }));
  }, []);

  const setRemoveAll = useCallback(
    (v: boolean) => {
      if (!selectedImageId) return;
      setAllRemoveAll((all) => ({ ...all, [selectedImageId]: v }));
    },
    [selectedImageId],
  );

  const resetExifState = useCallback(() => {
    readSeq.current++;
    setAllEdits({});
    setAllRemoveAll({});
    setOriginalFields({});
    setOriginalBytes(null);
    setLoading(false);
  }, []);

  const copyFromPrev = useCallback((): CopyFromPrevResult => {
    if (!prevId || !selectedImageId || prevId === selectedImageId) return { sourceImageId: null, copiedFields: 0 };
    const source = allEdits[prevId] ?? {};
    const n = editKeyCount(source);
    if (n === 0) return { sourceImageId: prevId, copiedFields: 0 };
    setAllEdits((all) => ({ ...all, [selectedImageId]: { ...(all[selectedImageId] ?? {}), ...source } }));
    if (allRemoveAll[prevId]) setAllRemoveAll((all) => ({ ...all, [selectedImageId]: true }));
    return { sourceImageId: prevId, copiedFields: n };
  }, [prevId, selectedImageId, allEdits, allRemoveAll]);

  useEffect(() => {
    window.addEventListener(RESET_EVENT, resetExifState);
    return () => window.removeEventListener(RESET_EVENT, resetExifState);
  }, [resetExifState]);

  const value = useFieldMemo<ExifContextValue>({
    selectedImageId,
    originalFields,
    originalBytes,
    originalIsJpeg,
    loading,
    edits,
    modifiedFields,
    modifiedCount,
    removeAll,
    allEdits,
    allRemoveAll,
    allModifiedCounts,
    prevHasEdits,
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
