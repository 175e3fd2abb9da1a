// Named EXIF presets (scope "exif-preset"): save the filled fields, apply one
// to replace the current edits.
import { useEffect, useRef, useState } from 'react';
import { deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate, type ConfigTemplate } from '../../../library';
import type { ExifEdits } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { editKeyCount } from '../model/editModel';
import type { ShowToast } from './useExifWriter';

const SCOPE = 'exif-preset';

export function ExifPresetButton({ toast }: { toast: ShowToast }) {
  const { edits, replaceEdits } = useExifContext();
  const [open, setOpen] = useState(false);
  const [presets, setPresets] = useState<ConfigTemplate<ExifEdits>[]>([]);
  const [chosen, setChosen] = useState('');
  const [name, setName] = useState('');
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    setPresets(loadConfigTemplates<ExifEdits>(SCOPE));
    const onDown = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [open]);

  const apply = () => {
    const preset = presets.find((p) => p.name === chosen);
    if (!preset) return;
    replaceEdits(preset.config && typeof preset.config === 'object' ? preset.config : {});
    setOpen(false);
  };
  const remove = () => {
    deleteConfigTemplate(SCOPE, chosen);
    setPresets(loadConfigTemplates<ExifEdits>(SCOPE));
    setChosen('');
  };
  const save = () => {
    if (!name.trim()) return toast('请先输入预设名称', 'err');
    if (editKeyCount(edits) === 0) return toast('当前没有可保存的字段（先填一些内容）', 'err');
    const error = saveConfigTemplate(SCOPE, name, edits);
    if (error) return toast(error, 'err');
    setPresets(loadConfigTemplates<ExifEdits>(SCOPE));
    setChosen(name.trim());
    setName('');
    setOpen(false);
  };

  return (
    <div className="exif-preset" ref={root}>
      <button type="button" className="exif-btn" title="保存 / 套用 EXIF 预设（基础信息、GPS、高级字段）" onClick={() => setOpen((o) => !o)}>
        预设
      </button>
      {open ? (
        <div className="exif-preset-pop" role="dialog" aria-label="EXIF 预设">
          <div className="exif-preset-title">EXIF 预设</div>
          <div className="exif-row-buttons">
            <select value={chosen} onChange={(e) => setChosen(e.target.value)}>
              <option value="">选择预设…</option>
              {presets.map((p) => (
                <option key={p.name} value={p.name}>
                  {p.name}
                </option>
              ))}
            </select>
            <button type="button" className="exif-btn" disabled={!chosen} onClick={apply}>
              应用
            </button>
            <button type="button" className="exif-btn" disabled={!chosen} onClick={remove}>
              删除
            </button>
          </div>
          <div className="exif-row-buttons">
            <input
              type="text"
              maxLength={30}
              value={name}
              placeholder="输入名称，保存当前已填字段"
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => e.key === 'Enter' && save()}
            />
            <button type="button" className="exif-btn" onClick={save}>
              保存
            </button>
          </div>
          <p className="exif-note">
            应用后会用预设字段<b>整体替换当前全部编辑</b>，并取消"清除全部 EXIF"标记。
          </p>
          <p className="exif-note">预设仅保存已填的字段值，不会包含"清除全部"。</p>
        </div>
      ) : null}
    </div>
  );
}
