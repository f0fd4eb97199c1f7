import { useEffect, useRef, useState } from 'react';
import { Download, RotateCcw } from 'lucide-react';
import { acceptFor, imageMimeOf } from '../../catalog/fileTypes';
import { FileDropzone } from '../../frame/FileDropzone';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { ResultNameField } from '../../frame/ResultNameField';
import { StatusAlert } from '../../frame/StatusAlert';
import { useHandoff } from '../../frame/useHandoff';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import type { Messages } from '../../i18n/messages';
import { saveBlob } from '../../platform/platform';
import type { RemoveBackgroundProps } from '../../shell/screenProps';
import { isAbortError } from '../../utils/cancellation';
import { cutoutName, removeImageBackground } from './segmentation';
import { dropPrereadModel, prepareSegmentationRuntime, prereadCachedModel, type RemovalProgress } from './segmentationModel';
import { errorText } from '../../utils/errorText';

/** The catalogue colour of background removal. */
export const REMOVE_BACKGROUND_ACCENT = '#db2777';
const MB = 1_048_576;

interface CutoutResult {
  blob: Blob;
  url: string;
  filename: string;
}

/** Step text and percent of a progress report. */
export function progressView(progress: RemovalProgress, m: Messages): { step: string; percent: number } {
  const t = m.removeBackground;
  switch (progress.stage) {
    case 'download':
      return {
        step: t.downloadingModel(Math.floor(progress.loaded / MB + 0.5), Math.floor(progress.total / MB + 0.5)),
        percent: Math.floor((progress.total > 0 ? (progress.loaded / progress.total) * 80 : 0) + 0.5),
      };
    case 'prepare':
      return { step: t.preparing, percent: 85 };
    case 'remove':
      return { step: t.removing, percent: 95 };
  }
}

export function RemoveBackgroundTool(_props: RemoveBackgroundProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [progress, setProgress] = useState<RemovalProgress | null>(null);
  const [result, setResult] = useState<CutoutResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const name = useResultName(result?.filename ?? '', result);

  // Once the screen has been drawn, the runtime build starts and a cached
  // model's bytes are read, while a picture is chosen: a use then waits for
  // the session and the run. The build is loaded once per page, with or
  // without a use; bytes not taken are let go with the screen.
  useEffect(() => {
    let timer = 0;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => {
        prepareSegmentationRuntime();
        prereadCachedModel();
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      dropPrereadModel();
    };
  }, []);

  // The preview's address lives as long as its result. The preview lets go
  // of its picture first: an image element taken off the page keeps its
  // decoded picture until the engine collects the element, which may be
  // many uses later.
  const preview = useRef<HTMLImageElement>(null);
  useEffect(() => {
    if (!result) return;
    const image = preview.current;
    return () => {
      if (image?.getAttribute('src') === result.url) image.removeAttribute('src');
      URL.revokeObjectURL(result.url);
    };
  }, [result]);

  const take = async (files: File[]) => {
    const texts = currentMessages().removeBackground;
    if (files.length !== 1) {
      setError(texts.errors.oneImage);
      return;
    }
    const [file] = files;
    if (!imageMimeOf(file.name)) {
      setError(texts.errors.notImage);
      return;
    }
    const signal = startTask();
    setError(null);
    setResult(null);
    setProgress({ stage: 'prepare' });
    try {
      const blob = await removeImageBackground(
        file,
        (next) => {
          if (!signal.aborted) setProgress(next);
        },
        signal,
      );
      // Cancelled once the work was done: the same as cancelled during it.
      if (signal.aborted) {
        setError(currentMessages().removeBackground.cancelled);
        return;
      }
      setResult({ blob, url: URL.createObjectURL(blob), filename: cutoutName(file.name) });
    } catch (failure) {
      if (isAbortError(failure)) setError(currentMessages().removeBackground.cancelled);
      else setError(errorText(failure));
    } finally {
      finishTask(signal);
      setProgress(null);
    }
  };

  useHandoff('remove-background', (files) => void take(files));

  const another = () => {
    cancelTask();
    setError(null);
    setResult(null);
  };

  let view;
  if (progress) {
    const shown = progressView(progress, m);
    view = (
      <ProcessingCard
        accent={REMOVE_BACKGROUND_ACCENT}
        title={m.removeBackground.processingTitle}
        step={shown.step}
        waitText={m.removeBackground.preparing}
        percent={shown.percent}
        hint=""
        onCancel={cancelTask}
      />
    );
  } else if (result) {
    view = (
      <div className="single-tool-card cutout-result">
        <h2 className="cutout-title">{m.removeBackground.resultTitle}</h2>
        <div className="cutout-preview">
          <img ref={preview} src={result.url} alt={name.downloadName} />
        </div>
        <div className="cutout-name">
          <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} />
        </div>
        <div className="tool-bottom-actions">
          <button type="button" className="btn-secondary" onClick={another}>
            <RotateCcw size={16} aria-hidden="true" />
            {m.removeBackground.another}
          </button>
          <button
            type="button"
            className="btn-primary"
            style={{ backgroundColor: REMOVE_BACKGROUND_ACCENT }}
            onClick={() => void saveBlob(result.blob, name.downloadName)}
          >
            <Download size={18} aria-hidden="true" />
            {m.removeBackground.download}
          </button>
        </div>
      </div>
    );
  } else {
    view = (
      <div className="single-tool-card">
        <FileDropzone
          onFilesSelected={(files) => void take(files)}
          accept={acceptFor('remove-background')}
          multiple={false}
          title={m.removeBackground.dropzoneTitle}
        />
      </div>
    );
  }

  return (
    <div className="tab-content-wrapper">
      {error !== null && <StatusAlert message={error} />}
      {view}
    </div>
  );
}
