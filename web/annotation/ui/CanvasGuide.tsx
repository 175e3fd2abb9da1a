// "操作指南": how the canvas is used.
import { useCallback, useRef, useState } from 'react';
import { usePressOutside } from './usePressOutside';

const ENTRIES: readonly [string, string][] = [
  ['新建', '选好上方的标注类型：点在图上单击落点；框、圆按住拖出范围；箭头从起点拖到要指向的位置。'],
  ['改大小', '选中框或圆后拖动右下角的手柄；选中箭头后拖动两端的圆点改起点或尖端。'],
  ['移动', '按住标注拖动即可移动，标注不会移出图片。'],
  ['微调', '选中标注后按方向键移动 1 像素，按住 Shift 每次移动 10 像素。'],
  ['复制', '选中标注后按 Ctrl+C 复制，Ctrl+V 粘贴到右下方；换到别的图也能粘贴。'],
  ['删除', '选中标注后按 Delete 或 Backspace，或在右侧图层列表点 ✕。'],
  ['平移', '打开抓手，或按住空格键，再按住鼠标拖动画布。'],
  ['缩放', '滚动鼠标滚轮以指针处为中心缩放；点「适应」让整张图放进画布。'],
  ['联动', '点图上的标注、清单里的条目或右侧图层列表，三处会同时选中同一个标注。'],
];

export function CanvasGuide() {
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [buttonRef, popRef], close, true);
  return (
    <div className="anno-guide">
      <button ref={buttonRef} type="button" className="anno-guide-btn" title="查看画布操作指南" onClick={() => setOpen((o) => !o)}>
        操作指南
      </button>
      {open ? (
        <div ref={popRef} className="anno-pop anno-guide-pop" role="dialog" aria-label="批注画布操作指南">
          <div className="anno-pop-title">批注画布操作指南</div>
          <dl>
            {ENTRIES.map(([k, v]) => (
              <div key={k} className="anno-guide-row">
                <dt>{k}</dt>
                <dd>{v}</dd>
              </div>
            ))}
          </dl>
        </div>
      ) : null}
    </div>
  );
}
