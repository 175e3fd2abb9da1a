// The free canvas's state outside React: the history of documents, the
// selection and the page settings. Components read it with
// `useSyncExternalStore` (one snapshot object per change, so a panel that
// picks its slice re-renders only when that slice changes); the stage draws
// from it without a React render at all.
import { libraryCleanup, emptyCleanupMemory, type CleanupMemory } from './model/cleanup';
import type { Point } from './model/geometry';
import { History, type HistoryState } from './model/history';
import { commonGroup, groupOfElement, isLocked, roughMeasure, type CanvasOp, type SharedPicture } from './model/ops';
import {
  defaultConnectorStyle,
  initialSettings,
  makeElementId,
  resetSettings,
  type CanvasElement,
  type CanvasSettings,
  type Connector,
  type ConnectorEnd,
  type ConnectorStyle,
  type DimensionStyle,
  type ElementEnd,
  type FreeCanvasDoc,
  type HubDir,
  type IdPrefix,
  type ImageMark,
  type ShapeKind,
  type Side,
} from './model/records';
import { hubT as hubTOf } from './model/connectors';
import { PictureAddresses, type UrlFactory } from './pictureAddresses';
import { createTextLayout, type TextLayout } from './render/textLayout';

export type PageSettings = Omit<CanvasSettings, 'selectedId'>;

export interface FreeCanvasSnapshot extends CanvasSettings {
  doc: FreeCanvasDoc;
  canUndo: boolean;
  canRedo: boolean;
  /** The board's flag, absent read as on. */
  followSourceStroke: boolean;
  mergeEndpoints: boolean;
}

export interface StoreOptions {
  now?: () => number;
  logError?: (message: string, error: unknown) => void;
  text?: TextLayout;
  urls?: UrlFactory;
  makeId?: (prefix: IdPrefix) => string;
}

type Patch<T> = { [K in keyof T]?: T[K] };

export class FreeCanvasStore {
  readonly history: History;
  readonly text: TextLayout;
  readonly pictures: PictureAddresses;
  private settings: PageSettings;
  private snap: FreeCanvasSnapshot;
  private readonly listeners = new Set<() => void>();
  private readonly makeId: (prefix: IdPrefix) => string;
  private libraryIds: readonly string[] | null = null;
  private cleanupMemory: CleanupMemory = emptyCleanupMemory();
  private cleanedElements: readonly CanvasElement[] | null = null;
  private readonly logError: (message: string, error: unknown) => void;

  constructor(options: StoreOptions = {}) {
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

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): FreeCanvasSnapshot => this.snap;

  /** The page settings alone: the same object until a setting changes (an edit of the board leaves it). */
  get pageSettings(): PageSettings {
    return this.settings;
  }

  get doc(): FreeCanvasDoc {
    return this.history.doc;
  }

  get historyState(): HistoryState {
    return this.history.snapshot;
  }

  private build(): FreeCanvasSnapshot {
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

  private emit(): void {
    this.snap = this.build();
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch (error) {
        this.logError('[FreeCanvas] 订阅回调出错:', error);
      }
    }
  }

  private afterHistoryChange(): void {
    this.runCleanup();
    this.pictures.sweep(this.history.snapshot);
    this.emit();
  }

  // Library clean-up ---------------------------------------------------------------------

  /** The shared library's image ids changed: board copies of removed photos go (see `libraryCleanup`). */
  setLibraryImageIds(ids: readonly string[]): void {
    this.libraryIds = ids;
    this.cleanedElements = null;
    this.runCleanup();
  }

  private runCleanup(): void {
    const ids = this.libraryIds;
    const elements = this.history.doc.elements;
    if (ids === null || elements === this.cleanedElements) return;
    this.cleanedElements = elements;
    const { remove, memory } = libraryCleanup(this.history.doc, ids, this.cleanupMemory);
    this.cleanupMemory = memory;
    if (remove.length > 0) this.history.apply({ type: 'deleteElements', ids: remove });
  }

  // Settings ----------------------------------------------------------------------------

  private set<K extends keyof PageSettings>(key: K, value: PageSettings[K]): void {
    if (Object.is(this.settings[key], value)) return;
    this.settings = { ...this.settings, [key]: value };
    this.emit();
  }

  setSelectedId = (id: string | null): void => this.history.setSelectedId(id);
  setTool = (tool: CanvasSettings['tool']): void => this.set('tool', tool);
  setAnnotationKind = (kind: ImageMark['kind']): void => this.set('annotationKind', kind);
  setShapeKind = (kind: ShapeKind | 'line'): void => this.set('shapeKind', kind);
  setLabelFollowCurve = (on: boolean): void => this.set('labelFollowCurve', on);
  setSmartConnect = (on: boolean): void => this.set('smartConnect', on);
  setAlignEnabled = (on: boolean): void => this.set('alignEnabled', on);
  setShowGrid = (on: boolean): void => this.set('showGrid', on);
  setSnapToGrid = (on: boolean): void => this.set('snapToGrid', on);
  setGridSize = (size: number): void => this.set('gridSize', Math.min(200, Math.max(2, Number.isFinite(size) ? size : 20)));

  // Operations -----------------------------------------------------------------------------

  /** Applies an operation as one commit; whether the document changed. */
  apply = (op: CanvasOp): boolean => this.history.apply(op);

  private addSelected(op: CanvasOp & { id: string }): string | null {
    if (!this.history.apply(op)) return null;
    this.history.setSelectedId(op.id);
    return op.id;
  }

  addImageFromShared = (picture: SharedPicture, at?: Point): string | null =>
    this.addSelected({ type: 'addImage', id: this.makeId('img'), picture: this.pictures.adopt(picture), at });

  addTextAt = (x: number, y: number, opts: { w?: number; h?: number; content?: string } = {}): string | null =>
    this.addSelected({ type: 'addText', id: this.makeId('txt'), x, y, ...opts });

  addShapeAt = (shapeKind: ShapeKind, cx: number, cy: number, w: number, h: number): string | null =>
    this.addSelected({ type: 'addShape', id: this.makeId('shape'), shapeKind, cx, cy, w, h });

  addLineAt = (a: Point, b: Point): string | null => this.addSelected({ type: 'addLine', id: this.makeId('line'), a, b });

  addDimensionAt = (a: Point, b: Point, overrides?: Partial<DimensionStyle>): string | null =>
    this.addSelected({ type: 'addDimension', id: this.makeId('dim'), a, b, overrides });

  addAnnotationAt = (elementId: string, kind: ImageMark['kind'], x: number, y: number, size?: { w: number; h: number } | { r: number }): string | null => {
    const id = this.makeId('ann');
    return this.history.apply({ type: 'addAnnotation', elementId, id, kind, x, y, size }) ? id : null;
  };

  updateAnnotation = (elementId: string, id: string, patch: Patch<Omit<ImageMark, 'id'>>): void => void this.history.apply({ type: 'updateAnnotation', elementId, id, patch });
  deleteAnnotation = (elementId: string, id: string): void => void this.history.apply({ type: 'deleteAnnotation', elementId, id });
  updateElement = (id: string, patch: Record<string, unknown>): void => void this.history.apply({ type: 'updateElement', id, patch });
  deleteElement = (id: string): void => void this.history.apply({ type: 'deleteElements', ids: [id] });
  deleteElements = (ids: readonly string[]): void => void this.history.apply({ type: 'deleteElements', ids });
  bringToFront = (id: string): void => void this.history.apply({ type: 'bringToFront', id });
  sendToBack = (id: string): void => void this.history.apply({ type: 'sendToBack', id });

  createConnector = (from: ConnectorEnd, to: ElementEnd): string | null => {
    const id = this.makeId('con');
    const { connectorStyle: style, mergeOutput, mergeInput } = this.settings;
    return this.history.apply({ type: 'createConnector', id, from, to, style, mergeOutput, mergeInput }) ? id : null;
  };

  updateConnector = (id: string, patch: Patch<Omit<Connector, 'id'>>): void => void this.history.apply({ type: 'updateConnector', id, patch });
  setConnectorLabel = (id: string, text: string): void => this.updateConnector(id, { labelOverride: text });
  deleteConnector = (id: string): void => void this.history.apply({ type: 'deleteConnector', id });
  detachConnectorStyle = (id: string): void => void this.history.apply({ type: 'detachConnectorStyle', id, style: this.settings.connectorStyle });
  syncConnectorToGlobal = (id: string): void => void this.history.apply({ type: 'syncConnectorToGlobal', id, style: this.settings.connectorStyle });

  setConnectorStyle = (patch: Partial<ConnectorStyle>): void => {
    const style = { ...this.settings.connectorStyle, ...patch };
    this.settings = { ...this.settings, connectorStyle: style };
    if (!this.history.apply({ type: 'setConnectorStyle', style })) this.emit();
  };

  setFollowSourceStroke = (value: boolean): void => void this.history.apply({ type: 'setFollowSourceStroke', value });

  private setMerge(mergeOutput: boolean, mergeInput: boolean): void {
    this.settings = { ...this.settings, mergeOutput, mergeInput };
    if (!this.history.apply({ type: 'rebuildHubs', mergeOutput, mergeInput })) this.emit();
  }

  setMergeOutput = (on: boolean): void => this.setMerge(on, this.settings.mergeInput);
  setMergeInput = (on: boolean): void => this.setMerge(this.settings.mergeOutput, on);
  setMergeEndpoints = (on: boolean): void => this.setMerge(on, on);

  setHubPos = (dir: HubDir, elementId: string, side: Side, t: number): void => void this.history.apply({ type: 'setHubPos', dir, elementId, side, t });
  hasHub = (dir: HubDir, elementId: string, side: Side): boolean => hubTOf(this.doc, dir, elementId, side) !== null;
  hubT = (dir: HubDir, elementId: string, side: Side): number | null => hubTOf(this.doc, dir, elementId, side);

  setLocked = (ids: readonly string[], value?: boolean): void => void this.history.apply({ type: 'setLocked', ids, value });
  isLocked = (id: string): boolean => isLocked(this.doc, id);

  groupElements = (ids: readonly string[]): string | null => {
    const existing = commonGroup(this.doc, ids);
    if (existing) return existing;
    const id = this.makeId('grp');
    return this.history.apply({ type: 'groupElements', id, ids }) ? id : null;
  };

  ungroup = (groupId: string): void => void this.history.apply({ type: 'ungroup', groupId });
  groupOf = (id: string): string | null => groupOfElement(this.doc, id)?.id ?? null;
  groupName = (groupId: string): string | null => this.doc.groups.find((g) => g.id === groupId)?.name ?? null;
  commonGroup = (ids: readonly string[]): string | null => commonGroup(this.doc, ids);
  setGroupLocked = (groupId: string, locked: boolean): void => void this.history.apply({ type: 'setGroupLocked', groupId, locked });

  undo = (): void => this.history.undo();
  redo = (): void => this.history.redo();
  onDocReplaced = (listener: () => void): (() => void) => this.history.onDocReplaced(listener);

  /** The settings a reset of all pages gives; the board and its history stay. */
  reset = (): void => {
    const { selectedId: _s, ...next } = resetSettings({ ...this.settings, selectedId: null });
    this.settings = next;
    if (!this.history.apply({ type: 'reset', style: defaultConnectorStyle })) this.emit();
  };

  clearCanvas = (): void => {
    this.settings = { ...this.settings, tool: 'select' };
    this.history.clearCanvas();
  };
}
