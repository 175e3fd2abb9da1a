import { jsx as _jsx } from "react/jsx-runtime";
// The EXIF edits of every image, kept above the page switch so they survive
// while another page shows. Reads the selected image whenever the selection
// or the library on show changes. The state and its transitions live in
// `model/state`; this provider holds the value, runs the reads and hands the
// page its context.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useRef } from 'react';
import { useFieldMemo } from '../../common';
import { RESET_EVENT, useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { isJpegBytes, readExifFields } from './engine/exifService';
import { convertImageToJpeg, readImageBytes } from './io';
import { modifiedCountsOf, modifiedFieldsOf } from './model/editModel';
import { copyFromPrevResult, exifReducer, initialExifState, previousHasEdits } from './model/state';
const ExifContext = createContext(null);
export function useExifContext() {
    const value = useContext(ExifContext);
    if (!value)
        throw new Error('useExifContext must be used within ExifProvider');
    return value;
}
/** The context when a provider is mounted, else null (the shell's strip asks without requiring one). */
export function useOptionalExifContext() {
    return useContext(ExifContext);
}
export function ExifProvider({ children }) {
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
            if (seq !== readSeq.current)
                return;
            dispatch({ type: 'readDone', fields, bytes: usable, isJpeg: jpeg });
        }
        catch (err) {
            if (seq !== readSeq.current)
                return;
            console.error('[ExifContext] 读取 EXIF 失败:', err);
            dispatch({ type: 'readEmpty' });
        }
        finally {
            if (seq === readSeq.current)
                dispatch({ type: 'readEnd' });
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
    const onSelected = useCallback((change) => {
        if (selectedImageId)
            change(selectedImageId);
    }, [selectedImageId]);
    const setEditField = useCallback((key, value) => onSelected((id) => dispatch({ type: 'setField', id, key, value })), [onSelected]);
    const setEditFields = useCallback((partial) => onSelected((id) => dispatch({ type: 'setFields', id, edits: partial })), [onSelected]);
    const replaceEdits = useCallback((next) => onSelected((id) => dispatch({ type: 'replace', id, edits: next })), [onSelected]);
    const resetEdits = useCallback(() => replaceEdits({}), [replaceEdits]);
    const replaceEditsOf = useCallback((ids, next) => dispatch({ type: 'replaceMany', ids, edits: next }), []);
    const setRemoveAll = useCallback((v) => onSelected((id) => dispatch({ type: 'setRemoveAll', id, value: v })), [onSelected]);
    const keep = useCallback((flag) => (value) => dispatch({ type: 'keep', flag, value }), []);
    const setKeepIcc = useMemo(() => keep('keepIcc'), [keep]);
    const setKeepOrientation = useMemo(() => keep('keepOrientation'), [keep]);
    const setKeepXmp = useMemo(() => keep('keepXmp'), [keep]);
    const resetExifState = useCallback(() => {
        readSeq.current++;
        dispatch({ type: 'reset' });
    }, []);
    const copyFromPrev = useCallback(() => {
        const result = copyFromPrevResult({ previous, allEdits }, selectedImageId);
        if (result.sourceImageId && selectedImageId && result.copiedFields > 0)
            dispatch({ type: 'copy', from: result.sourceImageId, to: selectedImageId });
        return result;
    }, [previous, allEdits, selectedImageId]);
    useEffect(() => {
        window.addEventListener(RESET_EVENT, resetExifState);
        return () => window.removeEventListener(RESET_EVENT, resetExifState);
    }, [resetExifState]);
    const value = useFieldMemo({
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
    return _jsx(ExifContext.Provider, { value: value, children: children });
}
