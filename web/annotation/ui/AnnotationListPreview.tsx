// The legend on the canvas, drawn from the same plan as the export.
import type { ListPlan } from '../layout';

export interface AnnotationListPreviewProps {
  plan: ListPlan;
  title: string;
  bgColor: string;
  selectedId: string | null;
  onSelect: (id: string) => void;
  onHover: (id: string | null) => void;
}

export function AnnotationListPreview({ plan, title, bgColor, selectedId, onSelect, onHover }: AnnotationListPreviewProps) {
  const m = plan.metrics;
  const bottom = plan.position === 'bottom';
  return (
    <div className={`anno-list anno-list--${plan.position}`} style={{ width: plan.listW, height: plan.listH, background: bgColor, fontSize: m.fontPx }}>
      {bottom ? (
        <div
          className="anno-list-title anno-list-title--band"
          style={{ left: 0, top: plan.titleY, width: plan.titleW, height: plan.titleHBox, fontSize: m.titlePx, letterSpacing: m.gap / 2, lineHeight: `${m.titlePx + m.gap / 2}px` }}
        >
          {Array.from(title).map((ch, i) => (
            <span key={i}>{ch}</span>
          ))}
        </div>
      ) : (
        <div
          className="anno-list-title"
          style={{
            left: plan.titleX,
            top: 0,
            width: plan.titleW,
            height: plan.titleHBox,
            fontSize: m.titlePx,
            textAlign: plan.position === 'left' ? 'right' : 'left',
            borderBottom: `${Math.max(1, m.scale)}px solid #e6e6e6`,
          }}
        >
          {title}
        </div>
      )}
      {plan.items.length === 0 ? (
        <div className="anno-list-empty" style={{ top: bottom ? plan.titleY : plan.titleHBox + m.padY, left: bottom ? plan.titleW + m.padX : m.padX, fontSize: 0.85 * m.fontPx }}>
          还没有标注，点图添加
        </div>
      ) : null}
      {plan.items.map((item) => (
        <div
          key={item.id}
          className={`anno-list-item${item.id === selectedId ? ' is-selected' : ''}`}
          data-list-id={item.id}
          style={{ left: item.x, top: item.y, width: item.w, height: item.h }}
          onPointerDown={(e) => {
            e.stopPropagation();
            onSelect(item.id);
          }}
          onPointerEnter={() => onHover(item.id)}
          onPointerLeave={() => onHover(null)}
        >
          <span
            className="anno-list-badge"
            style={{
              left: item.badgeX - item.x,
              top: item.badgeCy - item.y - m.badgeR,
              width: 2 * m.badgeR,
              height: 2 * m.badgeR,
              background: item.color,
              fontSize: Math.round(1.15 * m.badgeR),
              borderWidth: Math.max(1.5, 0.12 * m.badgeR),
            }}
          >
            {item.order}
          </span>
          <div
            className="anno-list-text"
            style={{
              left: (plan.position === 'left' ? item.textX - item.textBoxW : item.textX) - item.x,
              top: m.itemPadY / 2,
              width: item.textBoxW,
              lineHeight: `${m.lineH}px`,
              textAlign: plan.position === 'left' ? 'right' : 'left',
            }}
          >
            {item.lines.map((line, i) => (
              <div key={i} style={{ height: m.lineH }}>
                {line}
              </div>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}
