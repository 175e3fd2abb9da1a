// Loads the selected photo and makes its preview: a reduced copy with the
// page's effect drawn on it. The last request always wins.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ImageModifier, type ImageModifierConfig } from '../../adjust/engine';
import { acquireImageUrl, type ImageUrlLease } from '../../library';
import { addWatermarkToCanvas } from '../renderer';
import { renderWatermarkLayers } from '../render';
import type { WatermarkLayer } from '../layers';
import { BoundedCache } from './boundedCache';
import type { PanelImage } from './panelImage';
import { previewLongSide, reducedSize, scaleLayerForPreview } from './previewMath';

export type PreviewMode = 'watermark' | 'modify';

export interface SourceEntry {
  image: HTMLImageElement;
  width: number;
  height: number;
  /** The library address the picture was read for (a change means a new picture). */
  url: string;
  /** Where the full picture can be shown from while the entry lives. */
  src: string;
  release: () => void;
}

export interface Preview {
  url: string;
  width: number;
  height: number;
  /** Preview width / image width. */
  scale: number;
}

/** Decoded photos and reduced copies kept per image. */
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

// decode() decodes on the web view's decoder threads; a picture that was
// only loaded is decoded on the page's thread the first time it is drawn.
async function decode(url: string): Promise<HTMLImageElement> {
  const img = new Image();
  img.decoding = 'async';
  img.src = url;
  try {
    await img.decode();
  } catch {
    throw new Error('decode failed');
  }
  return img;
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
  // A photo on disk is read into a URL of its own; the entry lets it go when it leaves the cache.
  const sources = useRef(new BoundedCache<string, SourceEntry>(SOURCE_CACHE_LIMIT, (_k, e) => e.release()));
  const reduced = useRef(new BoundedCache<string, HTMLCanvasElement>(REDUCED_CACHE_LIMIT, (_k, c) => {
    // Releases the pixels at once instead of waiting for the collector.
    c.width = 0;
    c.height = 0;
  }));
  const lastLong = useRef<number | null>(null);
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

  // Loading the selected photo.
  const selectedUrl = selected?.objectUrl;
  const selectedOriginal = selected?.originalImage ?? null;
  useEffect(() => {
    setPreview(null);
    if (!selectedImageId || !selectedUrl) {
      setSource(null);
      return undefined;
    }
    const cached = sources.current.get(selectedImageId);
    if (cached && cached.url === selectedUrl) {
      setSource(cached);
      return undefined;
    }
    if (cached) {
      sources.current.delete(selectedImageId);
      reduced.current.delete(selectedImageId);
    }
    const put = (image: HTMLImageElement, lease: ImageUrlLease | null): SourceEntry => {
      const entry = { image, width: image.naturalWidth, height: image.naturalHeight, url: selectedUrl, src: lease?.url ?? image.src, release: () => lease?.release() };
      sources.current.set(selectedImageId, entry);
      return entry;
    };
    if (selectedOriginal && selectedOriginal.complete && selectedOriginal.naturalWidth > 0 && selectedOriginal.src === selectedUrl) {
      setSource(put(selectedOriginal, null));
      return undefined;
    }
    let alive = true;
    setSource(null);
    const image = selected;
    void (async () => {
      let lease: ImageUrlLease | null = null;
      try {
        if (!image) return;
        lease = await acquireImageUrl(image);
        const decoded = await decode(lease.url);
        if (!alive) return;
        setSource(put(decoded, lease));
        lease = null;
        latest.current.onImageUpdate?.(selectedImageId, { originalImage: decoded });
      } catch {
        console.error('图片加载失败:', selected?.name, selectedUrl);
      } finally {
        lease?.release();
      }
    })();
    return () => {
      alive = false;
    };
    // selected?.name is only for the log line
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
      if (L !== lastLong.current) {
        reduced.current.clear();
        lastLong.current = L;
      }
      let copy = reduced.current.get(id);
      if (!copy) {
        const size = reducedSize(src.width, src.height, L);
        copy = document.createElement('canvas');
        copy.width = size.width;
        copy.height = size.height;
        copy.getContext('2d')?.drawImage(src.image, 0, 0, size.width, size.height);
        reduced.current.set(id, copy);
      }
      let out: HTMLCanvasElement | OffscreenCanvas;
      if (m === 'watermark') {
        const s = copy.width / src.width;
        const target = document.createElement('canvas');
        if (ls && ls.length > 0) {
          await renderWatermarkLayers(target, copy, ls.map((l) => scaleLayerForPreview(l, s)));
        } else {
          target.width = copy.width;
          target.height = copy.height;
          target.getContext('2d')?.drawImage(copy, 0, 0);
          await addWatermarkToCanvas(target, scaleLayerForPreview(cfg as WatermarkLayer, s));
        }
        out = target;
      } else {
        out = await ImageModifier.modifyImageFromCanvas(copy, modifyConfigForPreview(cfg as ImageModifierConfig, copy.width, copy.height, persp));
      }
      if (gen !== generation.current) return;
      const url = 'toDataURL' in out ? out.toDataURL('image/png') : URL.createObjectURL(await out.convertToBlob());
      if (gen !== generation.current) return;
      setPreview({ url, width: out.width, height: out.height, scale: copy.width / src.width });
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

  return { preview, loading, source, selected, redraw: makePreview };
}
