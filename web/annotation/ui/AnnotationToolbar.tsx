// The tool bar: tool, legend position, width and colour, badges, leader
// lines and their settings, back to defaults.
import { useCallback, useEffect, useRef, useState } from 'react';
import { FillPicker } from '../../imaging/ui';
import { autoListWidth, LIST_WIDTH_MAX, LIST_WIDTH_MIN } from '../layout';
import { listPositionOptions, type LeaderStyle } from '../records';
import { useAnnotationContext } from './AnnotationProvider';
import { NumberField } from './NumberField';
import { usePressOutside } from './usePressOutside';

export type AnnotationTool = 'point' | 'box' | 'ellipse' | 'arrow';

const TOOLS: readonly { value: AnnotationTool; label: string; title: string }[] = [
  { value: 'point', label: '点', title: '在图上单击落一个带序号的圆点' },
  { value: 'box', label: '框', title: '在图上按住拖出矩形框' },
  { value: 'ellipse', label: '圆', title: '在图上按住拖出外接矩形，松手成圆 / 椭圆' },
  { value: 'arrow', label: '箭头', title: '从起点按住拖到要指向的位置，松手成箭头（左上 / 左下 / 右上 / 右下四个方向都能画）' },
];

const LEADER_STYLES: readonly { value: LeaderStyle; label: string }[] = [
  { value: 'solid', label: '实线' },
  { value: 'dashed', label: '虚线' },
  { value: 'dotted', label: '点线' },
];

function Seg<T extends string | boolean>({ options, value, onChange }: { options: readonly { value: T; label: string; title?: string }[]; value: T; onChange: (v: T) => void }) {
  return (
    <span className="anno-seg">
      {options.map((o) => (
        <button key={String(o.value)} type="button" className={o.value === value ? 'on' : ''} title={o.title} onClick={() => onChange(o.value)}>
          {o.label}
        </button>
      ))}
    </span>
  );
}

const ON_OFF: readonly { value: boolean; label: string }[] = [
  { value: true, label: '开' },
  { value: false, label: '关' },
];

export function AnnotationToolbar({ tool, onToolChange }: { tool: AnnotationTool; onToolChange: (t: AnnotationTool) => void }) {
  const ctx = useAnnotationContext();
  const { display, leaderConfig: cfg, currentImage } = ctx;
  const [subOpen, setSubOpen] = useState(false);
  const subRef = useRef<HTMLDivElement>(null);
  const subButtonRef = useRef<HTMLButtonElement>(null);
  const closeSub = useCallback(() => setSubOpen(false), []);
  usePressOutside(subOpen, [subRef, subButtonRef], closeSub, true);
  const onImage = display.position === 'on-image';
  useEffect(() => {
    if (onImage) setSubOpen(false);
  }, [onImage]);
  const longSide = currentImage ? Math.max(currentImage.width, currentImage.height) : 0;
  const auto = autoListWidth(longSide);

  return (
    <div className="anno-toolbar">
      <div className="anno-tb-group">
        <span className="anno-tb-label">标注类型</span>
        <Seg options={TOOLS} value={tool} onChange={onToolChange} />
      </div>
      <div className="anno-tb-group">
        <span className="anno-tb-label">批注位置</span>
        <Seg options={listPositionOptions} value={display.position} onChange={(position) => ctx.setDisplay({ position })} />
      </div>
      {!onImage ? (
        <div className="anno-tb-group">
          <span className="anno-tb-label">宽度</span>
          {display.position === 'bottom' ? (
            <input className="anno-tb-width" readOnly value="自适应" title="底部模式下清单宽度自动撑满整行，无需设置" />
          ) : (
            <>
              <NumberField
                className="anno-tb-width"
                ariaLabel="清单宽度"
                value={display.width}
                min={LIST_WIDTH_MIN}
                max={LIST_WIDTH_MAX}
                fallback={auto}
                unit="px"
                onChange={(v) => ctx.setListWidth(v)}
                onClear={() => ctx.setListWidth(null)}
              />
              {display.widthAuto ? (
                <span
                  className="anno-tb-auto"
                  title={`自动宽度按【这张图】的长边算：当前长边 ${longSide > 0 ? longSide : '未知'}px → ${auto}px。改数字只锁定这张图（换到别的图仍是那张图自己的自动值，切回来还是你设的值）；清空输入框可恢复自动。`}
                >
                  自动
                </span>
              ) : null}
            </>
          )}
        </div>
      ) : null}
      <div className="anno-tb-group">
        <FillPicker value={{ type: 'solid', color: display.bgColor }} allowTypes={['solid']} triggerClassName="anno-cpop-swatch24" onChange={(v) => v.type === 'solid' && ctx.setDisplay({ bgColor: v.color })} />
      </div>
      <div className="anno-tb-group">
        <span className="anno-tb-label">序号</span>
        <Seg options={ON_OFF} value={cfg.showOrder} onChange={(showOrder) => ctx.setLeaderConfig({ showOrder })} />
      </div>
      {!onImage ? (
        <div className="anno-tb-group anno-tb-leaders">
          <span className="anno-tb-label">引导线</span>
          <Seg options={ON_OFF} value={cfg.showLeaders} onChange={(showLeaders) => ctx.setLeaderConfig({ showLeaders })} />
          <button ref={subButtonRef} type="button" className="anno-tb-btn" title={subOpen ? '收起引导线参数' : '展开引导线参数'} onClick={() => setSubOpen((o) => !o)}>
            设置 ▾
          </button>
          {subOpen ? (
            <div ref={subRef} className="anno-pop anno-tb-sub">
              {cfg.showLeaders ? (
                <>
                  <label>
                    线宽
                    <NumberField value={cfg.leaderWidth} min={1} max={10} fallback={2} unit="px" onChange={(leaderWidth) => ctx.setLeaderConfig({ leaderWidth })} />
                  </label>
                  <label>
                    透明
                    <NumberField value={cfg.leaderOpacity} min={10} max={100} fallback={50} unit="%" onChange={(leaderOpacity) => ctx.setLeaderConfig({ leaderOpacity })} />
                  </label>
                  <label>
                    线型
                    <Seg options={LEADER_STYLES} value={cfg.leaderStyle} onChange={(leaderStyle) => ctx.setLeaderConfig({ leaderStyle })} />
                  </label>
                </>
              ) : (
                <label>
                  间距
                  <NumberField value={cfg.leaderGap} min={0} max={100} fallback={0} unit="px" onChange={(leaderGap) => ctx.setLeaderConfig({ leaderGap })} />
                </label>
              )}
            </div>
          ) : null}
        </div>
      ) : null}
      <div className="anno-tb-group anno-tb-end">
        <button
          type="button"
          className="anno-tb-btn"
          title="把工具栏参数、新建标注样式、以及所有标注的颜色/大小/线型恢复为默认值（标注位置、文字、数量不变）"
          onClick={() => {
            onToolChange('point');
            ctx.restoreDefaults();
          }}
        >
          ↺ 恢复默认
        </button>
      </div>
    </div>
  );
}
