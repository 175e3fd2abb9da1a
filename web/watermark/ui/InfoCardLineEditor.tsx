// The editor of one card line, chosen by the line's kind.
import { useState } from 'react';
import { parseTypedDateTime, TypedField } from '../../common';
import { infoCardPlaceholders, moodEmojis, type InfoCardLine } from '../infoCard/model';
import { fromDateTimeInput, ratingValue, starFill, starPreview, toDateTimeInput } from './infoCardEdit';

export interface LineEditorProps {
  line: InfoCardLine;
  onText: (text: string) => void;
  onSegment: (key: string, value: string) => void;
}

const STAR_ON = '#F5A623';
const STAR_OFF = '#DCE0E5';

function Star({ fill }: { fill: 'full' | 'half' | 'empty' }) {
  const id = `half-${Math.random().toString(36).slice(2)}`;
  const path = 'M12 2l3 6.9 7.5.7-5.7 5 1.7 7.4L12 18.3 5.5 22l1.7-7.4-5.7-5 7.5-.7z';
  return (
    <svg width="18" height="18" viewBox="0 0 24 24" aria-hidden="true">
      {fill === 'half' && (
        <defs>
          <linearGradient id={id}>
            <stop offset="50%" stopColor={STAR_ON} />
            <stop offset="50%" stopColor={STAR_OFF} />
          </linearGradient>
        </defs>
      )}
      <path d={path} fill={fill === 'full' ? STAR_ON : fill === 'half' ? `url(#${id})` : STAR_OFF} />
    </svg>
  );
}

function RatingEditor({ line, onText }: LineEditorProps) {
  const [preview, setPreview] = useState<number | null>(null);
  const value = preview ?? ratingValue(line.text);
  return (
    <span className="ic-rating" onMouseLeave={() => setPreview(null)}>
      {[1, 2, 3, 4, 5].map((t) => (
        <button
          key={t}
          type="button"
          className="ic-star"
          title={`点左半边 ${t - 0.5} 星 / 点右半边 ${t} 星`}
          onMouseMove={(e) => {
            const r = e.currentTarget.getBoundingClientRect();
            setPreview(starPreview(t, e.clientX < r.left + r.width / 2));
          }}
          onClick={(e) => {
            const r = e.currentTarget.getBoundingClientRect();
            onText(String(preview ?? starPreview(t, e.clientX < r.left + r.width / 2)));
          }}
        >
          <Star fill={starFill(value, t)} />
        </button>
      ))}
      <span className="ic-rating-value">{line.text ? `${line.text} 分` : '未评'}</span>
    </span>
  );
}

export function InfoCardLineEditor(props: LineEditorProps) {
  const { line, onText, onSegment } = props;
  if (line.kind === 'rating') return <RatingEditor {...props} />;
  if (line.kind === 'emoji') {
    return (
      <span className="ic-emojis">
        {moodEmojis.map(([emoji, name]) => (
          <button key={emoji} type="button" className={`ic-emoji${line.text === emoji ? ' active' : ''}`} title={name} onClick={() => onText(emoji)}>
            {emoji}
          </button>
        ))}
      </span>
    );
  }
  if (line.segments && line.segments.length > 0) {
    return (
      <span className="ic-segments">
        {line.segments.map((s) => (
          <span key={s.key} className="ic-segment">
            {s.unit && s.unitPos === 'prefix' && <span className="ic-unit">{s.unit}</span>}
            <input
              maxLength={40}
              placeholder={s.placeholder}
              style={s.width ? { width: s.width } : undefined}
              value={line.seg?.[s.key] ?? ''}
              onChange={(e) => onSegment(s.key, e.target.value)}
            />
            {s.unit && s.unitPos !== 'prefix' && <span className="ic-unit">{s.unit}</span>}
          </span>
        ))}
      </span>
    );
  }
  if (line.input === 'textarea') {
    return <textarea className="ic-textarea" rows={3} maxLength={200} placeholder={infoCardPlaceholders[line.id]} value={line.text} onChange={(e) => onText(e.target.value)} />;
  }
  if (line.input === 'datetime' || line.id === 'time') {
    return (
      <TypedField
        className="ic-datetime"
        placeholder="YYYY-MM-DD HH:MM"
        value={toDateTimeInput(line.text).replace('T', ' ')}
        parse={parseTypedDateTime}
        onChange={(v) => onText(fromDateTimeInput(v))}
      />
    );
  }
  return <input className="ic-input" maxLength={60} placeholder={infoCardPlaceholders[line.id]} value={line.text} onChange={(e) => onText(e.target.value)} />;
}
