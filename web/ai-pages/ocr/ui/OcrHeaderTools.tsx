// The page header: mode, clearing regions, the model pill, "清除结果" and
// "开始识别".
import { useEffect, useState } from 'react';
import { downloadOcrModels, ocrModels, ocrModelsTotalMb, OCR_BATCH_ID, statusKey, subscribeModelStatus, type ModelDownloadStatus } from '../../../ai';
import { useOcrContext } from '../OcrProvider';
import { OCR_PAGE_TEXTS } from '../recognition';
import { OcrModelDialog } from './OcrModelDialog';

/** The OCR download in the status store: the batch entry, or one of the three files. */
function ocrStatus(statuses: ModelDownloadStatus[]): ModelDownloadStatus | null {
  const ids = new Set(ocrModels().map((e) => e.id));
  return statuses.find((s) => statusKey(s.model) === OCR_BATCH_ID) ?? statuses.find((s) => ids.has(statusKey(s.model))) ?? null;
}

export function OcrHeaderTools({ toast }: { toast: (text: string) => void }) {
  const ctx = useOcrContext();
  const { currentImage, results, running, mode, rects, modelReady } = ctx;
  const [status, setStatus] = useState<ModelDownloadStatus | null>(null);
  const [dialog, setDialog] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  useEffect(() => subscribeModelStatus((all) => setStatus(ocrStatus(all))), []);
  const { refreshModelReady } = ctx;
  useEffect(() => {
    void refreshModelReady();
  }, [refreshModelReady]);
  useEffect(() => {
    if (status?.done && status.error) setNotice(status.error);
  }, [status]);

  const installing = status !== null && !status.done;
  const percent = status && status.total ? Math.round((status.received / status.total) * 100) : 0;
  const hasResult = !!(currentImage && results[currentImage.id]);
  const mb = ocrModelsTotalMb();

  const startDisabledReason = !modelReady || installing ? '请先下载识别模型（点右侧徽章）' : !currentImage ? '请先从下方图片库选一张图' : mode === 'region' && rects.length === 0 ? '区域识别模式：请先用「框选」工具画区域' : null;

  const chooseMode = (m: 'whole' | 'region') => {
    if (!ctx.setMode(m)) toast(OCR_PAGE_TEXTS.modeGuard);
  };
  const download = async () => {
    setDialog(false);
    setNotice(null);
    const r = await downloadOcrModels();
    if (r.ok) await ctx.refreshModelReady();
  };

  return (
    <div className="ocr-header">
      <div className="ocr-mode" role="group" aria-label="识别模式">
        <button type="button" className={mode === 'whole' ? 'active' : ''} title="识别整张图里的所有文字（拖拽图片可平移查看）" onClick={() => chooseMode('whole')}>
          整图识别
        </button>
        <button type="button" className={mode === 'region' ? 'active' : ''} title="只识别框选区域里的文字（在图上拖拽即可画框，可画多个）" onClick={() => chooseMode('region')}>
          区域识别
        </button>
      </div>
      {mode === 'region' && rects.length > 0 && (
        <button type="button" className="ocr-clear-rects" title={`清空 ${rects.length} 个选区`} onClick={ctx.clearRects}>
          {` 清空选区 (${rects.length})`}
        </button>
      )}
      <div className="ocr-header-spacer" />
      {modelReady && !installing ? (
        <span className="ocr-pill ocr-pill--ready" title="识别模型已就绪，离线可用">
          {' PP-OCRv5 '}
          已安装
        </span>
      ) : installing ? (
        <span className="ocr-pill ocr-pill--busy" title="正在下载模型，请勿关闭页面">{` 下载中 ${percent}%`}</span>
      ) : (
        <button type="button" className="ocr-pill ocr-pill--download" title={`点击下载识别模型（约 ${mb} MB，下载后离线可用）`} onClick={() => setDialog(true)}>
          {` 下载模型 ${mb} MB`}
        </button>
      )}
      <button type="button" className="ocr-clear-result" disabled={!hasResult || running} title={hasResult ? '清除当前图片的识别结果（其他图片不受影响）' : '当前图片还没有识别结果'} onClick={ctx.clearCurrentResult}>
        清除结果
      </button>
      <button type="button" className="ocr-start primary" disabled={running || startDisabledReason !== null} title={startDisabledReason ?? '开始识别这张图里的文字'} onClick={() => void ctx.recognizeCurrent()}>
        {running ? ' 识别中…' : ' 开始识别'}
      </button>
      {notice && (
        <div className="ocr-notice" role="status">
          {notice}
        </div>
      )}
      {dialog && <OcrModelDialog onStart={() => void download()} onClose={() => setDialog(false)} />}
    </div>
  );
}
