// Loads the selected photo and makes its preview: a reduced copy (made off
// the page's thread) with the page's effect drawn on it. The last request
// always wins.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ImageModifier, type ImageModifierConfig } from '../../adjust/engine';
import { loadImageBlob } from '../../library';
import { addWatermarkToCanvas } from '../renderer';
import { renderWatermarkLayers } from '../render';
import type { WatermarkLayer } from '../layers';
import { BoundedCache } from './boundedCache';
import type { PanelImage } from './panelImage';
import { previewLongSide, scaleLayerForPreview } from './previewMath';
import { previewReducer } from './previewReduce';

export type PreviewMode = 'watermark' | 'modify';

/** Reduced copies and rendered previews are small canvases the panel paints as they are. */
export type PreviewPicture = HTMLCanvasElement | OffscreenCanvas;

export interface SourceEntry {
  /** The photo's bytes: reduced copies at other sizes are made from them. */
  blob: Blob;
  width: number;
  height: number;
  /** The library address the picture was read for (a change means a new picture). */
  url: string;
  release: () => void;
}

export interface Preview {
  picture: PreviewPicture;
  width: number;
  height: number;
  /** Preview width / image width. */
  scale: number;
}

interface ReducedCopy {
  canvas: HTMLCanvasElement;
  longSide: number;
}

/** Photos' bytes and reduced copies kept per image. */
export const SOURCE_CACHE_LIMIT = 6;
export const REDUCED_CACHE_LIMIT = 6;

export interface PreviewInputs {
  images: readonly PanelImage[];
  selectedImageId: string | null;
  mode: PreviewMode;
  config: unknown;
  layers?: readonly WatermarkLayer[];
  areaLongSide: number | null;
  perspectiveMode?: boolean;
  onImageUpdate?: (id: string, changes: Partial<PanelImage>) => void;
  /** True while a layer is dragged, scaled or turned: no redraw until it ends. */
  gestureRef: { current: boolean };
}

export function isCropAdjusting(config: Partial<ImageModifierConfig> | undefined): boolean {
  return !!config && ((config.mode === 'crop' && !config.preserveAspectRatio) || config.mode === 'freeCrop');
}

function modifyConfigForPreview(config: ImageModifierConfig, w: number, h: number, perspective: boolean): ImageModifierConfig {
  let c: ImageModifierConfig = { ...config, originalWidth: w, originalHeight: h };
  if (isCropAdjusting(config)) {
    // The whole picture shows under the crop frame.
    c = { ...c, mode: 'stretch', width: w, height: h, preserveAspectRatio: false, borderEnabled: false, xOffset: 0, yOffset: 0, circleMode: false, borderRadius: 0, borderRadiusPercent: 0, cropRegion: undefined };
  }
  if (perspective && config.perspectiveStyle !== 'skew') {
    c = { ...c, perspectiveCorners: undefined };
  }
  return c;
}

/** A reduced copy on a canvas the renderers can draw from; the bitmap is let go. */
function copyOf(bitmap: ImageBitmap): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  canvas.getContext('2d')?.drawImage(bitmap, 0, 0);
  bitmap.close();
  return canvas;
}

// The page's record of the photo keeps an element of the full picture for
// its size and for tools that read the whole picture. It is only loaded, not
// decoded: nothing paints it, and a tool that draws it decodes it then.
function loadedElement(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('load failed'));
    img.src = url;
  });
}

function redrawDelay(mode: PreviewMode, prev: unknown, next: unknown): number {
  if (mode !== 'watermark') return 50;
  const a = prev as { shadowColor?: string; shadowBlur?: number } | undefined;
  const b = next as { shadowColor?: string; shadowBlur?: number } | undefined;
  return a && b && (a.shadowColor !== b.shadowColor || a.shadowBlur !== b.shadowBlur) ? 100 : 50;
}

export function usePreviewImage(inputs: PreviewInputs) {
  const { images, selectedImageId, mode, config, layers, areaLongSide, perspectiveMode = false, gestureRef } = inputs;
  const [preview, setPreview] = useState<Preview | null>(null);
  const [loading, setLoading] = useState(false);
  const [source, setSource] = useState<SourceEntry | null>(null);
  // The reduced copy of the selected photo: the picture shown as the original.
  const [copy, setCopy] = useState<HTMLCanvasElement | null>(null);
  const sources = useRef(new BoundedCache<string, SourceEntry>(SOURCE_CACHE_LIMIT, (_k, e) => e.release()));
  const reduced = useRef(new BoundedCache<string, ReducedCopy>(REDUCED_CACHE_LIMIT, (_k, c) => {
    // Releases the pixels at once instead of waiting for the collector.
    c.canvas.width = 0;
    c.canvas.height = 0;
  }));
  const generation = useRef(0);
  const latest = useRef(inputs);
  latest.current = inputs;
  const selected = images.find((i) => i.id === selectedImageId) ?? null;

  // Images that left the library take their cache entries with them.
  const idsKey = images.map((i) => i.id).join('\n');
  useEffect(() => {
    const ids = new Set(idsKey.split('\n'));
    sources.current.retain((id) => ids.has(id));
    reduced.current.retain((id) => ids.has(id));
  }, [idsKey]);

  // Loading the selected photo: its bytes, its size and a first reduced copy.
  const selectedUrl = selected?.objectUrl;
  useEffect(() => {
    setPreview(null);
    if (!selectedImageId || !selectedUrl) {
      setSource(null);
      setCopy(null);
      return undefined;
    }
    const cached = sources.current.get(selectedImageId);
    if (cached && cached.url === selectedUrl) {
      setCopy(reduced.current.get(selectedImageId)?.canvas ?? null);
      setSource(cached);
      return undefined;
    }
    if (cached) {
      sources.current.delete(selectedImageId);
      reduced.current.delete(selectedImageId);
    }
    let alive = true;
    setSource(null);
    setCopy(null);
    const image = selected;
    void (async () => {
      try {
        if (!image) return;
        const blob = await loadImageBlob(image);
        if (!alive) return;
        const { areaLongSide: area, perspectiveMode: persp = false } = latest.current;
        const r = await previewReducer().reduce(blob, previewLongSide(Infinity, area, persp), null);
        if (!alive) {
          r.bitmap.close();
          return;
        }
        const canvas = copyOf(r.bitmap);
        reduced.current.set(selectedImageId, { canvas, longSide: previewLongSide(Math.max(r.width, r.height), area, persp) });
        // The library owns the address of an image that holds its bytes.
        const own = !(image.sourceBlob && image.objectUrl);
        const address = own ? URL.createObjectURL(blob) : image.objectUrl;
        const entry: SourceEntry = { blob, width: r.width, height: r.height, url: selectedUrl, release: () => own && URL.revokeObjectURL(address) };
        sources.current.set(selectedImageId, entry);
        setCopy(canvas);
        setSource(entry);
        if (!image.originalImage) {
          const element = await loadedElement(address);
          if (alive) latest.current.onImageUpdate?.(selectedImageId, { originalImage: element });
        }
      } catch {
        if (alive) console.error('图片加载失败:', image?.name, selectedUrl);
      }
    })();
    return () => {
      alive = false;
    };
    // `selected` is read for the photo the address belongs to
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedImageId, selectedUrl]);

  const makePreview = useCallback(async () => {
    const gen = ++generation.current;
    const { selectedImageId: id, mode: m, config: cfg, layers: ls, areaLongSide: area, perspectiveMode: persp = false } = latest.current;
    if (!id) {
      setPreview(null);
      return;
    }
    const src = sources.current.get(id);
    if (!src) return;
    setLoading(true);
    try {
      const L = previewLongSide(Math.max(src.width, src.height), area, persp);
      let entry = reduced.current.get(id);
      if (!entry || entry.longSide !== L) {
        const r = await previewReducer().reduce(src.blob, L, { width: src.width, height: src.height });
        if (gen !== generation.current) {
          r.bitmap.close();
          return;
        }
        entry = { canvas: copyOf(r.bitmap), longSide: L };
        reduced.current.set(id, entry);
        setCopy(entry.canvas);
      }
      const base = entry.canvas;
      const s = base.width / src.width;
      let out: PreviewPicture;
      if (m === 'watermark') {
        if (ls && ls.length > 0) {
          const target = document.createElement('canvas');
          await renderWatermarkLayers(target, base, ls.map((l) => scaleLayerForPreview(l, s)));
          out = target;
        } else {
          // The single-layer renderer draws on a canvas of its own and returns it.
          out = await addWatermarkToCanvas(base, scaleLayerForPreview(cfg as WatermarkLayer, s));
        }
      } else {
        out = await ImageModifier.modifyImageFromCanvas(base, modifyConfigForPreview(cfg as ImageModifierConfig, base.width, base.height, persp));
      }
      if (gen !== generation.current) return;
      setPreview({ picture: out, width: out.width, height: out.height, scale: s });
    } catch (err) {
      if (gen !== generation.current) return;
      console.error('Error generating preview:', err);
      setPreview(null);
    } finally {
      if (gen === generation.current) setLoading(false);
    }
  }, []);

  // At once when the photo, mode, area or perspective mode change.
  useEffect(() => {
    void makePreview();
  }, [source, mode, areaLongSide, perspectiveMode, makePreview]);

  // Debounced when the settings or the stack change; never during a gesture.
  const prevConfig = useRef(config);
  const rotation = mode === 'modify' ? (((config as ImageModifierConfig)?.rotation ?? 0) % 360) : 0;
  const prevRotation = useRef(rotation);
  useEffect(() => {
    const delay = redrawDelay(mode, prevConfig.current, config);
    prevConfig.current = config;
    if (mode === 'modify' && rotation !== prevRotation.current) setPreview(null);
    prevRotation.current = rotation;
    if (gestureRef.current) return undefined;
    const t = setTimeout(() => void makePreview(), delay);
    return () => clearTimeout(t);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [config, layers]);

  useEffect(
    () => () => {
      generation.current++;
    },
    [],
  );

  // Photos read for the preview are let go with the page.
  useEffect(() => {
    const cache = sources.current;
    return () => cache.clear();
  }, []);

  return { preview, loading, source, copy, selected, redraw: makePreview };
}
