// Where the view lies on the board; a click jumps there.
import { useEffect, useRef } from 'react';
import type { CanvasElement, Point, Rect, View } from '../model';
import { noteRender } from '../stage/frameProbe';
import { fromMinimap, minimapMapping, minimapShown, toMinimap, visibleRect, type MinimapMapping, MINIMAP_H, MINIMAP_W } from '../tools/minimap';

export interface FreeCanvasMinimapProps {
  elements: readonly CanvasElement[];
  content: Rect | null;
  view: View;
  stageW: number;
  stageH: number;
  onJump: (p: Point) => void;
}

/** The elements' boxes, drawn once per board and mapping: a pan inside the content only moves the view's frame. */
interface Backdrop {
  elements: readonly CanvasElement[];
  key: string;
  canvas: HTMLCanvasElement;
}

function drawBackdrop(target: HTMLCanvasElement, elements: readonly CanvasElement[], mapping: MinimapMapping, dpr: number): void {
  const ctx = target.getContext('2d');
  if (!ctx) return;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.clearRect(0, 0, MINIMAP_W, MINIMAP_H);
  const byZ = elements.map((e, i) => ({ e, i })).sort((a, b) => a.e.z - b.e.z || a.i - b.i);
  for (const { e } of byZ) {
    const p = toMinimap(mapping, e.x, e.y);
    ctx.fillStyle = e.kind === 'image' ? '#6C9BD1' : '#A8C6E8';
    ctx.fillRect(p.x, p.y, Math.max(2, e.w * mapping.u), Math.max(2, e.h * mapping.u));
  }
}

export function FreeCanvasMinimap({ elements, content, view, stageW, stageH, onJump }: FreeCanvasMinimapProps) {
  noteRender('FreeCanvasMinimap');
  const ref = useRef<HTMLCanvasElement>(null);
  const backdrop = useRef<Backdrop | null>(null);
  const shown = elements.length > 0 && minimapShown(content, view, stageW, stageH);
  const mapping = shown && content ? minimapMapping(content, visibleRect(view, stageW, stageH)) : null;

  useEffect(() => {
    const canvas = ref.current;
    if (!canvas || !mapping) return;
    const dpr = Math.min(window.devicePixelRatio || 1, 2);
    const w = Math.round(MINIMAP_W * dpr);
    const h = Math.round(MINIMAP_H * dpr);
    // Setting a canvas's size reallocates it even when the size is the same.
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    const ctx = canvas.getContext('2d');
    if (!ctx) return;
    const key = `${mapping.world.x},${mapping.world.y},${mapping.world.w},${mapping.world.h},${w},${h}`;
    let b = backdrop.current;
    if (!b || b.elements !== elements || b.key !== key) {
      const c = b?.canvas ?? document.createElement('canvas');
      if (c.width !== w) c.width = w;
      if (c.height !== h) c.height = h;
      drawBackdrop(c, elements, mapping, dpr);
      b = { elements, key, canvas: c };
      backdrop.current = b;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, w, h);
    ctx.drawImage(b.canvas, 0, 0);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    const r = visibleRect(view, stageW, stageH);
    const v = toMinimap(mapping, r.x, r.y);
    ctx.strokeStyle = '#007bff';
    ctx.lineWidth = 1.5;
    ctx.strokeRect(v.x, v.y, r.w * mapping.u, r.h * mapping.u);
  });

  if (!mapping) return null;
  return (
    <canvas
      ref={ref}
      className="fc-minimap"
      title="小地图：点任意位置把视野跳过去"
      style={{ width: MINIMAP_W, height: MINIMAP_H }}
      onPointerDown={(e) => {
        e.stopPropagation();
        const box = e.currentTarget.getBoundingClientRect();
        onJump(fromMinimap(mapping, e.clientX - box.left, e.clientY - box.top));
      }}
    />
  );
}
