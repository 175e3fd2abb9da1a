// The column of export buttons beside every page but the about page. The
// watermark and adjustment pages report through the shell's counts; the
// other pages answer their own results, which the sidebar turns into a note.
import type { RefObject } from 'react';
import { useOptionalExifContext } from '../../../adjust/exif';
import { relayCounts, useOptionalCollageContext } from '../../../collage';
import type { BatchResult, BatchStats } from '../../../common/pageTypes';
import { useCurrentLibraryImages } from '../../SharedImageProvider';
import { ProcessingReports } from '../ProcessingReports';
import { annotationNote, badgeOf, batchNote, collageNote, singleNote, type CollageResult, type RunScope, type SidebarPage } from './sidebarModel';
import { withWatermarkStandIn } from './standIn';
import { useSidebarRun, type Progress } from './useSidebarRun';
import './sidebar.css';

/* Each page offers some of these; the sidebar checks for them before calling. */
export interface SidebarPageHandle {
  exportCurrentImage?(): unknown;
  startBatchProcessing?(...args: never[]): unknown;
  handleDownload?(): unknown;
  handleExport?(): unknown;
  handleExportAll?(...args: never[]): unknown;
}

type Ref = RefObject<SidebarPageHandle | null>;

export interface ProcessingSidebarProps {
  currentPage: SidebarPage;
  activeTab: 'watermark' | 'modify';
  mainSubMode: 'adjust' | 'exif';
  stats: BatchStats;
  watermarkContainerRef: Ref;
  imageModifierContainerRef: Ref;
  collageContainerRef: Ref;
  annotationContainerRef: Ref;
  freeCanvasContainerRef: Ref;
  exifContainerRef: Ref;
  upscaleContainerRef: Ref;
  aiRemoveContainerRef: Ref;
}

interface ButtonSpec {
  key: string;
  label: string;
  title: string;
  enabled: boolean;
  onClick: () => void;
}

interface WritingNames {
  current: string;
  all: string;
  running: string;
  ok: string;
  okSingle: string;
  failed: string;
  batchFailed: string;
  log: string;
}

/** What the page's state says about its two buttons. */
interface WritingRules {
  current: { enabled: boolean; title: string };
  all: { enabled: boolean; title: string; count: number };
}

const callWithProgress = (h: SidebarPageHandle | null | undefined, name: 'startBatchProcessing' | 'handleExportAll', p: Progress) =>
  (h?.[name] as ((p: Progress) => unknown) | undefined)?.call(h, p);

export function ProcessingSidebar(props: ProcessingSidebarProps) {
  const { currentPage, activeTab, mainSubMode, stats } = props;
  const images = useCurrentLibraryImages();
  const { run, start } = useSidebarRun();
  const hasImages = images.length > 0;
  const idle = !run.running;
  const exif = useOptionalExifContext();
  const collage = useOptionalCollageContext();

  const action = (scope: RunScope, total: number, fn: (p: Progress) => Promise<ReturnType<typeof singleNote>>, log: string, text: string) =>
    void start(scope, total, fn, { log, text });

  const buttons: ButtonSpec[] = [];
  const main = (ref: Ref) => {
    const none = '图片库里还没有图片';
    buttons.push(
      { key: 'current', label: '导出当前图片', title: hasImages ? '导出当前这张图片' : none, enabled: hasImages, onClick: () => void ref.current?.exportCurrentImage?.() },
      { key: 'all', label: '批量处理图片', title: hasImages ? '把图片库里所有图批量处理并导出' : none, enabled: hasImages, onClick: () => void ref.current?.startBatchProcessing?.() },
    );
  };
  const writing = (ref: Ref, names: WritingNames, rules: WritingRules) => {
    buttons.push(
      {
        key: 'current',
        label: names.current,
        title: rules.current.title,
        enabled: idle && rules.current.enabled,
        onClick: () => action('current', 1, async () => singleNote(await ref.current?.exportCurrentImage?.(), names.okSingle), `${names.log} 单张失败:`, names.failed),
      },
      {
        key: 'all',
        label: run.running && run.scope === 'all' ? `${names.running} ${run.done}/${run.total}` : names.all,
        title: rules.all.title,
        enabled: idle && rules.all.enabled,
        onClick: () =>
          action('all', rules.all.count, async (p) => batchNote((await callWithProgress(ref.current, 'startBatchProcessing', p)) as BatchResult | undefined, names.ok), `${names.log} 批量失败:`, names.batchFailed),
      },
    );
  };
  const plainRules = (current: string, all: string): WritingRules => ({
    current: { enabled: hasImages, title: current },
    all: { enabled: hasImages, title: all, count: images.length },
  });

  switch (currentPage) {
    case 'main':
      // The sub-mode is remembered while the watermark tab shows; it only counts on the adjustment tab.
      if (activeTab === 'modify' && mainSubMode === 'exif') {
        // Counts include the clear-all mark, so an image marked only for clearing counts as edited.
        const counts = exif?.allModifiedCounts ?? {};
        const selectedEdits = exif?.modifiedCount ?? 0;
        const edited = images.filter((i) => (counts[i.id] ?? 0) > 0).length;
        writing(
          props.exifContainerRef,
          { current: '写入当前图片', all: '批量写入图片', running: '写入中', ok: '已写入', okSingle: '已写入 1 张', failed: '写入失败', batchFailed: '写入失败', log: '[ProcessingSidebar] EXIF' },
          {
            current: { enabled: selectedEdits > 0, title: selectedEdits > 0 ? '将当前图片的 EXIF 修改写入并另存为新文件' : '当前图片没有任何 EXIF 修改' },
            all: { enabled: edited > 0, title: edited > 0 ? `把所有带 EXIF 修改的图（${edited} 张）一次性写入` : '还没有带 EXIF 修改的图', count: edited },
          },
        );
      } else {
        main(activeTab === 'watermark' ? withWatermarkStandIn(props.watermarkContainerRef) : props.imageModifierContainerRef);
      }
      break;
    case 'upscale':
      writing(
        props.upscaleContainerRef,
        { current: '放大并导出图片', all: '批量放大并导出', running: '放大中', ok: '已放大', okSingle: '已导出 1 张', failed: '导出失败', batchFailed: '批量失败', log: '[ProcessingSidebar] 放大' },
        plainRules('放大并导出图片', '批量放大并导出'),
      );
      break;
    case 'aiRemove':
      buttons.push(
        { key: 'current', label: '消除并导出图片', title: '消除并导出图片', enabled: idle && hasImages, onClick: () => action('current', 1, async () => singleNote(await props.aiRemoveContainerRef.current?.exportCurrentImage?.()), '[ProcessingSidebar] AI 消除导出失败:', '导出失败') },
        { key: 'all', label: stats.processing > 0 && stats.total > 1 ? `消除中 ${Math.min(stats.completed + 1, stats.total)}/${stats.total}` : '同位置批量处理', title: '用当前蒙版对图库里所有图做同位置 AI 消除', enabled: idle && hasImages, onClick: () => void props.aiRemoveContainerRef.current?.startBatchProcessing?.() },
      );
      break;
    case 'collage': {
      const split = collage?.scope === 'split';
      // The tiles an export would write; 0 while the split has no picture.
      const tiles = collage ? relayCounts(collage.state).origin : 0;
      const empty = split ? tiles === 0 : (collage?.state.images.length ?? 0) === 0;
      buttons.push({
        key: 'current',
        label: split ? `导出分图(${tiles})` : '导出拼图',
        title: empty ? '请先把图片添加到画布' : split ? `按当前模板把这张图拆成 ${tiles} 张分别导出` : '导出拼图（把所有图合成为一张）',
        enabled: idle,
        onClick: () => action('current', 1, async () => collageNote((await props.collageContainerRef.current?.handleDownload?.()) as CollageResult | undefined), '[ProcessingSidebar] 导出拼图失败:', '导出失败'),
      });
      break;
    }
    case 'freeCanvas':
      buttons.push({ key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void props.freeCanvasContainerRef.current?.handleExport?.() });
      break;
    case 'annotation':
      buttons.push(
        { key: 'current', label: '导出当前图片', title: '导出当前这张图（含批注）', enabled: idle && hasImages, onClick: () => action('current', 1, async () => annotationNote((await props.annotationContainerRef.current?.handleExport?.()) as Parameters<typeof annotationNote>[0]), '[ProcessingSidebar] 导出当前图片失败:', '导出失败') },
        { key: 'all', label: run.running && run.scope === 'all' ? `导出中 ${run.done}/${run.total}` : '导出带批注图', title: '把图片库里所有带批注的图一次性导出到文件夹', enabled: idle && hasImages, onClick: () => action('all', images.length, async (p) => batchNote((await callWithProgress(props.annotationContainerRef.current, 'handleExportAll', p)) as BatchResult | undefined, '已导出'), '[ProcessingSidebar] 批量导出失败:', '导出失败') },
      );
      break;
    default:
      // Background removal and OCR export from the sidebar itself; their buttons arrive with those pages.
      break;
  }

  if (currentPage === 'about') return null;
  const badge = badgeOf(stats, run);
  return (
    <aside className="processing-sidebar" aria-label="处理">
      <div className="processing-sidebar-head">
        <span className="processing-sidebar-title">处理</span>
        {badge ? (
          <span className={`processing-badge processing-badge--${badge.look}`} role="status">
            {badge.spinner ? <span className="processing-spinner" aria-hidden="true" /> : null}
            {badge.check ? <span aria-hidden="true">✓ </span> : null}
            {badge.text}
          </span>
        ) : null}
      </div>
      <div className="processing-sidebar-buttons">
        {buttons.map((b) => (
          <button key={b.key} type="button" className={`processing-button processing-button--${b.key}`} title={b.title} disabled={!b.enabled || !idle} onClick={b.onClick}>
            {b.label}
          </button>
        ))}
      </div>
      <ProcessingReports />
    </aside>
  );
}
