// "安全操作": the clear-all mark with its keep switches, and undoing every edit.
import { useExifContext } from '../ExifProvider';
import { Section } from './Section';
import type { ShowToast } from './useExifWriter';

function Switch({ label, checked, onChange }: { label: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <label className="exif-switch">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

export function SafetySection({ toast }: { toast: ShowToast }) {
  const c = useExifContext();
  return (
    <Section title="安全操作">
      <p className="exif-note">一键删除 JPEG 中所有 EXIF 元数据（含 GPS、拍摄时间、相机信息）。 适合发布到公开平台前保护隐私。</p>
      <Switch label="保留 XMP（Lightroom/PS 编辑历史）" checked={c.keepXmp} onChange={c.setKeepXmp} />
      <Switch label="保留 ICC 色彩配置文件" checked={c.keepIcc} onChange={c.setKeepIcc} />
      <Switch label="保留方向标记（避免图片旋转错乱）" checked={c.keepOrientation} onChange={c.setKeepOrientation} />
      <div className="exif-row-buttons">
        <button
          type="button"
          className={c.removeAll ? 'exif-btn exif-btn-danger is-active' : 'exif-btn exif-btn-danger'}
          aria-pressed={c.removeAll}
          onClick={() => c.setRemoveAll(!c.removeAll)}
        >
          {c.removeAll ? '已标记清除（再点取消）' : '清除全部 EXIF'}
        </button>
        <button
          type="button"
          className="exif-btn"
          onClick={() => {
            c.resetEdits();
            toast('已恢复全部字段为原始值', 'ok');
          }}
        >
          恢复全部字段为原始值
        </button>
      </div>
    </Section>
  );
}
