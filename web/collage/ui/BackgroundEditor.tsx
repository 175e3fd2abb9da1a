import { SegToggle } from '../../common';
import { FillPicker } from '../../imaging/ui';
import { useCollageContext } from '../CollageProvider';
import { forgetPictureSource, registerPictureSource } from '../pictureSources';
import { backgroundFill, withBackgroundFill } from '../model/background';
import { isSplit } from '../model/state';

export function BackgroundEditor() {
  const { state, update } = useCollageContext();
  return (
    <div className="collage-bg-editor">
      <span>底色:</span>
      <FillPicker
        value={backgroundFill(state)}
        // The renderer reads pictures from their files: a blob: address cannot be fetched under the page's policy.
        onImageFile={(file, url) => registerPictureSource(url, file)}
        onChange={(fill) =>
          update((s) => {
            const next = withBackgroundFill(s, fill);
            if (s.bgImageUrl && s.bgImageUrl !== next.bgImageUrl && s.bgImageUrl.startsWith('blob:')) {
              URL.revokeObjectURL(s.bgImageUrl);
              forgetPictureSource(s.bgImageUrl);
            }
            return next;
          })
        }
      />
      {state.bgMode === 'image' && !state.bgImageUrl ? <em>未选图片，默认无色透明</em> : null}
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
