import { useState } from 'react';
import { Download } from 'lucide-react';
import { formatBytes, outputImageName } from '../../catalog/fileTypes';
import { compressImage, percentSaved, type ImageCompressionResult } from '../../frame/compressImage';
import { ImageGrid } from '../../frame/ImageGrid';
import { ResultNameField } from '../../frame/ResultNameField';
import { StatusAlert } from '../../frame/StatusAlert';
import { TaskQueue } from '../../frame/TaskQueue';
import { useResultName, useResultNames } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import type { CompressionLevel } from '../../services/compressPdf';
import { isAbortError } from '../../utils/cancellation';
import { useBatchOutputs } from './BatchFinish';
import { BatchFooter } from './BatchFooter';
import { BatchToolbar } from './BatchToolbar';
import { batchEntries, type BatchEntry } from './compressState';
import { LevelCards } from './LevelCards';
import { errorText } from '../../utils/errorText';

type ImageResult = { done: ImageCompressionResult } | { error: string };

/** The blob and default name an image is saved with: the JPEG offer when taken, else the result. */
function outputOf(entry: BatchEntry, result: ImageCompressionResult, offerTaken: boolean): { blob: Blob; name: string } {
  if (offerTaken && result.alternative) {
    return { blob: result.alternative.blob, name: outputImageName(entry.file.name, 'image/jpeg', '_nen') };
  }
  return { blob: result.blob, name: outputImageName(entry.file.name, result.outputMime, '_nen') };
}

export interface ImageBatchCompressProps {
  files: File[];
  onChooseOther: () => void;
}

/** Images re-encoded two at a time, each saved alone or picked into one archive. */
export function ImageBatchCompress({ files, onChooseOther }: ImageBatchCompressProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [entries, setEntries] = useState<BatchEntry[]>(() => batchEntries('img', files));
  const [level, setLevel] = useState<CompressionLevel>('medium');
  const [results, setResults] = useState<ReadonlyMap<string, ImageResult>>(new Map());
  const [offers, setOffers] = useState<ReadonlySet<string>>(new Set());
  const [run, setRun] = useState(0);
  const [working, setWorking] = useState(false);
  const [packing, setPacking] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const names = useResultNames(results);
  const archive = useResultName('anh_da_nen.zip', run);

  const batch = useBatchOutputs(entries, results, run, names, (entry, result) => outputOf(entry, result.done, offers.has(entry.id)));
  const { picks } = batch;
  const finished = !working && results.size > 0;

  const start = async () => {
    const signal = startTask();
    setWorking(true);
    setMessage(null);
    setResults(new Map());
    setOffers(new Set());
    setRun((n) => n + 1);
    const queue = new TaskQueue(2);
    try {
      await Promise.all(
        entries.map((entry) =>
          queue.enqueue(async () => {
            let outcome: ImageResult;
            try {
              outcome = { done: await compressImage(entry.file, level, signal) };
            } catch (error) {
              if (isAbortError(error) || signal.aborted) throw error;
              outcome = { error: errorText(error) };
            }
            setResults((previous) => new Map(previous).set(entry.id, outcome));
          }, signal),
        ),
      );
    } catch (error) {
      if (isAbortError(error)) setMessage(currentMessages().compress.image.cancelled);
      else setMessage(currentMessages().compress.image.compressError(errorText(error)));
    } finally {
      finishTask(signal);
      setWorking(false);
    }
  };

  const entryById = new Map(entries.map((entry) => [entry.id, entry]));

  return (
    <div className="single-tool-card compress-batch">
      {message !== null && <StatusAlert message={message} />}
      <BatchToolbar countLabel={m.compress.image.count(entries.length)} batch={batch} finished={finished} packing={packing} />
      {!finished && !working && <LevelCards level={level} onChange={setLevel} />}
      <ImageGrid
        items={entries.map((entry) => ({ id: entry.id, file: entry.file, rotation: 0 }))}
        onRemove={!finished && !working ? (position) => setEntries((list) => list.filter((_, i) => i !== position)) : undefined}
        renderMeta={(item) => {
          const entry = entryById.get(item.id)!;
          const result = results.get(item.id);
          if (!result) return <span className="image-grid-size">{formatBytes(entry.file.size)}</span>;
          if ('error' in result) return <span className="image-result-error">{result.error}</span>;
          const taken = offers.has(item.id);
          const output = outputOf(entry, result.done, taken);
          const name = names.fieldFor(output.name, item.id);
          const keptOriginal = result.done.keptOriginal && !taken;
          return (
            <div className="image-result-meta">
              <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} disabled={working || packing} />
              <span className="image-grid-size">
                {formatBytes(entry.file.size)} → {formatBytes(output.blob.size)}{' '}
                {keptOriginal ? m.compress.image.keptOriginal : `(−${percentSaved(entry.file.size, output.blob.size)}%)`}
              </span>
              {result.done.alternative && (
                <label className="image-offer-toggle">
                  <input
                    type="checkbox"
                    checked={taken}
                    onChange={() =>
                      setOffers((previous) => {
                        const next = new Set(previous);
                        if (next.has(item.id)) next.delete(item.id);
                        else next.add(item.id);
                        return next;
                      })
                    }
                  />
                  {m.compress.image.offerJpeg(percentSaved(result.done.blob.size, result.done.alternative.size))}
                </label>
              )}
              <div className="batch-pick-row">
                <input
                  type="checkbox"
                  className="batch-pick-checkbox"
                  aria-label={m.compress.selection.pick(name.downloadName)}
                  checked={picks.isPicked(item.id)}
                  disabled={packing}
                  onChange={() => picks.toggle(item.id)}
                />
                <button type="button" className="pill-action-btn" disabled={packing} onClick={() => void saveBlob(output.blob, name.downloadName)}>
                  <Download size={13} aria-hidden="true" />
                  {m.compress.selection.download}
                </button>
              </div>
            </div>
          );
        }}
      />
      <p className="tool-note">{m.compress.image.note}</p>
      <BatchFooter
        working={working}
        finished={finished}
        progress={m.compress.image.progress(results.size, entries.length)}
        onCancel={cancelTask}
        download={{
          outputs: batch.outputs,
          archive,
          startTask,
          finishTask,
          packing,
          onPacking: setPacking,
          onError: setMessage,
          retryLabel: m.compress.image.retry,
          onRetry: () => {
            setResults(new Map());
            setOffers(new Set());
            setMessage(null);
          },
        }}
        chooseOtherLabel={m.compress.image.chooseOther}
        onChooseOther={onChooseOther}
        startLabel={m.compress.image.start(entries.length)}
        onStart={() => void start()}
        canStart={entries.length > 0}
      />
    </div>
  );
}
