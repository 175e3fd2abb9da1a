// Leader lines over the preview, in the preview's (unzoomed) pixels.
import { dashPattern } from '../geometry';
import type { LeaderStyle } from '../records';
import type { LeaderPath } from '../routing';

export interface LeaderLinesOverlayProps {
  paths: readonly (LeaderPath & { color?: string })[];
  width: number;
  height: number;
  /** Leader width in pixels per 1000 pixels of the long side. */
  lineWidth: number;
  scale: number;
  style: LeaderStyle;
  opacity: number;
  activeId: string | null;
}

export function LeaderLinesOverlay({ paths, width, height, lineWidth, scale, style, opacity, activeId }: LeaderLinesOverlayProps) {
  const w = Math.max(1, lineWidth * scale);
  const dash = dashPattern(style, w);
  return (
    <svg className="anno-leaders" width={width} height={height} viewBox={`0 0 ${width} ${height}`} pointerEvents="none">
      {paths.map((p) => (
        <polyline
          key={p.id}
          data-leader-id={p.id}
          points={p.points.map((q) => `${q.x},${q.y}`).join(' ')}
          fill="none"
          stroke={p.color ?? '#888'}
          strokeWidth={w}
          strokeDasharray={dash ? dash.join(' ') : undefined}
          strokeLinejoin="round"
          opacity={p.id === activeId ? 1 : Math.min(1, Math.max(0.1, opacity / 100))}
        />
      ))}
    </svg>
  );
}
