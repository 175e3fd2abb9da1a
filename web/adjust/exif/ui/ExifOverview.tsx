// The left column: preview, file line, counters and the quick view of the
// merged values.
import { CanvasEmptyState } from '../../../common';
import { useImageUrl, type SharedImage } from '../../../library';
import { formatLatLon, type ExifFields } from '../engine/exifService';
import { useExifContext } from '../ExifProvider';
import { filledCount, mergeFields } from '../model/editModel';

function sizeText(bytes: number): string {
  return bytes > 1_048_576 ? `${(bytes / 1_048_576).toFixed(1)} MB` : `${Math.round(bytes / 1024)} KB`;
}

const CELLS: { label: string; keys: (keyof ExifFields)[]; text: (f: ExifFields) => string | undefined }[] = [
  { label: '制造商', keys: ['make'], text: (f) => f.make },
  { label: '相机型号', keys: ['model'], text: (f) => f.model },
  { label: '拍摄时间', keys: ['datetimeOriginal'], text: (f) => f.datetimeOriginal },
  { label: '焦距', keys: ['focalLength'], text: (f) => (f.focalLength ? `${f.focalLength} mm` : undefined) },
  { label: '光圈', keys: ['fNumber'], text: (f) => (f.fNumber ? `f/${f.fNumber}` : undefined) },
  { label: 'ISO', keys: ['iso'], text: (f) => (f.iso ? String(f.iso) : undefined) },
  {
    label: 'GPS',
    keys: ['gpsLatitude', 'gpsLongitude'],
    text: (f) => (f.gpsLatitude !== undefined && f.gpsLongitude !== undefined ? formatLatLon(f.gpsLatitude, f.gpsLongitude) : undefined),
  },
  { label: '海拔', keys: ['gpsAltitude'], text: (f) => (f.gpsAltitude !== undefined ? `${f.gpsAltitude} m` : undefined) },
  { label: '艺术家', keys: ['artist'], text: (f) => f.artist },
  { label: '版权', keys: ['copyright'], text: (f) => f.copyright },
];

export function ExifOverview({ image }: { image: SharedImage | undefined }) {
  const { originalFields, edits, modifiedFields, modifiedCount, removeAll } = useExifContext();
  const current = mergeFields(originalFields, edits);
  const tags = filledCount(originalFields);
  const pending = modifiedFields.length + (removeAll ? 1 : 0);
  const pictureUrl = useImageUrl(image);
  return (
    <div className="exif-left">
      <div className="exif-preview vq-preview-surface">
        {image?.objectUrl ? (
          pictureUrl ? <img src={pictureUrl} alt={image.name} /> : null
        ) : (
          <CanvasEmptyState title="暂无图片预览" subtitle="请先从底部图片库选择或上传一张图片" hints={['支持 JPEG 格式，其他格式暂不支持']} />
        )}
      </div>
      {image ? (
        <div className="exif-file-line">
          <span className="exif-file-name" title={image.name}>
            {image.name}
          </span>
          <span className="exif-tag">JPEG</span>
          {image.width > 0 && image.height > 0 ? <span>{`${image.width}×${image.height}`}</span> : null}
          {image.size > 0 ? <span>{sizeText(image.size)}</span> : null}
          {pending > 0 ? <span className="exif-pending">{pending} 项待修改</span> : null}
        </div>
      ) : null}
      <div className="exif-counters">
        <div>
          <strong>{tags}</strong>
          <span>原始标签</span>
        </div>
        <div>
          <strong>{Object.keys(originalFields).length}</strong>
          <span>已解析</span>
        </div>
        <div className={modifiedCount > 0 ? 'is-hot' : undefined}>
          <strong>{modifiedCount}</strong>
          <span>本次修改</span>
        </div>
      </div>
      <div className="exif-quick">
        <div className="exif-quick-head">
          <span>EXIF 当前值速览</span>
          <span>{tags} 个标签</span>
        </div>
        <div className="exif-quick-grid">
          {CELLS.map((cell) => {
            const marked = cell.keys.some((k) => (modifiedFields as string[]).includes(k));
            return (
              <div key={cell.label} className={marked ? 'exif-cell is-modified' : 'exif-cell'} data-cell={cell.label}>
                <span className="exif-cell-label">{cell.label}</span>
                <span className="exif-cell-value">{cell.text(current) ?? '—'}</span>
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
