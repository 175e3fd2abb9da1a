// Settings of an info card: template, lines, sizes, colours and opacity.
import { HelpTooltip } from '../../common';
import { formatAltitude, formatCoords } from '../../library';
import { moveInfoCardLine, photoSources, switchInfoCardTemplate, updateInfoCardLine, updateInfoCardSegment } from '../infoCard/autofill';
import { captureTimeText, nowDateTimeText, weekdayOf } from '../infoCard/dates';
import { createInfoCardConfig, infoCardTemplates, resolveInfoCardTemplate, setLineText, type InfoCardConfig, type InfoCardLine } from '../infoCard/model';
import { templatePreviewSvg } from '../infoCard/preview';
import { FillPicker } from '../../imaging/ui/FillPicker';
import { Section, SliderRow } from './fields';
import { canMove } from './infoCardEdit';
import { InfoCardLineEditor } from './InfoCardLineEditor';
import { LayerPresetButton } from './LayerPresetButton';
import { OpacityRow, RotationRow, type LayerSectionProps } from './TextSection';

export interface PhotoMeta {
  dateTime?: string;
  altitude?: number;
  latitude?: number;
  longitude?: number;
}

export interface InfoCardSectionProps extends LayerSectionProps {
  layerId?: string;
  photo: PhotoMeta;
}

const hasNumber = (v: number | undefined): v is number => typeof v === 'number' && Number.isFinite(v);

function ReadButton({ title, disabled, onClick }: { title: string; disabled?: boolean; onClick: () => void }) {
  return (
    <button type="button" className="wm-btn wm-btn-small ic-read" title={title} disabled={disabled} onClick={onClick}>
      读取
    </button>
  );
}

export function InfoCardSection({ config, onChange, layerId, photo }: InfoCardSectionProps) {
  const card: InfoCardConfig = config.infoCard ?? createInfoCardConfig('general');
  const lines = card.lines ?? [];
  const template = resolveInfoCardTemplate(card.template);
  const setCard = (infoCard: InfoCardConfig) => onChange({ infoCard });
  const timeLine = lines.find((l) => l.id === 'time');
  const photoTime = photo.dateTime ? captureTimeText(photo.dateTime) : undefined;
  const hasAlt = hasNumber(photo.altitude);
  const hasCoords = hasNumber(photo.latitude) && hasNumber(photo.longitude);

  const readLine = (id: string, text: string) => {
    const next = lines.map((l) => (l.id === id ? setLineText(l, text) : l));
    return next;
  };
  const readButtons = (line: InfoCardLine) => {
    if (line.id === 'time') {
      return (
        <ReadButton
          title={photoTime ? '重新读取这张图的拍摄时间' : '这张图没有拍摄信息，点一下填入当前时间'}
          onClick={() => setCard(updateInfoCardLine(card, 'time', { text: photoTime ?? nowDateTimeText() }, layerId))}
        />
      );
    }
    if (line.id === 'altitude') {
      return (
        <ReadButton
          disabled={!hasAlt}
          title={hasAlt ? `读取照片里的 GPS 海拔（约 ${formatAltitude(photo.altitude!)}）` : '这张图没有 GPS 海拔（手机不一定记录，微信 / QQ 转发的图会被剥掉），请手动填写'}
          onClick={() => setCard({ ...card, lines: readLine('altitude', formatAltitude(photo.altitude!)) })}
        />
      );
    }
    if (line.id === 'coords') {
      return (
        <ReadButton
          disabled={!hasCoords}
          title={
            hasCoords
              ? `读取照片里的 GPS 经纬度（${formatCoords(photo.latitude!, photo.longitude!)}）`
              : '这张图没有 GPS 经纬度（手机不一定记录，微信 / QQ 转发的图会被剥掉），请手动填写'
          }
          onClick={() => {
            let next = readLine('coords', formatCoords(photo.latitude!, photo.longitude!));
            if (photoTime) next = next.map((l) => (l.id === 'time' ? { ...l, text: photoTime } : l));
            setCard({ ...card, lines: next });
          }}
        />
      );
    }
    return null;
  };

  return (
    <Section
      title="打卡水印"
      extra={
        <span className="cfg-section-tools">
          <HelpTooltip title="打卡水印说明">
            <p>打卡水印把时间、地点、天气等排成一张信息卡，盖在照片一角。</p>
            <p>点上面的模板切换场景；切换后已填的内容会尽量带过去。</p>
            <p>时间、海拔、经纬度可用「读取」从照片的拍摄信息填入；天气一行前会自动显示星期；评分点星星即可。</p>
            <p>某一行留空就不会出现在卡片上。</p>
            <p>打卡水印是一整块排版，不支持铺满平铺。</p>
          </HelpTooltip>
          <LayerPresetButton config={config} onApply={onChange} />
        </span>
      }
    >
      <div className="ic-templates">
        {infoCardTemplates.map((t) => (
          <button
            key={t.id}
            type="button"
            className={`ic-template${t.id === template.id ? ' active' : ''}`}
            title={t.hint}
            onClick={() => setCard(switchInfoCardTemplate(card, t.id, photoSources(photo.dateTime ? { dateTime: photo.dateTime, altitude: photo.altitude, latitude: photo.latitude, longitude: photo.longitude } : photo), layerId))}
          >
            <span className="ic-template-preview" dangerouslySetInnerHTML={{ __html: templatePreviewSvg(t.id, t.accent) }} />
            <span className="ic-template-name">{t.name}</span>
          </button>
        ))}
      </div>
      <div className="ic-lines">
        {lines.map((line, index) =>
          line.uiHidden ? null : (
            <div key={line.id} className="ic-line" data-line={line.id}>
              <span className="ic-line-label">{line.label}</span>
              <span className="ic-line-editor">
                {line.id === 'weather' && <span className="ic-weekday">{weekdayOf(timeLine?.text) ?? '星期'}</span>}
                <InfoCardLineEditor
                  line={line}
                  onText={(text) => setCard(updateInfoCardLine(card, line.id, { text }, layerId))}
                  onSegment={(key, value) => setCard(updateInfoCardSegment(card, line.id, key, value, layerId))}
                />
                {readButtons(line)}
              </span>
              <span className="ic-move">
                <button
                  type="button"
                  disabled={!canMove(lines, index, 'up')}
                  title={line.role === 'side' ? '上移（移动后将从主行右侧拆出为独立行）' : '上移这一行'}
                  onClick={() => setCard(moveInfoCardLine(card, line.id, 'up', layerId))}
                >
                  ↑
                </button>
                <button
                  type="button"
                  disabled={!canMove(lines, index, 'down')}
                  title={line.role === 'side' ? '下移（移动后将从主行右侧拆出为独立行）' : '下移这一行'}
                  onClick={() => setCard(moveInfoCardLine(card, line.id, 'down', layerId))}
                >
                  ↓
                </button>
              </span>
            </div>
          ),
        )}
      </div>
      <SliderRow
        label="主行字号"
        min={2}
        max={12}
        step={0.1}
        value={card.mainFontPercent ?? 5.2}
        onChange={(v) => setCard({ ...card, mainFontPercent: v })}
        field={<span className="cfg-value">{`${(card.mainFontPercent ?? 5.2).toFixed(1)}%`}</span>}
      />
      {lines.some((l) => l.kind === 'metric') && (
        <SliderRow
          label="数值格字号"
          min={2}
          max={10}
          step={0.1}
          value={card.metricFontPercent ?? 3.4}
          onChange={(v) => setCard({ ...card, metricFontPercent: v })}
          field={<span className="cfg-value">{`${(card.metricFontPercent ?? 3.4).toFixed(1)}%`}</span>}
        />
      )}
      <SliderRow
        label="副行字号"
        min={1}
        max={8}
        step={0.1}
        value={card.subFontPercent ?? 2.7}
        onChange={(v) => setCard({ ...card, subFontPercent: v })}
        field={<span className="cfg-value">{`${(card.subFontPercent ?? 2.7).toFixed(1)}%`}</span>}
      />
      {card.barColor !== '' && (
        <div className="cfg-row">
          <span className="cfg-label">左侧色条</span>
          <FillPicker value={{ type: 'solid', color: card.barColor ?? '#FF8A00' }} allowTypes={['solid']} onChange={(f) => f.type === 'solid' && setCard({ ...card, barColor: f.color })} />
        </div>
      )}
      <div className="cfg-row">
        <span className="cfg-label">衬底颜色</span>
        <FillPicker value={{ type: 'solid', color: card.bgColor ?? '#000000' }} allowTypes={['solid']} onChange={(f) => f.type === 'solid' && setCard({ ...card, bgColor: f.color })} />
      </div>
      <SliderRow
        label="衬底浓度"
        min={0}
        max={1}
        step={0.05}
        value={card.bgOpacity ?? 0.55}
        onChange={(v) => setCard({ ...card, bgOpacity: v })}
        field={<span className="cfg-value">{`${Math.round(100 * (card.bgOpacity ?? 0.55))}%`}</span>}
        hint="拖到 0 就没有衬底，文字会自动加阴影保证可读。"
      />
      <OpacityRow value={card.opacity ?? config.opacity ?? 0.5} placeholder="100" onChange={(opacity) => setCard({ ...card, opacity })} />
      <div className="cfg-hint">打卡水印单独控制，不跟文字 / 图片水印共用，默认 100%（白字靠阴影压在亮背景上）。</div>
      <RotationRow value={config.rotation ?? 0} onChange={(rotation) => onChange({ rotation })} />
    </Section>
  );
}
