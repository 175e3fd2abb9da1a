// The free canvas's state outside React: the history of documents, the
// selection and the page settings. Components read it with
// `useSyncExternalStore` (one snapshot object per change, so a panel that
// picks its slice re-renders only when that slice changes); the stage draws
// from it without a React render at all.
import { libraryCleanup, emptyCleanupMemory } from './model/cleanup';
import { History } from './model/history';
import { commonGroup, groupOfElement, isLocked, roughMeasure } from './model/ops';
import { defaultConnectorStyle, initialSettings, makeElementId, resetSettings, } from './model/records';
import { hubT as hubTOf } from './model/connectors';
import { PictureAddresses } from './pictureAddresses';
import { createTextLayout } from './render/textLayout';
export class FreeCanvasStore {
    history;
    text;
    pictures;
    settings;
    snap;
    listeners = new Set();
    makeId;
    libraryIds = null;
    cleanupMemory = emptyCleanupMemory();
    cleanedElements = null;
    logError;
    constructor(options = {}) {
        this.text = options.text ?? createTextLayout(roughMeasure);
        this.logError = options.logError ?? ((message, error) => console.error(message, error));
        this.history = new History({ now: options.now, logError: this.logError, env: { measure: this.text.measure } });
        this.pictures = new PictureAddresses(options.urls);
        this.makeId = options.makeId ?? makeElementId;
        const { selectedId: _selected, ...rest } = initialSettings();
        this.settings = rest;
        this.snap = this.build();
        this.history.subscribe(() => this.afterHistoryChange());
    }
    // Subscription ---------------------------------------------------------------------
    subscribe = (listener) => {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    };
    getSnapshot = () => this.snap;
    get doc() {
        return this.history.doc;
    }
    get historyState() {
        return this.history.snapshot;
    }
    build() {
        const doc = this.history.doc;
        return {
            ...this.settings,
            selectedId: this.history.selectedId,
            doc,
            canUndo: this.history.canUndo,
            canRedo: this.history.canRedo,
            followSourceStroke: doc.followSourceStroke ?? true,
            mergeEndpoints: this.settings.mergeOutput && this.settings.mergeInput,
        };
    }
    emit() {
        this.snap = this.build();
        for (const listener of [...this.listeners]) {
            try {
                listener();
            }
            catch (error) {
                this.logError('[FreeCanvas] 订阅回调出错:', error);
            }
        }
    }
    afterHistoryChange() {
        this.runCleanup();
        this.pictures.sweep(this.history.snapshot);
        this.emit();
    }
    // Library clean-up ---------------------------------------------------------------------
    /** The shared library's image ids changed: board copies of removed photos go (see `libraryCleanup`). */
    setLibraryImageIds(ids) {
        this.libraryIds = ids;
        this.cleanedElements = null;
        this.runCleanup();
    }
    runCleanup() {
        const ids = this.libraryIds;
        const elements = this.history.doc.elements;
        if (ids === null || elements === this.cleanedElements)
            return;
        this.cleanedElements = elements;
        const { remove, memory } = libraryCleanup(this.history.doc, ids, this.cleanupMemory);
        this.cleanupMemory = memory;
        if (remove.length > 0)
            this.history.apply({ type: 'deleteElements', ids: remove });
    }
    // Settings ----------------------------------------------------------------------------
    set(key, value) {
        if (Object.is(this.settings[key], value))
            return;
        this.settings = { ...this.settings, [key]: value };
        this.emit();
    }
    setSelectedId = (id) => this.history.setSelectedId(id);
    setTool = (tool) => this.set('tool', tool);
    setAnnotationKind = (kind) => this.set('annotationKind', kind);
    setShapeKind = (kind) => this.set('shapeKind', kind);
    setLabelFollowCurve = (on) => this.set('labelFollowCurve', on);
    setSmartConnect = (on) => this.set('smartConnect', on);
    setAlignEnabled = (on) => this.set('alignEnabled', on);
    setShowGrid = (on) => this.set('showGrid', on);
    setSnapToGrid = (on) => this.set('snapToGrid', on);
    setGridSize = (size) => this.set('gridSize', Math.min(200, Math.max(2, Number.isFinite(size) ? size : 20)));
    // Operations -----------------------------------------------------------------------------
    /** Applies an operation as one commit; whether the document changed. */
    apply = (op) => this.history.apply(op);
    addSelected(op) {
        if (!this.history.apply(op))
            return null;
        this.history.setSelectedId(op.id);
        return op.id;
    }
    addImageFromShared = (picture, at) => this.addSelected({ type: 'addImage', id: this.makeId('img'), picture: this.pictures.adopt(picture), at });
    addTextAt = (x, y, opts = {}) => this.addSelected({ type: 'addText', id: this.makeId('txt'), x, y, ...opts });
    addShapeAt = (shapeKind, cx, cy, w, h) => this.addSelected({ type: 'addShape', id: this.makeId('shape'), shapeKind, cx, cy, w, h });
    addLineAt = (a, b) => this.addSelected({ type: 'addLine', id: this.makeId('line'), a, b });
    addDimensionAt = (a, b, overrides) => this.addSelected({ type: 'addDimension', id: this.makeId('dim'), a, b, overrides });
    addAnnotationAt = (elementId, kind, x, y, size) => {
        const id = this.makeId('ann');
        return this.history.apply({ type: 'addAnnotation', elementId, id, kind, x, y, size }) ? id : null;
    };
    updateAnnotation = (elementId, id, patch) => void this.history.apply({ type: 'updateAnnotation', elementId, id, patch });
    deleteAnnotation = (elementId, id) => void this.history.apply({ type: 'deleteAnnotation', elementId, id });
    updateElement = (id, patch) => void this.history.apply({ type: 'updateElement', id, patch });
    deleteElement = (id) => void this.history.apply({ type: 'deleteElements', ids: [id] });
    deleteElements = (ids) => void this.history.apply({ type: 'deleteElements', ids });
    bringToFront = (id) => void this.history.apply({ type: 'bringToFront', id });
    sendToBack = (id) => void this.history.apply({ type: 'sendToBack', id });
    createConnector = (from, to) => {
        const id = this.makeId('con');
        const { connectorStyle: style, mergeOutput, mergeInput } = this.settings;
        return this.history.apply({ type: 'createConnector', id, from, to, style, mergeOutput, mergeInput }) ? id : null;
    };
    updateConnector = (id, patch) => void this.history.apply({ type: 'updateConnector', id, patch });
    setConnectorLabel = (id, text) => this.updateConnector(id, { labelOverride: text });
    deleteConnector = (id) => void this.history.apply({ type: 'deleteConnector', id });
    detachConnectorStyle = (id) => void this.history.apply({ type: 'detachConnectorStyle', id, style: this.settings.connectorStyle });
    syncConnectorToGlobal = (id) => void this.history.apply({ type: 'syncConnectorToGlobal', id, style: this.settings.connectorStyle });
    setConnectorStyle = (patch) => {
        const style = { ...this.settings.connectorStyle, ...patch };
        this.settings = { ...this.settings, connectorStyle: style };
        if (!this.history.apply({ type: 'setConnectorStyle', style }))
            this.emit();
    };
    setFollowSourceStroke = (value) => void this.history.apply({ type: 'setFollowSourceStroke', value });
    setMerge(mergeOutput, mergeInput) {
        this.settings = { ...this.settings, mergeOutput, mergeInput };
        if (!this.history.apply({ type: 'rebuildHubs', mergeOutput, mergeInput }))
            this.emit();
    }
    setMergeOutput = (on) => this.setMerge(on, this.settings.mergeInput);
    setMergeInput = (on) => this.setMerge(this.settings.mergeOutput, on);
    setMergeEndpoints = (on) => this.setMerge(on, on);
    setHubPos = (dir, elementId, side, t) => void this.history.apply({ type: 'setHubPos', dir, elementId, side, t });
    hasHub = (dir, elementId, side) => hubTOf(this.doc, dir, elementId, side) !== null;
    hubT = (dir, elementId, side) => hubTOf(this.doc, dir, elementId, side);
    setLocked = (ids, value) => void this.history.apply({ type: 'setLocked', ids, value });
    isLocked = (id) => isLocked(this.doc, id);
    groupElements = (ids) => {
        const existing = commonGroup(this.doc, ids);
        if (existing)
            return existing;
        const id = this.makeId('grp');
        return this.history.apply({ type: 'groupElements', id, ids }) ? id : null;
    };
    ungroup = (groupId) => void this.history.apply({ type: 'ungroup', groupId });
    groupOf = (id) => groupOfElement(this.doc, id)?.id ?? null;
    groupName = (groupId) => this.doc.groups.find((g) => g.id === groupId)?.name ?? null;
    commonGroup = (ids) => commonGroup(this.doc, ids);
    setGroupLocked = (groupId, locked) => void this.history.apply({ type: 'setGroupLocked', groupId, locked });
    undo = () => this.history.undo();
    redo = () => this.history.redo();
    onDocReplaced = (listener) => this.history.onDocReplaced(listener);
    /** The settings a reset of all pages gives; the board and its history stay. */
    reset = () => {
        const { selectedId: _s, ...next } = resetSettings({ ...this.settings, selectedId: null });
        this.settings = next;
        if (!this.history.apply({ type: 'reset', style: defaultConnectorStyle }))
            this.emit();
    };
    clearCanvas = () => {
        this.settings = { ...this.settings, tool: 'select' };
        this.history.clearCanvas();
    };
}
