// The side panel: progress, errors, find and replace, the editor, the
// tabs between recognised images and the status bar.
import { useEffect, useMemo, useRef, useState } from 'react';
import { stepRemainingClock, idleRemainingClock, formatRemaining, matchAfterReplace } from '../editing';
import { findOcrMatches, LOW_CONFIDENCE } from '../lineHtml';
import { useOcrContext } from '../OcrProvider';
import { OcrTextEditor } from './OcrTextEditor';

export interface OcrSidePanelProps {
  toast: (text: string) => void;
  onSelectLine: (index: number | null) => void;
}

function progressText(p: { stage: string; done: number; total: number; currentText?: string }): string {
  if (p.stage === 'detect') return '正在检测文字位置…';
  if (p.stage === 'done') return '识别完成';
  return `正在识别第 ${p.done}/${p.total} 行${p.currentText ? `：${p.currentText}` : ''}`;
}

export function OcrSidePanel({ toast, onSelectLine }: OcrSidePanelProps) {
  const ctx = useOcrContext();
  const { currentImage, results, workLines, lineSrc, running, progress, error } = ctx;
  const id = currentImage?.id ?? null;
  const result = id ? (results[id] ?? null) : null;
  const lines = useMemo(() => (id ? (workLines[id] ?? []) : []), [id, workLines]);
  const src = id ? (lineSrc[id] ?? []) : [];

  const [clock, setClock] = useState(idleRemainingClock);
  useEffect(() => setClock((c) => stepRemainingClock(c, progress, performance.now())), [progress]);

  const [findOpen, setFindOpen] = useState(false);
  const [find, setFind] = useState('');
  const [replacement, setReplacement] = useState('');
  const [current, setCurrent] = useState<number | null>(null);
  const matches = useMemo(() => (findOpen && find ? findOcrMatches(lines, find) : []), [findOpen, find, lines]);
  const shownCurrent = findOpen && find && matches.length > 0 ? (current !== null && current < matches.length ? current : 0) : null;
  const findInput = useRef<HTMLInputElement>(null);

  const closeFind = () => {
    setFindOpen(false);
    setFind('');
    setReplacement('');
    setCurrent(null);
  };
  const next = () => {
    if (matches.length === 0) return toast('未找到匹配');
    const n = shownCurrent === null ? 0 : (shownCurrent + 1) % matches.length;
    setCurrent(n);
    onSelectLine(matches[n].line);
  };
  const replaceOne = () => {
    if (!id || shownCurrent === null) return;
    const m = matches[shownCurrent];
    if (!ctx.replaceInLine(id, m.line, find, replacement, m.start)) return;
    const after = [...lines];
    after[m.line] = after[m.line].slice(0, m.start) + replacement + after[m.line].slice(m.start + find.length);
    setCurrent(matchAfterReplace(after, find, m.line, m.start, replacement));
  };
  const replaceAll = () => {
    if (!id) return;
    const n = ctx.replaceAllMatches(id, find, replacement);
    toast(n > 0 ? `已替换 ${n} 处` : '未找到匹配');
    setCurrent(null);
  };
  const copyAll = () => {
    const text = lines.filter((l) => l.trim() !== '').join('\n');
    navigator.clipboard.writeText(text).then(
      () => toast('已复制全部'),
      () => toast('复制失败（浏览器限制了剪贴板）'),
    );
  };

  const recognised = ctx.images.filter((img) => (results[img.id]?.lines.length ?? 0) > 0 || (workLines[img.id]?.length ?? 0) > 0);
  const tabIndex = recognised.findIndex((img) => img.id === id);
  const nonBlank = lines.filter((l) => l.trim() !== '');
  const chars = nonBlank.reduce((n, l) => n + Array.from(l).length, 0);
  const low = result ? result.lines.filter((l) => l.score < 0.9).length : 0;
  const edited = result ? lines.filter((l, i) => result.lines[src[i]] !== undefined && result.lines[src[i]].text !== l).length : 0;
  const lowChars = result ? result.lines.reduce((n, l) => n + l.chars.filter((c) => c.c < LOW_CONFIDENCE).length, 0) : 0;

  return (
    <aside className="ocr-side">
      <div className="ocr-progress">
        {running && progress ? (
          <>
            <div className="ocr-progress-row">
              <span className="ocr-spinner" aria-hidden />
              <span className="ocr-progress-text">
                {progressText(progress)}
                {formatRemaining(clock.remainingMs)}
              </span>
              <button type="button" className="ocr-cancel" title="取消识别" onClick={ctx.cancelRecognize}>
                取消
              </button>
            </div>
            <div className={`ocr-bar${progress.stage === 'detect' || progress.total === 0 ? ' ocr-bar--busy' : ''}`}>
              <div className="ocr-bar-fill" style={progress.total > 0 ? { width: `${Math.round((progress.done / progress.total) * 100)}%` } : undefined} />
            </div>
          </>
        ) : (
          <div className="ocr-progress-text">{result ? `识别完成 · ${result.lines.length} 行` : '点「开始识别」提取这张图里的文字'}</div>
        )}
      </div>
      {error && (
        <div className="ocr-error" role="alert">
          <span>{error}</span>
          <button type="button" title="关闭" onClick={ctx.clearError}>
            ✕
          </button>
        </div>
      )}
      {currentImage && (
        <>
          {findOpen ? (
            <div className="ocr-find" onKeyDown={(e) => e.key === 'Escape' && closeFind()}>
              <div className="ocr-find-row">
                <input ref={findInput} className="ocr-find-input" placeholder="查找" value={find} onChange={(e) => setFind(e.target.value)} onKeyDown={(e) => e.key === 'Enter' && next()} />
                <span className="ocr-find-count">{find ? (matches.length > 0 ? `${matches.length} 处${shownCurrent !== null ? ` · ${shownCurrent + 1}` : ''}` : '无匹配') : ''}</span>
                <button type="button" onClick={next}>
                  ↓ 下一个
                </button>
                <button type="button" title="关闭 (Esc)" onClick={closeFind}>
                  ✕
                </button>
              </div>
              <div className="ocr-find-row">
                <input className="ocr-replace-input" placeholder="替换为" value={replacement} onChange={(e) => setReplacement(e.target.value)} />
                <button type="button" disabled={shownCurrent === null} onClick={replaceOne}>
                  替换
                </button>
                <button type="button" disabled={!find} onClick={replaceAll}>
                  全部替换
                </button>
              </div>
            </div>
          ) : (
            <div className="ocr-find-closed">
              <button type="button" onClick={() => setFindOpen(true)}>
                {' 查找替换'}
              </button>
              <button type="button" className="ocr-copy-all" onClick={copyAll}>
                {' 复制全部'}
              </button>
            </div>
          )}
          <OcrTextEditor key={id} lines={lines} result={result} find={findOpen ? find : ''} matches={matches} currentMatch={shownCurrent} onChange={(l) => id && ctx.updateAllLines(id, l)} />
        </>
      )}
      {recognised.length >= 2 && (
        <div className="ocr-tabs" onWheel={(e) => recognised.length > 0 && ctx.switchImage(recognised[Math.max(0, Math.min(recognised.length - 1, tabIndex + (e.deltaY > 0 ? 1 : -1)))].id)}>
          <button type="button" title="上一张" disabled={tabIndex <= 0} onClick={() => ctx.switchImage(recognised[Math.max(0, tabIndex - 1)].id)}>
            ‹
          </button>
          {recognised.map((img, i) => (
            <button type="button" key={img.id} title={img.name} className={img.id === id ? 'active' : ''} onClick={() => ctx.switchImage(img.id)}>
              {i + 1}
            </button>
          ))}
          <button type="button" title="下一张" disabled={tabIndex >= recognised.length - 1} onClick={() => ctx.switchImage(recognised[Math.min(recognised.length - 1, tabIndex + 1)].id)}>
            ›
          </button>
        </div>
      )}
      <div className="ocr-status">
        <span>{recognised.length} 张已识别</span>
        <span>{chars} 字</span>
        {result && <span title={`${lowChars} 个字符置信度低于 80%`}>{low} 处低置信度</span>}
        {result && <span className="ocr-status-edited">· {edited} 处人工修改</span>}
      </div>
    </aside>
  );
}
