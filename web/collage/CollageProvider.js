import { jsx as _jsx } from "react/jsx-runtime";
// The collage page's state, above the page switch so it survives while other
// pages show. Every edit goes through `update`, which applies the rules of
// `settle`; the remembered maps and the export settings of the current scope
// are written back whenever they change.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { loadExportSettings, saveExportSettings, RESET_EVENT } from '../library';
import { cellRatiosRecord, freeGridRecord } from './model/records';
import { cellsOf, initialCollageState, isSplit, resetState, settle } from './model/state';
import { splitTileCount } from './model/templates';
const CollageContext = createContext(null);
function settingsOf(s) {
    return {
        format: s.exportFormat,
        quality: s.exportQuality,
        naming: s.fileNameMode === 'suffix' ? 'default' : s.fileNameMode,
        customSuffix: s.customSuffix,
        renameBase: s.renameBase,
        outputFolder: s.outputFolder,
    };
}
function fromSettings(e) {
    const out = {};
    if (e.format !== undefined)
        out.exportFormat = e.format;
    if (e.quality !== undefined)
        out.exportQuality = e.quality;
    if (e.naming !== undefined)
        out.fileNameMode = e.naming === 'custom' || e.naming === 'rename' ? e.naming : 'suffix';
    if (e.customSuffix !== undefined)
        out.customSuffix = e.customSuffix;
    if (e.renameBase !== undefined)
        out.renameBase = e.renameBase;
    if (e.outputFolder !== undefined)
        out.outputFolder = e.outputFolder;
    return out;
}
export function CollageProvider({ children }) {
    const [state, setState] = useState(() => settle(initialCollageState(), { ...initialCollageState({ cellRatiosMap: cellRatiosRecord.load(), freeGridMap: freeGridRecord.load() }), ...fromSettings(loadExportSettings('collage')) }));
    const ref = useRef(state);
    ref.current = state;
    const update = useCallback((edit) => {
        setState((prev) => {
            const next = edit(prev);
            return next === prev ? prev : settle(prev, next);
        });
    }, []);
    const scope = isSplit(state) ? 'split' : 'collage';
    const loadedScope = useRef('collage');
    useEffect(() => {
        if (loadedScope.current === scope)
            return;
        loadedScope.current = scope;
        update((s) => ({ ...s, ...fromSettings(loadExportSettings(scope)) }));
    }, [scope, update]);
    const exportSettings = useMemo(() => settingsOf(state), [state]);
    const serialised = JSON.stringify(exportSettings);
    const savedScope = useRef('collage');
    useEffect(() => {
        // Right after the scope changed the fields still hold the other scope's
        // settings; the new scope's own arrive with the next render.
        if (savedScope.current !== scope) {
            savedScope.current = scope;
            return;
        }
        saveExportSettings(scope, JSON.parse(serialised));
    }, [serialised, scope]);
    useEffect(() => void cellRatiosRecord.save(state.cellRatiosMap), [state.cellRatiosMap]);
    useEffect(() => void freeGridRecord.save(state.freeGridMap), [state.freeGridMap]);
    useEffect(() => {
        const onReset = () => update((s) => ({ ...s, ...fromSettings({ format: 'png', quality: 100, naming: 'default', customSuffix: '', renameBase: '', outputFolder: '' }) }));
        window.addEventListener(RESET_EVENT, onReset);
        return () => window.removeEventListener(RESET_EVENT, onReset);
    }, [update]);
    const setExportSettings = useCallback((patch) => update((s) => ({ ...s, ...fromSettings(patch) })), [update]);
    const resetCollageState = useCallback(() => update((s) => resetState(s)), [update]);
    const templateCells = useMemo(() => cellsOf(state), [state]);
    const value = useMemo(() => ({
        state,
        update,
        current: () => ref.current,
        templateCells,
        scope,
        splitImageCount: splitTileCount(state.currentTemplate, state.gridRows, state.gridCols),
        exportSettings,
        setExportSettings,
        defaultSuffix: scope === 'split' ? '_拆图' : '_拼图',
        resetCollageState,
    }), [state, update, templateCells, scope, exportSettings, setExportSettings, resetCollageState]);
    return _jsx(CollageContext.Provider, { value: value, children: children });
}
export function useCollageContext() {
    const ctx = useContext(CollageContext);
    if (!ctx)
        throw new Error('useCollageContext must be used within a CollageProvider');
    return ctx;
}
/** The context when a provider is mounted, else null (the shell's sidebar asks without requiring one). */
export function useOptionalCollageContext() {
    return useContext(CollageContext);
}
