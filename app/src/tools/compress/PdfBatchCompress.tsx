import { useState } from 'react';
import { Download, FileText, LoaderCircle, X } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { percentSaved } from '../../frame/compressImage';
import { IconButton } from '../../frame/IconButton';
import { ResultNameField } from '../../frame/ResultNameField';
import { StatusAlert } from '../../frame/StatusAlert';
import { useResultName, useResultNames } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { compressPdf, type CompressionLevel, type PdfCompressionResult } from '../../services/compressPdf';
import { isAbortError } from '../../utils/cancellation';
import { useBatchOutputs } from './BatchFinish';
import { BatchFooter } from './BatchFooter';
import { BatchToolbar } from './BatchToolbar';
import { batchEntries, compressedPdfName, type BatchEntry } from './compressState';
import { LevelCards } from './LevelCards';
import { errorText } from '../../utils/errorText';

type EntryResult = { done: PdfCompressionResult; name: string } | { error: string };

export interface PdfBatchCompressProps {
  files: File[];
  onChooseOther: () => void;
}

/** Several PDFs compressed one after another, each saved alone or picked into one archive. */
export function PdfBatchCompress({ files, onChooseOther }: PdfBatchCompressProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [entries, setEntries] = useState<BatchEntry[]>(() => batchEntries('pdf', files));
  const [level, setLevel] = useState<CompressionLevel>('medium');
  const [results, setResults] = useState<ReadonlyMap<string, EntryResult>>(new Map());
  const [current, setCurrent] = useState<{ id: string; percent: number } | null>(null);
  const [run, setRun] = useState(0);
  const [working, setWorking] = useState(false);
  const [packing, setPacking] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const names = useResultNames(run);
  const archive = useResultName(m.compress.pdfBatch.archiveName, run);

  const batch = useBatchOutputs(entries, results, run, names, (_, result) => ({ blob: result.done.blob, name: result.name }));
  const { picks } = batch;
  const finished = !working && results.size > 0;

  const start = async () => {
    const signal = startTask();
    setWorking(true);
    setMessage(null);
    setResults(new Map());
    setRun((n) => n + 1);
    try {
      for (const entry of entries) {
        setCurrent({ id: entry.id, percent: 0 });
        let outcome: EntryResult;
        try {
          const done = await compressPdf(entry.file, level, (percent) => setCurrent({ id: entry.id, percent }), signal);
          outcome = { done, name: compressedPdfName(entry.file.name, level) };
        } catch (error) {
          if (isAbortError(error) || signal.aborted) throw error;
          console.error(error);
          outcome = { error: errorText(error) };
        }
        setResults((previous) => new Map(previous).set(entry.id, outcome));
      }
    } catch (error) {
      if (isAbortError(error)) setMessage(currentMessages().compress.pdfBatch.cancelled);
      else setMessage(currentMessages().compress.pdf.compressError(errorText(error)));
    } finally {
      finishTask(signal);
      setCurrent(null);
      setWorking(false);
    }
  };

  const finishedCount = entries.filter((entry) => results.has(entry.id)).length;

  return (
    <div className="single-tool-card compress-batch">
      {message !== null && <StatusAlert message={message} />}
      <BatchToolbar countLabel={m.compress.pdfBatch.count(entries.length)} batch={batch} finished={finished} packing={packing} />
      {!finished && !working && <LevelCards level={level} onChange={setLevel} />}
      <div className="file-sortable-list">
        {entries.map((entry) => {
          const result = results.get(entry.id);
          const isCurrent = current?.id === entry.id;
          const done = result && 'done' in result ? result : null;
          const name = done ? names.fieldFor(done.name, entry.id) : null;
          let meta: string;
          if (result && 'error' in result) meta = result.error;
          else if (done) {
            const saved = percentSaved(done.done.originalSize, done.done.newSize);
            // A result larger than its file is kept, and the row says so in words.
            const change =
              done.done.newSize < done.done.originalSize ? ` (−${saved}%)` : saved < 0 ? ` (${m.compress.pdf.increased(-saved)})` : '';
            meta = `${formatBytes(done.done.originalSize)} → ${formatBytes(done.done.newSize)}${change}`;
          } else if (isCurrent) meta = m.compress.pdfBatch.working(current.percent);
          else meta = working ? `${formatBytes(entry.file.size)} · ${m.compress.pdfBatch.waiting}` : formatBytes(entry.file.size);
          return (
            <div key={entry.id} className="file-list-row" data-entry={entry.file.name}>
              {finished && done && name && (
                <div className="batch-pick-row">
                  <input
                    type="checkbox"
                    className="batch-pick-checkbox"
                    aria-label={m.compress.selection.pick(name.downloadName)}
                    checked={picks.isPicked(entry.id)}
                    disabled={working || packing}
                    onChange={() => picks.toggle(entry.id)}
                  />
                </div>
              )}
              {isCurrent ? (
                <LoaderCircle size={20} className="spinner file-type-icon" aria-hidden="true" />
              ) : (
                <FileText size={20} className="file-type-icon" aria-hidden="true" />
              )}
              <div className="file-details">
                {finished && name ? (
                  <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} disabled={working || packing} />
                ) : (
                  <span className="file-name">{entry.file.name}</span>
                )}
                <span className={result && 'error' in result ? 'file-meta image-result-error' : 'file-meta'}>{meta}</span>
              </div>
              <div className="file-row-actions">
                {finished && done && name && (
                  <button type="button" className="pill-action-btn" disabled={packing} onClick={() => void saveBlob(done.done.blob, name.downloadName)}>
                    <Download size={13} aria-hidden="true" />
                    {m.compress.selection.download}
                  </button>
                )}
                {!finished && !working && (
                  <IconButton
                    className="icon-action-btn danger"
                    label={m.compress.pdfBatch.remove}
                    onClick={() => setEntries((list) => list.filter((e) => e.id !== entry.id))}
                  >
                    <X size={15} aria-hidden="true" />
                  </IconButton>
                )}
              </div>
            </div>
          );
        })}
      </div>
      <p className="tool-note">{m.compress.pdf.note}</p>
      <BatchFooter
        working={working}
        finished={finished}
        progress={m.compress.pdfBatch.progress(finishedCount, entries.length)}
        onCancel={cancelTask}
        download={{
          outputs: batch.outputs,
          archive,
          startTask,
          finishTask,
          packing,
          onPacking: setPacking,
          onError: setMessage,
          retryLabel: m.compress.pdfBatch.retry,
          onRetry: () => {
            setResults(new Map());
            setMessage(null);
          },
        }}
        chooseOtherLabel={m.compress.pdfBatch.chooseOther}
        onChooseOther={onChooseOther}
        startLabel={m.compress.pdfBatch.start(entries.length)}
        onStart={() => void start()}
        canStart={entries.length > 0}
      />
    </div>
  );
}
