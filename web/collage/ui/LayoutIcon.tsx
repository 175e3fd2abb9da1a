// Layout icons drawn from the template's own parts, so an icon can never
// disagree with the layout it stands for.
import { templateById } from '../model/templates';

export function LayoutIcon({ templateId, size = 30, alt }: { templateId: string; size?: number; alt?: string }) {
  const t = templateById(templateId);
  if (!t?.layout) return null;
  return (
    <svg className="layout-icon" width={size} height={size} viewBox="0 0 100 100" role="img" aria-label={alt}>
      <rect x="0" y="0" width="100" height="100" rx="6" fill="#f1f3f6" />
      {t.layout.parts.map((p, i) => (
        <rect key={i} x={p.x * 100 + 4} y={p.y * 100 + 4} width={Math.max(1, p.width * 100 - 8)} height={Math.max(1, p.height * 100 - 8)} rx="3" fill="#5b8def" />
      ))}
    </svg>
  );
}
