// The column of export buttons beside every page but the about page. The
// watermark and adjustment pages report through the shell's counts; the
// other pages answer their own results, which the sidebar turns into a note.
import type { RefObject } from 'react';
import type { BatchResult, BatchStats } from '../../../common/pageTypes';
import { useCurrentLibraryImages } from '../../SharedImageProvider';
import { ProcessingReports } from '../ProcessingReports';
import { badgeOf, batchNote, collageNote, singleNote, type CollageResult, type RunScope, type SidebarPage } from './sidebarModel';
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

const callWithProgress = (h: SidebarPageHandle | null | undefined, name: 'startBatchProcessing' | 'handleExportAll', p: Progress) =>
  (h?.[name] as ((p: Progress) => unknown) | undefined)?.call(h, p);

export function ProcessingSidebar(props: ProcessingSidebarProps) {
  const { currentPage, activeTab, mainSubMode, stats } = props;
  const images = useCurrentLibraryImages();
  const { run, start } = useSidebarRun();
  const hasImages = images.length > 0;
  const idle = !run.running;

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
  const writing = (ref: Ref, names: { current: string; all: string; running: string; ok: string; okSingle: string; failed: string; batchFailed: string; log: string }) => {
    buttons.push(
      {
        key: 'current',
        label: names.current,
        title: names.current,
        enabled: idle && hasImages,
        onClick: () => action('current', 1, async () => singleNote(await ref.current?.exportCurrentImage?.(), names.okSingle), `${names.log} 单张失败:`, names.failed),
      },
      {
        key: 'all',
        label: run.running && run.scope === 'all' ? `${names.running} ${run.done}/${run.total}` : names.all,
        title: names.all,
        enabled: idle && hasImages,
        onClick: () =>
          action('all', images.length, async (p) => batchNote((await callWithProgress(ref.current, 'startBatchProcessing', p)) as BatchResult | undefined, names.ok), `${names.log} 批量失败:`, names.batchFailed),
      },
    );
  };

  switch (currentPage) {
    case 'main':
      if (mainSubMode === 'exif') {
        writing(props.exifContainerRef, { current: '写入当前图片', all: '批量写入图片', running: '写入中', ok: '已写入', okSingle: '已写入 1 张', failed: '写入失败', batchFailed: '写入失败', log: '[ProcessingSidebar] EXIF' });
      } else {
        main(activeTab === 'watermark' ? props.watermarkContainerRef : props.imageModifierContainerRef);
      }
      break;
    case 'upscale':
      writing(props.upscaleContainerRef, { current: '放大并导出图片', all: '批量放大并导出', running: '放大中', ok: '已放大', okSingle: '已导出 1 张', failed: '导出失败', batchFailed: '批量失败', log: '[ProcessingSidebar] 放大' });
      break;
    case 'aiRemove':
      buttons.push(
        { key: 'current', label: '消除并导出图片', title: '消除并导出图片', enabled: idle && hasImages, onClick: () => action('current', 1, async () => singleNote(await props.aiRemoveContainerRef.current?.exportCurrentImage?.()), '[ProcessingSidebar] AI 消除导出失败:', '导出失败') },
        { key: 'all', label: stats.processing > 0 && stats.total > 1 ? `消除中 ${Math.min(stats.completed + 1, stats.total)}/${stats.total}` : '同位置批量处理', title: '用当前蒙版对图库里所有图做同位置 AI 消除', enabled: idle && hasImages, onClick: () => void props.aiRemoveContainerRef.current?.startBatchProcessing?.() },
      );
      break;
    case 'collage':
      buttons.push({ key: 'current', label: '导出拼图', title: '导出拼图（把所有图合成为一张）', enabled: idle, onClick: () => action('current', 1, async () => collageNote((await props.collageContainerRef.current?.handleDownload?.()) as CollageResult | undefined), '[ProcessingSidebar] 导出拼图失败:', '导出失败') });
      break;
    case 'freeCanvas':
      buttons.push({ key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void props.freeCanvasContainerRef.current?.handleExport?.() });
      break;
    case 'annotation':
      buttons.push(
        { key: 'current', label: '导出当前图片', title: '导出当前这张图（含批注）', enabled: idle && hasImages, onClick: () => action('current', 1, async () => { const r = (await props.annotationContainerRef.current?.handleExport?.()) as { canceled?: boolean } | undefined; return r && !r.canceled ? singleNote(true) : { note: null }; }, '[ProcessingSidebar] 导出当前图片失败:', '导出失败') },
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
