// The EXIF editor page: overview on the left, the form on the right, and the
// handle through which the adjustment page, the sidebar and the library's
// relay and stash write. Its state lives in the provider (edits) and in two
// hooks of its own (export settings, toast).
import { useCallback, useImperativeHandle, type Ref } from 'react';
import type { BatchResult, BatchStats } from '../../../common';
import { isNativeShell } from '../../../framework';
import { ExportSettingsPanel, useCurrentLibraryImages, type LibraryKind, type StashRequest, type StashResult } from '../../../library';
import { useExifContext } from '../ExifProvider';
import { EXIF_SUFFIX } from '../model/naming';
import { ExifOverview } from './ExifOverview';
import { AdvancedSection, BasicSection } from './ExifForm';
import { GpsSection } from './ExifGpsSection';
import { ExifPresetButton } from './ExifPresetButton';
import { SafetySection } from './ExifSafetySection';
import { useExifExportSettings } from './useExifExportSettings';
import { useExifToast } from './useExifToast';
import { useExifWriter } from './useExifWriter';
import './exif.css';

export interface ExifHandle {
  reset(): void;
  copyFromPrev(): void;
  reloadExif(): Promise<void>;
  exportCurrentImage(): Promise<boolean>;
  startBatchProcessing(onProgress?: (done: number, total: number) => void): Promise<BatchResult>;
  stashCurrentImage(request: StashRequest): Promise<StashResult>;
  relayExifBatch(library: LibraryKind, onProgress?: (done: number, total: number) => void): Promise<number>;
}

export interface ExifContainerProps {
  embedded?: boolean;
  onImagesProcessed?: (stats: BatchStats) => void;
  ref?: Ref<ExifHandle | null>;
}

export function ExifContainer({ embedded = false, onImagesProcessed, ref }: ExifContainerProps) {
  const ctx = useExifContext();
  const images = useCurrentLibraryImages();
  const image = images.find((i) => i.id === ctx.selectedImageId);
  const { toast, show } = useExifToast();
  const report = useCallback((stats: BatchStats) => onImagesProcessed?.(stats), [onImagesProcessed]);
  const { settings, changeSettings, pickFolder } = useExifExportSettings(show);
  const writer = useExifWriter(settings, report, show);

  const copyFromPrev = () => {
    const r = ctx.copyFromPrev();
    if (!r.sourceImageId) show('没有可复制的前一张图片', 'info');
    else if (r.copiedFields === 0) show('前一张图片没有可复制的 EXIF 修改', 'info');
    else show(`从前一张复制了 ${r.copiedFields} 项 EXIF 修改`, 'ok');
  };

  useImperativeHandle(
    ref,
    (): ExifHandle => ({
      reset: ctx.resetExifState,
      copyFromPrev,
      reloadExif: ctx.reloadExif,
      exportCurrentImage: writer.exportCurrentImage,
      startBatchProcessing: writer.startBatchProcessing,
      stashCurrentImage: writer.stashCurrentImage,
      relayExifBatch: writer.relayExifBatch,
    }),
  );

  return (
    <div className={embedded ? 'exif-page is-embedded' : 'exif-page'} data-testid="exif-page">
      {!embedded ? (
        <div className="exif-header">
          <h2>
            EXIF 预览与信息
            {ctx.loading ? <span className="exif-loading-dot" aria-label="读取中" /> : null}
          </h2>
          <ExifHeaderButtons onCopyFromPrev={copyFromPrev} />
        </div>
      ) : null}
      <div className="exif-body">
        <div className="exif-left-wrap">
          {image ? <ExifPresetButton toast={show} /> : null}
          <ExifOverview image={image} />
        </div>
        <div className="exif-right">
          {image ? (
            <>
              <BasicSection key={`b-${image.id}`} />
              <GpsSection key={`g-${image.id}`} toast={show} />
              <AdvancedSection key={`a-${image.id}`} />
              <SafetySection toast={show} />
            </>
          ) : (
            <p className="exif-empty">请先从底部共享图片库选择一张 JPEG</p>
          )}
          <ExportSettingsPanel
            mode="inline"
            title="导出设置"
            value={settings}
            onChange={changeSettings}
            defaultSuffix={EXIF_SUFFIX}
            forceFormat="jpg"
            originalFormat="jpg"
            onPickFolder={isNativeShell() ? () => void pickFolder() : undefined}
          />
        </div>
      </div>
      {toast ? (
        <div key={toast.id} className={`exif-toast is-${toast.type}`} role="status">
          {toast.msg}
        </div>
      ) : null}
    </div>
  );
}

export function ExifHeaderButtons({ onCopyFromPrev }: { onCopyFromPrev: () => void }) {
  const { prevHasEdits, selectedImageId, loading, reloadExif } = useExifContext();
  return (
    <div className="exif-header-buttons">
      <button
        type="button"
        className="exif-btn"
        disabled={!prevHasEdits || !selectedImageId}
        title={prevHasEdits ? '从前一张图片复制 EXIF 修改值' : '前一张图片没有 EXIF 修改'}
        onClick={onCopyFromPrev}
      >
        从上个获取
      </button>
      <button
        type="button"
        className="exif-btn"
        disabled={loading || !selectedImageId}
        title={selectedImageId ? '重新从磁盘读取当前图原始 EXIF' : '当前没有选中图片'}
        onClick={() => void reloadExif()}
      >
        重新读取
      </button>
    </div>
  );
}
