import { useState } from 'react';
import { Download, ImageUp, LoaderCircle, RotateCw } from 'lucide-react';
import { formatBytes, imageMimeOf, outputImageName } from '../../catalog/fileTypes';
import { CancelProcessingButton } from '../../frame/CancelProcessingButton';
import { ImageGrid, type ImageGridItem } from '../../frame/ImageGrid';
import { rotateAllPageItems, rotatePageItem } from '../../frame/pageItems';
import { ResultNameField } from '../../frame/ResultNameField';
import { rotateImage } from '../../frame/rotateImage';
import { TaskQueue } from '../../frame/TaskQueue';
import { useResultName, useResultNames } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { zipFiles } from '../../frame/zipFiles';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { errorText } from '../../utils/errorText';

export const ROTATED_ARCHIVE_NAME = 'anh_da_xoay.zip';

export interface ImageTurn extends ImageGridItem {
  rotation: number;
}

export type ImageTurnResult = { ok: true; blob: Blob; name: string } | { ok: false; message: string };

export function imageTurnEntries(files: readonly File[]): ImageTurn[] {
  return files.map((file, index) => ({ id: `img-${index}-${file.lastModified}-${file.name}`, file, rotation: 0 }));
}

/** Unturned images pass through as they are; turned ones are named with "_xoay". */
export async function turnImage(entry: ImageTurn, signal: AbortSignal): Promise<{ blob: Blob; name: string }> {
  const rotation = ((entry.rotation % 360) + 360) % 360;
  if (rotation === 0) return { blob: entry.file, name: entry.file.name };
  const blob = await rotateImage(entry.file, rotation, signal);
  return { blob, name: outputImageName(entry.file.name, imageMimeOf(entry.file.name) ?? 'image/png', '_xoay') };
}

export interface RotateImagesViewProps {
  files: File[];
  onLeave: () => void;
  onMessage: (message: string | null) => void;
}

/** Turning images and saving them one by one or as one archive. */
export function RotateImagesView({ files, onLeave, onMessage }: RotateImagesViewProps) {
  const { m } = useI18n();
  const t = m.organize.rotateImages;
  const { startTask, cancelTask, finishTask } = useTask();
  const [entries, setEntries] = useState<ImageTurn[]>(() => imageTurnEntries(files));
  const [results, setResults] = useState<Map<string, ImageTurnResult> | null>(null);
  const [working, setWorking] = useState(false);
  const [zipping, setZipping] = useState(false);
  const names = useResultNames(results);
  const archiveName = useResultName(ROTATED_ARCHIVE_NAME, results);

  const turned = entries.filter((entry) => entry.rotation % 360 !== 0).length;

  const apply = async () => {
    if (turned === 0) return;
    const signal = startTask();
    setWorking(true);
    onMessage(null);
    const queue = new TaskQueue(2);
    const outcome = new Map<string, ImageTurnResult>();
    try {
      await Promise.all(
        entries.map((entry) =>
          queue.enqueue(async () => {
            try {
              const done = await turnImage(entry, signal);
              outcome.set(entry.id, { ok: true, ...done });
            } catch (error) {
              if (isAbortError(error)) throw error;
              outcome.set(entry.id, { ok: false, message: errorText(error) });
            }
          }, signal),
        ),
      );
      throwIfAborted(signal);
      setResults(outcome);
    } catch (error) {
      setResults(null);
      if (isAbortError(error)) onMessage(currentMessages().organize.rotateImages.cancelled);
      else onMessage(currentMessages().organize.rotateImages.failed + errorText(error));
    } finally {
      finishTask(signal);
      setWorking(false);
    }
  };

  const downloadAll = async () => {
    if (!results) return;
    const signal = startTask();
    setZipping(true);
    onMessage(null);
    try {
      const outputs = entries.flatMap((entry) => {
        const result = results.get(entry.id);
        return result?.ok ? [{ name: names.fieldFor(result.name, entry.id).downloadName, blob: result.blob }] : [];
      });
      const archive = await zipFiles(outputs, signal);
      throwIfAborted(signal);
      await saveBlob(archive, archiveName.downloadName);
    } catch (error) {
      if (!isAbortError(error)) onMessage(currentMessages().organize.rotateImages.zipFailed + errorText(error));
    } finally {
      finishTask(signal);
      setZipping(false);
    }
  };

  const renderMeta = (item: ImageGridItem) => {
    const entry = item as ImageTurn;
    const result = results?.get(entry.id);
    if (!results) {
      const degrees = ((entry.rotation % 360) + 360) % 360;
      return (
        <span className="image-grid-size">
          {formatBytes(entry.file.size)}
          {degrees !== 0 && ` · ${degrees}°`}
        </span>
      );
    }
    if (!result) return null;
    if (!result.ok) {
      return (
        <span className="image-turn-error" role="status">
          {result.message}
        </span>
      );
    }
    const name = names.fieldFor(result.name, entry.id);
    const degrees = ((entry.rotation % 360) + 360) % 360;
    return (
      <div className="image-turn-result">
        <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} disabled={zipping} />
        <span className="image-turn-state">{degrees === 0 ? t.unturned : t.turned(degrees)}</span>
        <button type="button" className="pill-action-btn" onClick={() => void saveBlob(result.blob, name.downloadName)}>
          <Download size={14} aria-hidden="true" />
          {t.download}
        </button>
      </div>
    );
  };

  return (
    <div className="rotate-images-screen">
      <div className="organizer-toolbar">
        <div className="toolbar-group">
          <span className="count-pill">{t.count(entries.length)}</span>
        </div>
        {!results && !working && (
          <div className="toolbar-actions">
            <button type="button" className="btn-secondary btn-sm" onClick={() => setEntries((list) => rotateAllPageItems(list, 90))}>
              <RotateCw size={15} aria-hidden="true" />
              {t.rotateAll}
            </button>
            <button type="button" className="btn-secondary btn-sm" onClick={() => setEntries((list) => list.map((e) => ({ ...e, rotation: 0 })))}>
              {t.reset}
            </button>
          </div>
        )}
      </div>
      <ImageGrid
        items={entries}
        onRotate={results || working ? undefined : (position, delta) => setEntries((list) => rotatePageItem(list, position, delta))}
        onRemove={results || working ? undefined : (position) => setEntries((list) => list.filter((_, k) => k !== position))}
        renderMeta={renderMeta}
      />
      {working && (
        <div className="rotate-images-working" role="status" aria-live="polite">
          <LoaderCircle size={18} className="spinner" aria-hidden="true" />
          <span>{t.working(turned)}</span>
          <CancelProcessingButton onCancel={cancelTask} />
        </div>
      )}
      {results && (
        <div className="rotate-images-results">
          <div className="rotate-images-archive">
            <ResultNameField
              stem={archiveName.stem}
              extension={archiveName.extension}
              onStemChange={archiveName.onStemChange}
              disabled={zipping}
            />
          </div>
          <div className="rotate-images-actions">
            <button type="button" className="btn-secondary" disabled={zipping} onClick={() => setResults(null)}>
              {t.again}
            </button>
            <button type="button" className="btn-primary" disabled={zipping} onClick={() => void downloadAll()}>
              {zipping ? <LoaderCircle size={16} className="spinner" aria-hidden="true" /> : <Download size={16} aria-hidden="true" />}
              {zipping ? t.zipping : t.downloadAll}
            </button>
          </div>
        </div>
      )}
      {!results && !working && (
        <div className="rotate-images-actions">
          <button type="button" className="btn-primary" disabled={turned === 0} onClick={() => void apply()}>
            {turned === 0 ? t.noneTurned : t.apply(turned)}
          </button>
        </div>
      )}
      <p className="tool-note">{t.note}</p>
      {!working && (
        <button type="button" className="btn-quiet" onClick={onLeave}>
          <ImageUp size={16} aria-hidden="true" />
          {t.chooseOther}
        </button>
      )}
    </div>
  );
}
