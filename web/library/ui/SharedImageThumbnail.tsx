import { memo, useEffect, useState, type DragEvent } from 'react';
import { thumbnailFor } from '../thumbnails';
import type { SharedImage } from '../types';

export const THUMB_DRAG_TYPE = 'application/json';

export interface SharedImageThumbnailProps {
  image: SharedImage;
  isSelected: boolean;
  onSelect: (id: string) => void;
  onRemove: (id: string) => void;
  onDuplicate: (id: string, anchor: HTMLElement) => void;
  showAnnotations?: boolean;
  showExif?: boolean;
  /** Annotation marks on this image (shown with `showAnnotations`). */
  annotationCount?: number;
  /** EXIF edits of this image (shown with `showExif`). */
  exifCount?: number;
}

/** "副本" for the first copy, "副本<n>" after it. */
export function copyLabel(copyIndex: number | undefined): string | null {
  if (typeof copyIndex !== 'number' || copyIndex < 1) return null;
  return copyIndex === 1 ? '副本' : `副本${copyIndex}`;
}

export function badgeText(image: SharedImage): string {
  return [image.stashed ? '接力' : null, copyLabel(image.copyIndex)].filter(Boolean).join('·');
}

export function thumbnailTooltip(image: SharedImage, isSelected: boolean): string {
  const lines = [image.name];
  if (image.width > 0) lines.push(`${image.width}×${image.height}`);
  lines.push(isSelected ? '✓ 已选中' : '点击选中');
  lines.push('拖拽到拼图格子中使用', '拖回图库内：左半 = 复制一份，右半 = 取消', '拖到左右箭头 = 复制一份');
  return lines.join('\n');
}

/**
 * The small picture to show for an image: its thumbnail once made, the full
 * image when no thumbnail could be made, nothing while it is still loading.
 */
function useThumbnailSource(image: SharedImage): string | null {
  const { objectUrl, sourceBlob } = image;
  const [source, setSource] = useState<{ for: string; url: string | null } | null>(null);
  useEffect(() => {
    if (!objectUrl) return;
    let live = true;
    void thumbnailFor(objectUrl, sourceBlob).then((url) => {
      if (live) setSource({ for: objectUrl, url: url ?? objectUrl });
    });
    return () => {
      live = false;
    };
  }, [objectUrl, sourceBlob]);
  return source && source.for === objectUrl ? source.url : null;
}

/** Drawn again only when its own image or its props change (see the strip's stable callbacks). */
export const SharedImageThumbnail = memo(function SharedImageThumbnail({
  image,
  isSelected,
  onSelect,
  onRemove,
  onDuplicate,
  showAnnotations = false,
  showExif = false,
  annotationCount = 0,
  exifCount = 0,
}: SharedImageThumbnailProps) {
  const src = useThumbnailSource(image);
  const [state, setState] = useState<{ for: string | null; loaded: boolean; failed: boolean }>({ for: null, loaded: false, failed: false });
  // Loaded and failed belong to one picture; a new object URL starts over.
  const current = state.for === src ? state : { for: src, loaded: false, failed: false };
  const loaded = !!src && current.loaded;
  const failed = current.failed;
  const badge = badgeText(image);
  const badgeKind = image.stashed ? (image.copyIndex ? 'stashed-copy' : 'stash') : 'copy';

  const onDragStart = (e: DragEvent<HTMLDivElement>) => {
    if (!loaded) {
      e.preventDefault();
      return;
    }
    e.dataTransfer.setData(THUMB_DRAG_TYPE, JSON.stringify({ imageId: image.id }));
    e.dataTransfer.effectAllowed = 'copy';
  };

  return (
    <div
      className={`shared-image-thumb${isSelected ? ' selected' : ''}${loaded ? ' loaded' : ''}`}
      data-image-id={image.id}
      title={thumbnailTooltip(image, isSelected)}
      draggable={loaded}
      onDragStart={onDragStart}
      onClick={() => onSelect(image.id)}
    >
      {src && !failed ? (
        <img
          className="shared-image-thumb-img"
          src={src}
          alt={image.name}
          draggable={false}
          style={loaded ? undefined : { visibility: 'hidden' }}
          onLoad={() => setState({ for: src, loaded: true, failed: false })}
          onError={() => setState({ for: src, loaded: false, failed: true })}
        />
      ) : null}
      {!loaded ? (
        <div className={`shared-image-thumb-placeholder${failed ? ' failed' : ''}`} aria-hidden="true">
          {failed ? '!' : <PlaceholderIcon />}
        </div>
      ) : null}
      {badge ? <span className={`shared-image-badge badge-${badgeKind}`}>{badge}</span> : null}
      {showAnnotations && annotationCount > 0 ? <span className="shared-image-count">{annotationCount}项批注</span> : null}
      {showExif && exifCount > 0 ? <span className="shared-image-count">{exifCount}项EXIF</span> : null}
      <button
        type="button"
        className="shared-image-remove"
        aria-label="删除图片"
        onClick={(e) => {
          e.stopPropagation();
          onRemove(image.id);
        }}
      >
        ×
      </button>
      {loaded ? (
        <button
          type="button"
          className={`shared-image-copy${badge.length > 2 ? ' centred' : ''}`}
          aria-label="复制一份副本"
          title="复制一份，插在这张旁边"
          onClick={(e) => {
            e.stopPropagation();
            onDuplicate(image.id, e.currentTarget);
          }}
        >
          <CopyIcon />
        </button>
      ) : null}
    </div>
  );
});

function PlaceholderIcon() {
  return (
    <svg width="20" height="20" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.6">
      <rect x="3" y="4" width="18" height="16" rx="2" />
      <circle cx="9" cy="10" r="2" />
      <path d="M21 17l-5-5-8 8" />
    </svg>
  );
}

function CopyIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2">
      <rect x="8" y="8" width="13" height="13" rx="2" />
      <path d="M16 8V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h3" />
    </svg>
  );
}
