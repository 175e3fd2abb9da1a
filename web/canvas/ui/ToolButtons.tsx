// The tool buttons; the annotation and shape buttons open a sub-menu when held or by their triangle.
import { useRef, useState, type ReactNode } from 'react';
import type { CanvasSettings, ImageMark, ShapeKind } from '../model';
import { markKindName } from '../tools/panels';
import { usePressOutside } from './usePressOutside';

export const HOLD_MS = 320;

type Tool = CanvasSettings['tool'];

const SHAPES: readonly { kind: ShapeKind | 'line'; name: string; hint: string; glyph: string }[] = [
  { kind: 'rect', name: '矩形', hint: '按住 Shift 画正方形', glyph: '▭' },
  { kind: 'circle', name: '圆形', hint: '按住 Shift 画正圆', glyph: '◯' },
  { kind: 'triangle', name: '三角形', hint: '按住 Shift 画正三角', glyph: '△' },
  { kind: 'line', name: '直线', hint: '按住 Shift 吸尘到 15° 角度', glyph: '╱' },
];

const MARKS: readonly { kind: ImageMark['kind']; name: string; glyph: string }[] = [
  { kind: 'point', name: '点标注', glyph: '•' },
  { kind: 'box', name: '框标注', glyph: '⬚' },
  { kind: 'circle', name: '圆标注', glyph: '◌' },
];

interface MenuButtonProps<K extends string> {
  active: boolean;
  title: string;
  icon: ReactNode;
  items: readonly { kind: K; name: string; glyph: string }[];
  current: K;
  onTool: () => void;
  onPick: (kind: K) => void;
}

function MenuToolButton<K extends string>({ active, title, icon, items, current, onTool, onPick }: MenuButtonProps<K>) {
  const [open, setOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const held = useRef(false);
  const box = useRef<HTMLSpanElement>(null);
  usePressOutside(open, [box], () => setOpen(false));
  const cancelHold = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  const toggleMenu = () => {
    onTool();
    setOpen((o) => !o);
  };
  return (
    <span className="fc-tool-menu" ref={box}>
      <button
        type="button"
        className={active ? 'fc-tool fc-tool-on' : 'fc-tool'}
        title={title}
        onPointerDown={() => {
          held.current = false;
          cancelHold();
          timer.current = setTimeout(() => {
            held.current = true;
            toggleMenu();
          }, HOLD_MS);
        }}
        onPointerUp={cancelHold}
        onPointerLeave={cancelHold}
        onClick={() => {
          if (held.current) return;
          onTool();
        }}
      >
        {icon}
      </button>
      <button type="button" className="fc-tool-caret" title="选择形状" aria-label="选择形状" onClick={toggleMenu}>
        ▾
      </button>
      {open && (
        <span className="fc-submenu" role="menu">
          {items.map((it) => (
            <button
              key={it.kind}
              type="button"
              role="menuitem"
              onClick={() => {
                onPick(it.kind);
                setOpen(false);
              }}
            >
              <span className="fc-submenu-glyph">{it.glyph}</span>
              {it.name}
              {it.kind === current ? ' ●' : ''}
            </button>
          ))}
        </span>
      )}
    </span>
  );
}

export function ToolButtons({ settings, set }: { settings: Omit<CanvasSettings, 'selectedId'>; set: (patch: Partial<CanvasSettings>) => void }) {
  const tool = settings.tool;
  const chooseTool = (t: Tool) => set({ tool: t });
  const shape = SHAPES.find((s) => s.kind === settings.shapeKind) ?? SHAPES[0]!;
  const mark = MARKS.find((m) => m.kind === settings.annotationKind) ?? MARKS[0]!;
  return (
    <span className="fc-tools">
      <button type="button" className={tool === 'select' ? 'fc-tool fc-tool-on' : 'fc-tool'} title="选择 / 移动 / 缩放 (V)" onClick={() => chooseTool('select')}>
        ➤
      </button>
      <button type="button" className={tool === 'text' ? 'fc-tool fc-tool-on' : 'fc-tool'} title="文字 (T)" onClick={() => chooseTool('text')}>
        T
      </button>
      <MenuToolButton
        active={tool === 'annotation'}
        title={`标注 · ${markKindName[settings.annotationKind]} (U)\n长按/三角打开子菜单`}
        icon={mark.glyph}
        items={MARKS}
        current={settings.annotationKind}
        onTool={() => chooseTool('annotation')}
        onPick={(annotationKind) => set({ annotationKind, tool: 'annotation' })}
      />
      <MenuToolButton
        active={tool === 'shape'}
        title={`形状 · ${shape.name} (M)\n长按/三角打开子菜单\n${shape.hint}`}
        icon={shape.glyph}
        items={SHAPES}
        current={settings.shapeKind}
        onTool={() => chooseTool('shape')}
        onPick={(shapeKind) => set({ shapeKind, tool: 'shape' })}
      />
      <button type="button" className={tool === 'connect' ? 'fc-tool fc-tool-on' : 'fc-tool'} title="连线 (P)" onClick={() => chooseTool('connect')}>
        ↝
      </button>
      <button
        type="button"
        className={tool === 'dimension' ? 'fc-tool fc-tool-on' : 'fc-tool'}
        title="尺寸标注 (D)：拖出一条线标注尺寸，按住 Shift 强制正横线 / 正竖线"
        onClick={() => chooseTool('dimension')}
      >
        📏
      </button>
    </span>
  );
}
