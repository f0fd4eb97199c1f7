import { useEffect, useState } from 'react';
import { ArrowDownRight, ArrowUpRight, CircleCheck, RotateCcw, Zap } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { StatusAlert } from '../../frame/StatusAlert';
import { SuccessCard } from '../../frame/SuccessCard';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { compressPdf, type CompressionLevel, type PdfCompressionResult } from '../../services/compressPdf';
import { destroyDocument, openDocument } from '../../services/pdfDocument';
import { ToolIcon } from '../../frame/ToolIcon';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { compressedPdfName } from './compressState';
import { LevelCards } from './LevelCards';
import { errorText } from '../../utils/errorText';

export const COMPRESS_ACCENT = '#0284c7';

export interface SinglePdfCompressProps {
  file: File;
  onChooseOther: () => void;
}

/** One PDF: its page count, the level, and a before-and-after report. */
export function SinglePdfCompress({ file, onChooseOther }: SinglePdfCompressProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [pageCount, setPageCount] = useState(0);
  const [level, setLevel] = useState<CompressionLevel>('medium');
  const [phase, setPhase] = useState<'reading' | 'ready' | 'compressing'>('reading');
  const [progress, setProgress] = useState({ percent: 30, text: m.compress.pdf.reading });
  const [message, setMessage] = useState<string | null>(null);
  const [result, setResult] = useState<(PdfCompressionResult & { name: string }) | null>(null);
  const resultName = useResultName(result?.name ?? '', result);

  useEffect(() => {
    const signal = startTask();
    setProgress({ percent: 30, text: currentMessages().compress.pdf.reading });
    void (async () => {
      try {
        const document = await openDocument(file, signal);
        setPageCount(document.numPages);
        await destroyDocument(document).catch(() => undefined);
      } catch (error) {
        // A cancelled reading has already left the view.
        if (isAbortError(error)) return;
        console.error(error);
        setMessage(currentMessages().compress.pdf.loadError(errorText(error)));
      } finally {
        finishTask(signal);
      }
      if (!signal.aborted) setPhase('ready');
    })();
    return cancelTask;
  }, [file, startTask, cancelTask, finishTask]);

  const start = async () => {
    const signal = startTask();
    setPhase('compressing');
    setMessage(null);
    setProgress({ percent: 10, text: currentMessages().compress.pdf.analyzing });
    try {
      const made = await compressPdf(file, level, (percent, text) => setProgress({ percent, text }), signal);
      throwIfAborted(signal);
      setProgress({ percent: 100, text: currentMessages().compress.pdf.done });
      setResult({ ...made, name: compressedPdfName(file.name, level) });
    } catch (error) {
      if (isAbortError(error)) setMessage(currentMessages().compress.pdf.cancelled);
      else {
        console.error(error);
        setMessage(currentMessages().compress.pdf.compressError(errorText(error)));
      }
    } finally {
      finishTask(signal);
      setPhase('ready');
    }
  };

  const cancel = () => {
    cancelTask();
    // Cancelling the first reading returns to the drop zone.
    if (phase === 'reading') onChooseOther();
  };

  if (phase !== 'ready') {
    return (
      <ProcessingCard
        accent={COMPRESS_ACCENT}
        title={m.compress.pdf.processingTitle}
        step={progress.text}
        waitText={m.compress.pdf.wait}
        percent={progress.percent}
        hint={m.compress.pdf.processingHint}
        onCancel={cancel}
      />
    );
  }

  if (result) {
    const saved = result.savedPercent;
    const smaller = saved > 0;
    const title = smaller ? m.compress.pdf.smallerTitle : saved < 0 ? m.compress.pdf.largerTitle : m.compress.pdf.unchangedTitle;
    const badge = smaller ? m.compress.pdf.reduced(saved) : saved < 0 ? m.compress.pdf.increased(-saved) : m.compress.pdf.unchanged;
    return (
      <div className="compress-result">
        <SuccessCard
          accent={COMPRESS_ACCENT}
          icon={<CircleCheck size={42} aria-hidden="true" />}
          title={title}
          subtext={smaller ? m.compress.pdf.smallerSubtext : m.compress.pdf.notSmallerSubtext}
          name={resultName}
          sizeText={formatBytes(result.newSize)}
          downloadLabel={m.compress.pdf.download(resultName.downloadName)}
          onDownload={() => void saveBlob(result.blob, resultName.downloadName)}
          fileIcon={<ToolIcon id="compress" />}
          details={
            <div className="compress-metrics-banner">
              <div className="metric-col">
                <span className="metric-label">{m.compress.pdf.originalSize}</span>
                <span className="metric-val original">{formatBytes(result.originalSize)}</span>
              </div>
              <div className="metric-arrow">
                {smaller ? <ArrowDownRight size={22} aria-hidden="true" /> : <ArrowUpRight size={22} aria-hidden="true" />}
                <span className="saving-badge">{badge}</span>
              </div>
              <div className="metric-col">
                <span className="metric-label">{m.compress.pdf.compressedSize}</span>
                <span className="metric-val compressed">{formatBytes(result.newSize)}</span>
              </div>
            </div>
          }
          actions={
            <button
              type="button"
              className="btn-secondary"
              onClick={() => {
                cancelTask();
                onChooseOther();
              }}
            >
              <RotateCcw size={16} aria-hidden="true" />
              {m.compress.pdf.another}
            </button>
          }
        />
      </div>
    );
  }

  return (
    <div className="single-tool-card">
      {message !== null && <StatusAlert message={message} />}
      <div className="ready-file-badge">
        <span className="file-icon-square" style={{ backgroundColor: COMPRESS_ACCENT }}>
          <ToolIcon id="compress" size={20} />
        </span>
        <span className="file-name-txt">{file.name}</span>
        {pageCount > 0 && <span className="pill-count">{m.compress.pdf.pages(pageCount)}</span>}
        <span className="pill-size compress-size-pill">{formatBytes(file.size)}</span>
      </div>
      <LevelCards level={level} onChange={setLevel} />
      <p className="tool-note">{m.compress.pdf.note}</p>
      <div className="tool-bottom-actions">
        <button type="button" className="btn-secondary" onClick={onChooseOther}>
          {m.compress.pdf.chooseOther}
        </button>
        <button type="button" className="btn-primary compress-start-btn" onClick={() => void start()}>
          <Zap size={16} aria-hidden="true" />
          {m.compress.pdf.start(m.compress.levels[level].short)}
        </button>
      </div>
    </div>
  );
}
