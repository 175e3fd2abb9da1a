// Where the view lies on the board; a click jumps there.
import { useEffect, useRef } from 'react';
import type { FreeCanvasDoc, Point, Rect, View } from '../model';
import { fromMinimap, minimapMapping, minimapShown, toMinimap, visibleRect, MINIMAP_H, MINIMAP_W } from '../tools/minimap';
import { noteRender } from '../stage/frameProbe';

export interface FreeCanvasMinimapProps {
  doc: FreeCanvasDoc;
  content: Rect | null;
  view: View;
  stageW: number;
  stageH: number;
  onJump: (p: Point) => void;
}

export function FreeCanvasMinimap({ doc, content, view, stageW, stageH, onJump }: FreeCanvasMinimapProps) {
  noteRender('FreeCanvasMinimap');
  const ref = useRef<HTMLCanvasElement>(null);
  const shown = doc.elements.length > 0 && minimapShown(content, view, stageW, stageH);
  const mapping = shown && content ? minimapMapping(content, visibleRect(view, stageW, stageH)) : null;

  useEffect(() => {
    const canvas = ref.current;
    if (!canvas || !mapping) return;
    const dpr = Math.min(window.devicePixelRatio || 1, 2);
    canvas.width = Math.round(MINIMAP_W * dpr);
    canvas.height = Math.round(MINIMAP_H * dpr);
    const ctx = canvas.getContext('2d');
    if (!ctx) return;
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, MINIMAP_W, MINIMAP_H);
    const byZ = doc.elements.map((e, i) => ({ e, i })).sort((a, b) => a.e.z - b.e.z || a.i - b.i);
    for (const { e } of byZ) {
      const p = toMinimap(mapping, e.x, e.y);
      ctx.fillStyle = e.kind === 'image' ? '#6C9BD1' : '#A8C6E8';
      ctx.fillRect(p.x, p.y, Math.max(2, e.w * mapping.u), Math.max(2, e.h * mapping.u));
    }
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
