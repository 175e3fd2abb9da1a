import { SegToggle } from '../../common';
import { dialog } from '../../framework';
import { commands } from '../../framework';
import { GRADIENT_TYPES, gradientTypeLabels } from '../../imaging/fills';
import { useCollageContext } from '../CollageProvider';
import { forgetPictureSource, registerPictureSource } from '../pictureSources';
import { isSplit, type BgMode } from '../model/state';
import { ColorControl } from './ColorControl';

const MODES: { value: BgMode; label: string }[] = [
  { value: 'none', label: '无' },
  { value: 'solid', label: '纯色' },
  { value: 'gradient', label: '渐变' },
  { value: 'image', label: '图片' },
];

export function BackgroundEditor() {
  const { state, update } = useCollageContext();
  const pickImage = async () => {
    const path = await dialog.open({ filters: [{ name: 'Images', extensions: ['png', 'jpg', 'jpeg', 'webp'] }] });
    if (!path) return;
    const bytes = await commands.readFileBinary(path);
    const blob = new Blob([bytes]);
    const url = URL.createObjectURL(blob);
    registerPictureSource(url, blob);
    update((s) => {
      if (s.bgImageUrl?.startsWith('blob:')) {
        URL.revokeObjectURL(s.bgImageUrl);
        forgetPictureSource(s.bgImageUrl);
      }
      return { ...s, bgMode: 'image', bgImageUrl: url, bgImageName: path.split(/[\\/]/).pop() ?? '', bgImageOpacity: s.bgImageOpacity || 100 };
    });
  };
  return (
    <div className="collage-bg-editor">
      <span>底色:</span>
      <SegToggle value={state.bgMode} options={MODES} onChange={(bgMode) => update((s) => ({ ...s, bgMode }))} />
      {state.bgMode === 'solid' ? <ColorControl value={state.bgColor} title="底色" onChange={(c) => update((s) => ({ ...s, bgColor: c }))} /> : null}
      {state.bgMode === 'gradient' ? (
        <span className="collage-row">
          <ColorControl value={state.bgGradientFrom} title="起始色" onChange={(c) => update((s) => ({ ...s, bgGradientFrom: c, bgGradientStops: null }))} />
          <ColorControl value={state.bgGradientTo} title="结束色" onChange={(c) => update((s) => ({ ...s, bgGradientTo: c, bgGradientStops: null }))} />
          <select aria-label="渐变类型" value={state.bgGradientType} onChange={(e) => update((s) => ({ ...s, bgGradientType: GRADIENT_TYPES.find((t) => t === e.target.value) ?? 'linear' }))}>
            {GRADIENT_TYPES.map((t) => (
              <option key={t} value={t}>
                {gradientTypeLabels[t]}
              </option>
            ))}
          </select>
          {/* Radial and diamond gradients have no direction. */}
          {state.bgGradientType === 'linear' || state.bgGradientType === 'conic' || state.bgGradientType === 'reflect' ? (
            <>
              <input type="number" aria-label="角度" min={0} max={360} value={state.bgGradientAngle} onChange={(e) => update((s) => ({ ...s, bgGradientAngle: Number(e.target.value) || 0 }))} />°
            </>
          ) : null}
        </span>
      ) : null}
      {state.bgMode === 'image' ? (
        <span className="collage-row">
          <button type="button" onClick={() => void pickImage()}>{state.bgImageName || '选择图片'}</button>
          {!state.bgImageUrl ? <em>未选图片，默认无色透明</em> : null}
          <input type="range" aria-label="图片透明度" min={0} max={100} value={state.bgImageOpacity} onChange={(e) => update((s) => ({ ...s, bgImageOpacity: Number(e.target.value) }))} />
        </span>
      ) : null}
      {isSplit(state) && (state.bgMode === 'gradient' || state.bgMode === 'image') ? (
        <span className="collage-row" title="每块各算：每块内部各自铺一遍渐变 / 图片；整图一个：按整张原图算一次，每块只显示自己那一段">
          底色范围:
          <SegToggle
            value={state.bgSplitScope}
            options={[
              { value: 'perCell', label: '每块各算', title: '每一块各自铺一份完整的渐变 / 底图，块与块互不相干' },
              { value: 'whole', label: '整图一个', title: '按整张原图算一次，每块只显示自己那一段，拼回去才是一整张' },
            ]}
            onChange={(bgSplitScope) => update((s) => ({ ...s, bgSplitScope }))}
          />
        </span>
      ) : null}
    </div>
  );
}
