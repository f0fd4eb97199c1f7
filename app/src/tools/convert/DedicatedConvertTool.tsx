// The one screen of every conversion tool, both directions: a PDF into
// another format, or another format (pictures, typed text, a document) into a
// PDF. The two tools of a conversion pair share one instance of the screen; a
// file of the other direction moves it to the partner tool, keeping the
// options chosen so far.
import { useEffect, useReducer, useRef } from 'react';
import { acceptFor, counterpart, pairOf } from '../../catalog/fileTypes';
import { stepPercent } from '../../catalog/fromPdfKeys';
import { toolRecordOf, type ToolId } from '../../catalog/toolCatalog';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { StatusAlert } from '../../frame/StatusAlert';
import { ToolResult } from '../../frame/ToolResult';
import { useHandoff } from '../../frame/useHandoff';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { isSupportedImage } from '../../services/documentBuilders';
import { extractText } from '../../services/extractText';
import { unpackLimitOf } from '../../services/inflateLimit';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';
import type { ConvertProps } from '../../shell/screenProps';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { errorText } from '../../utils/errorText';
import { fromPdfJob, fileToPdfJob, imagesToPdfJob, typedTextJob, type ConvertJob } from './convertJobs';
import {
  exceedsTypedTextLimit,
  isImageToPdfTool,
  isPdfFileName,
  isTextFileName,
  MAX_TYPED_TEXT_BYTES,
  MAX_TYPED_TEXT_MB,
  type FromPdfButton,
} from './convertRuns';
import { convertReducer, extractedTextOf, initialConvertState, pacedReports } from './convertState';
import { FromPdfView } from './FromPdfView';
import { ImageListView, SingleFileView, TypedTextView } from './ToPdfViews';

const FALLBACK_COLOR = '#2563eb';

export function DedicatedConvertTool({ toolId, onSelectTool }: ConvertProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [state, dispatch] = useReducer(convertReducer, initialConvertState);
  const { sourceFile, document, processing, progress, status, result, images, typedText } = state;

  const record = toolRecordOf(toolId);
  const color = record?.color || FALLBACK_COLOR;
  const fromPdf = record?.category === 'convert-from';
  const pair = pairOf(toolId);
  const partner = counterpart(toolId);
  const paired = pair !== undefined && partner !== undefined;

  // The signal of the task whose outcome the screen still reports. A task
  // replaced by a pair switch, a hand-off or a reset ends silently; one
  // stopped by the cancel button reports its cancellation.
  const reportedRef = useRef<AbortSignal | null>(null);
  const begin = (): AbortSignal => {
    const signal = startTask();
    reportedRef.current = signal;
    return signal;
  };
  const isReported = (signal: AbortSignal) => reportedRef.current === signal;
  const cancelSilently = () => {
    reportedRef.current = null;
    cancelTask();
  };

  // The opened document is released whenever it is replaced or cleared, and
  // when the screen goes away.
  useEffect(
    () => () => {
      if (document) void destroyDocument(document).catch(() => {});
    },
    [document],
  );

  /** Progress of a task, drawn at most once a frame and never after the task was replaced. */
  const reporterFor = (signal: AbortSignal) =>
    pacedReports((step, percent) => {
      if (!signal.aborted) dispatch({ type: 'progress', step, percent });
    });

  /** Runs one conversion within the common frame: task, progress, result or status. */
  const runFrame = async ({ texts, work }: ConvertJob) => {
    const signal = begin();
    const paced = reporterFor(signal);
    dispatch({ type: 'run-started' });
    try {
      const made = await work(signal, paced.report);
      throwIfAborted(signal);
      paced.cancel();
      dispatch({ type: 'run-done', step: texts.done(currentMessages().convert), blob: made.blob, filename: made.filename });
    } catch (error) {
      paced.cancel();
      if (isReported(signal)) {
        const c = currentMessages().convert;
        const text = isAbortError(error) || signal.aborted ? texts.cancelled(c) : texts.failed(c, errorText(error));
        dispatch({ type: 'failed', status: text });
      }
    } finally {
      finishTask(signal);
      if (isReported(signal)) dispatch({ type: 'finished' });
    }
  };

  // ---------------------------------------------------------------------
  // Intake

  const switchToPartner = (file: File) => {
    if (!partner) return;
    cancelSilently();
    dispatch({
      type: 'switch-to-partner',
      file,
      partnerTakesImages: isImageToPdfTool(partner),
      isImage: isSupportedImage(file),
      imagesOnlyStatus: currentMessages().convert.errors.imagesOnlyForPdf,
    });
    onSelectTool(partner);
  };

  const openSourcePdf = async (files: readonly File[], tool: string = toolId) => {
    const file = files[0];
    if (!file) return;
    if (!isPdfFileName(file.name)) {
      if (paired && tool === toolId) switchToPartner(file);
      else dispatch({ type: 'status', status: currentMessages().convert.errors.choosePdf });
      return;
    }
    const signal = begin();
    const paced = reporterFor(signal);
    dispatch({ type: 'open-started', file, step: currentMessages().convert.progress.reading });
    let opened: OpenedPdfDocument | null = null;
    let kept = false;
    try {
      opened = await openDocument(file, signal);
      throwIfAborted(signal);
      dispatch({ type: 'opened', document: opened });
      kept = true;
      if (tool === 'pdf-to-text') {
        // Extracted once: the preview shows it, and the conversion writes it.
        const text = await extractText(
          opened,
          (d, t) => paced.report(currentMessages().convert.progress.readingPage(d, t), stepPercent(40, 50, d, t)),
          signal,
        );
        throwIfAborted(signal);
        dispatch({ type: 'preview-extracted', document: opened, text });
      }
    } catch (error) {
      // A document opened but never handed to the screen is released here;
      // one the screen holds is released when the screen lets it go.
      if (opened && !kept) void destroyDocument(opened).catch(() => {});
      if (isReported(signal)) {
        const c = currentMessages().convert;
        // A page stopped at an unpacking limit says so, naming the page.
        const status =
          isAbortError(error) || signal.aborted
            ? c.errors.openCancelled
            : unpackLimitOf(error) !== null && error instanceof Error
              ? error.message
              : c.errors.openFailed;
        dispatch({ type: 'open-failed', status });
      }
    } finally {
      paced.cancel();
      finishTask(signal);
      if (isReported(signal)) dispatch({ type: 'finished' });
    }
  };

  const addInputFiles = (files: readonly File[]) => {
    if (files.length === 0) return;
    dispatch({ type: 'result-cleared' });
    if (paired && partner && isPdfFileName(files[0].name)) {
      dispatch({ type: 'pdf-for-partner' });
      onSelectTool(partner);
      void openSourcePdf([files[0]], partner);
      return;
    }
    if (isImageToPdfTool(toolId)) {
      const kept = files.filter((file) => isSupportedImage(file));
      const c = currentMessages().convert;
      if (kept.length === 0) {
        dispatch({ type: 'status', status: c.errors.chooseImages });
        return;
      }
      const left = files.length - kept.length;
      dispatch({ type: 'images-added', images: kept, status: left > 0 ? c.errors.imagesSkipped(left) : null });
      return;
    }
    if (toolId === 'text-to-pdf') {
      void takeTextFile(files[0]);
      return;
    }
    dispatch({ type: 'source-chosen', file: files[0] });
  };

  // The typed-text view shows no source file: a text file fills its text box
  // (the title stays as it is), any other file is told as not taken.
  const takeTextFile = async (file: File) => {
    if (!isTextFileName(file.name)) {
      dispatch({ type: 'status', status: currentMessages().convert.errors.textFileOnly(file.name) });
      return;
    }
    // Refused by its size before it is read: the box lays its whole text out at once.
    const tooLarge = () => currentMessages().convert.errors.textFileTooLarge(file.name, MAX_TYPED_TEXT_MB);
    if (file.size > MAX_TYPED_TEXT_BYTES) {
      dispatch({ type: 'status', status: tooLarge() });
      return;
    }
    try {
      const text = await file.text();
      if (exceedsTypedTextLimit(text)) dispatch({ type: 'status', status: tooLarge() });
      else dispatch({ type: 'text-file-read', text });
    } catch {
      dispatch({ type: 'status', status: currentMessages().convert.errors.textFileUnreadable(file.name) });
    }
  };

  useHandoff(toolId, (files) => {
    cancelSilently();
    dispatch({ type: 'handed-off' });
    if (fromPdf) void openSourcePdf(files.slice(0, 1));
    else if (isImageToPdfTool(toolId)) addInputFiles(files);
    else addInputFiles(files.slice(0, 1));
  });

  const reset = () => {
    cancelSilently();
    dispatch({ type: 'reset' });
  };

  // ---------------------------------------------------------------------
  // Runs

  // Every run of a from-PDF tool is one call of the conversion service, with
  // the opened document and the source file.
  const startFromPdf = (button: FromPdfButton) => {
    if (!document || !sourceFile) return;
    const choices = {
      wordFormat: state.wordFormat,
      wordMode: state.wordMode,
      universalFormat: state.universalFormat,
      button,
      text: extractedTextOf(state),
    };
    void runFrame(fromPdfJob(toolId, document, sourceFile, choices));
  };

  const shownTitle = state.typedTitle ?? m.convert.defaultDocTitle;

  const runImages = () => {
    if (images.length > 0) void runFrame(imagesToPdfJob(images, state.pageFit));
  };

  const runText = () => {
    if (typedText.trim() !== '') void runFrame(typedTextJob(typedText, shownTitle));
  };

  const runToPdf = () => {
    if (sourceFile) void runFrame(fileToPdfJob(sourceFile));
  };

  // ---------------------------------------------------------------------
  // View

  const dropzoneTitle = (fallback: string) => (pair ? m.convert.dropzone.pairTitle(pair.label) : fallback);

  const inputView = fromPdf ? (
    <FromPdfView
      toolId={toolId}
      color={color}
      accept={paired && partner ? `.pdf,${acceptFor(partner)}` : '.pdf'}
      dropzoneTitle={dropzoneTitle(m.convert.dropzone.choosePdf)}
      sourceFile={sourceFile}
      pageCount={document?.numPages ?? 0}
      previewText={state.previewText}
      wordMode={state.wordMode}
      onWordMode={(value) => dispatch({ type: 'word-mode', value })}
      wordFormat={state.wordFormat}
      onWordFormat={(value) => dispatch({ type: 'word-format', value })}
      universalFormat={state.universalFormat}
      onUniversalFormat={(value) => dispatch({ type: 'universal-format', value })}
      onFiles={(files) => void openSourcePdf(files)}
      onReset={reset}
      onStart={() => startFromPdf('primary')}
      onCsv={() => startFromPdf('csv')}
    />
  ) : isImageToPdfTool(toolId) ? (
    <ImageListView
      accept={acceptFor(toolId)}
      images={images}
      pageFit={state.pageFit}
      onPageFit={(value) => dispatch({ type: 'page-fit', value })}
      onFiles={addInputFiles}
      onRemove={(index) => dispatch({ type: 'image-removed', index })}
      onClear={() => dispatch({ type: 'images-cleared' })}
      onStart={runImages}
    />
  ) : toolId === 'text-to-pdf' ? (
    <TypedTextView
      title={shownTitle}
      onTitle={(value) => dispatch({ type: 'typed-title', value })}
      text={typedText}
      onText={(value) => dispatch({ type: 'typed-text', value })}
      onTextRefused={() => dispatch({ type: 'status', status: currentMessages().convert.errors.textTooLarge(MAX_TYPED_TEXT_MB) })}
      onStart={runText}
    />
  ) : (
    <SingleFileView
      color={color}
      accept={paired ? `${acceptFor(toolId)},.pdf` : acceptFor(toolId)}
      dropzoneTitle={dropzoneTitle(
        m.convert.dropzone.chooseFile(record ? (m.tools[record.id as ToolId]?.shortTitle ?? record.shortTitle) : null),
      )}
      sourceFile={sourceFile}
      onFiles={addInputFiles}
      onReset={reset}
      onStart={runToPdf}
    />
  );

  return (
    <div className="tab-content-wrapper">
      {status !== null && !processing && <StatusAlert message={status} />}
      {processing ? (
        <ProcessingCard
          accent={color}
          title={m.convert.processing.title}
          step={progress.step}
          waitText={m.convert.processing.wait}
          percent={progress.percent}
          hint={m.convert.processing.hint}
          onCancel={cancelTask}
        />
      ) : result ? (
        <ToolResult
          blob={result.blob}
          filename={result.filename}
          sourceToolId={toolId}
          onSelectTool={onSelectTool}
          onReplaceResult={(blob, filename) => dispatch({ type: 'result-replaced', blob, filename })}
          onDiscard={() => dispatch({ type: 'result-cleared' })}
          onReset={reset}
        />
      ) : (
        <div className="single-tool-card">{inputView}</div>
      )}
    </div>
  );
}
