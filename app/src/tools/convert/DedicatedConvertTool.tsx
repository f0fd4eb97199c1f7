// The one screen of every conversion tool, both directions: a PDF into
// another format, or another format (pictures, typed text, a document) into a
// PDF. The two tools of a conversion pair share one instance of the screen; a
// file of the other direction moves it to the partner tool, keeping the
// options chosen so far.
import { useCallback, useEffect, useRef, useState } from 'react';
import { acceptFor, counterpart, pairOf } from '../../catalog/fileTypes';
import { toolRecordOf, type ToolId } from '../../catalog/toolCatalog';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { StatusAlert } from '../../frame/StatusAlert';
import { ToolResult } from '../../frame/ToolResult';
import { useHandoff } from '../../frame/useHandoff';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import type { ConvertMessages } from '../../i18n/messages/convert';
import { isSupportedImage, type ImageLayout } from '../../services/documentBuilders';
import { runInDocumentWorker } from '../../services/documentWorker';
import { extractText } from '../../services/extractText';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';
import { convertToPdf, picturesToPdf } from '../../services/toPdf';
import type { ConvertProps } from '../../shell/screenProps';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import {
  failureText,
  fromPdfRunOf,
  imagesResultName,
  isImageToPdfTool,
  isPdfFileName,
  outputFormatOfTool,
  pdfStem,
  stepPercent,
  textResultName,
  toPdfResultName,
  type UniversalFormat,
  type WordFormat,
  type WordMode,
} from './convertRuns';
import { FromPdfView } from './FromPdfView';
import { ImageListView, SingleFileView, TypedTextView } from './ToPdfViews';

const FALLBACK_COLOR = '#2563eb';
const PDF_TYPE = 'application/pdf';
const CSV_TYPE = 'text/csv;charset=utf-8;';

interface ConvertResult {
  filename: string;
  blob: Blob;
  size: number;
}

interface Progress {
  step: string;
  percent: number;
}

type Report = (step: string, percent: number) => void;

/** What one run says when it is cancelled, fails and ends. */
interface RunTexts {
  cancelled: (m: ConvertMessages) => string;
  failed: (m: ConvertMessages, error: string) => string;
  done: (m: ConvertMessages) => string;
}

const WORD_TEXTS: RunTexts = {
  cancelled: (m) => m.errors.wordCancelled,
  failed: (m, e) => m.errors.convertFailed(e),
  done: (m) => m.progress.done,
};

export function DedicatedConvertTool({ toolId, onSelectTool }: ConvertProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();

  const record = toolRecordOf(toolId);
  const color = record?.color || FALLBACK_COLOR;
  const fromPdf = record?.category === 'convert-from';
  const pair = pairOf(toolId);
  const partner = counterpart(toolId);
  const paired = pair !== undefined && partner !== undefined;

  const [sourceFile, setSourceFile] = useState<File | null>(null);
  const [document, setDocument] = useState<OpenedPdfDocument | null>(null);
  const [processing, setProcessing] = useState(false);
  const [progress, setProgress] = useState<Progress>({ step: '', percent: 0 });
  const [status, setStatus] = useState<string | null>(null);
  const [result, setResult] = useState<ConvertResult | null>(null);
  const [wordFormat, setWordFormat] = useState<WordFormat>('docx');
  const [wordMode, setWordMode] = useState<WordMode>('visual');
  const [previewText, setPreviewText] = useState('');
  const [images, setImages] = useState<File[]>([]);
  const [pageFit, setPageFit] = useState<ImageLayout>('a4');
  const [typedText, setTypedText] = useState('');
  const [typedTitle, setTypedTitle] = useState<string | null>(null);
  const [universalFormat, setUniversalFormat] = useState<UniversalFormat>('docx');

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
  const documentRef = useRef<OpenedPdfDocument | null>(null);
  const replaceDocument = useCallback((next: OpenedPdfDocument | null) => {
    const previous = documentRef.current;
    documentRef.current = next;
    if (previous && previous !== next) void destroyDocument(previous).catch(() => {});
    setDocument(next);
  }, []);
  useEffect(
    () => () => {
      const open = documentRef.current;
      documentRef.current = null;
      if (open) void destroyDocument(open).catch(() => {});
    },
    [],
  );

  const reporterFor =
    (signal: AbortSignal): Report =>
    (step, percent) => {
      if (!signal.aborted) setProgress({ step, percent });
    };

  /** Runs one conversion within the common frame: task, progress, result or status. */
  const runFrame = async (
    texts: RunTexts,
    body: (signal: AbortSignal, report: Report) => Promise<{ blob: Blob; filename: string }>,
  ) => {
    const signal = begin();
    const report = reporterFor(signal);
    setProcessing(true);
    setStatus(null);
    setProgress({ step: '', percent: 0 });
    try {
      const made = await body(signal, report);
      throwIfAborted(signal);
      report(texts.done(currentMessages().convert), 100);
      setResult({ filename: made.filename, blob: made.blob, size: made.blob.size });
    } catch (error) {
      if (isReported(signal)) {
        const c = currentMessages().convert;
        setStatus(isAbortError(error) || signal.aborted ? texts.cancelled(c) : texts.failed(c, failureText(error)));
      }
    } finally {
      finishTask(signal);
      if (isReported(signal)) setProcessing(false);
    }
  };

  // ---------------------------------------------------------------------
  // Intake

  const switchToPartner = (file: File) => {
    if (!partner) return;
    cancelSilently();
    replaceDocument(null);
    setResult(null);
    setPreviewText('');
    setProcessing(false);
    if (isImageToPdfTool(partner)) {
      setSourceFile(null);
      if (isSupportedImage(file)) {
        setImages([file]);
        setStatus(null);
      } else {
        setImages([]);
        setStatus(currentMessages().convert.errors.imagesOnlyForPdf);
      }
    } else {
      setImages([]);
      setSourceFile(file);
      setStatus(null);
    }
    onSelectTool(partner);
  };

  const openSourcePdf = async (files: readonly File[], tool: string = toolId) => {
    const file = files[0];
    if (!file) return;
    if (!isPdfFileName(file.name)) {
      if (paired && tool === toolId) switchToPartner(file);
      else setStatus(currentMessages().convert.errors.choosePdf);
      return;
    }
    const signal = begin();
    const report = reporterFor(signal);
    setProcessing(true);
    report(currentMessages().convert.progress.reading, 40);
    setStatus(null);
    setResult(null);
    setPreviewText('');
    setSourceFile(file);
    replaceDocument(null);
    let opened: OpenedPdfDocument | null = null;
    try {
      opened = await openDocument(file, signal);
      throwIfAborted(signal);
      replaceDocument(opened);
      if (tool === 'pdf-to-text') {
        const text = await extractText(
          opened,
          (d, t) => report(currentMessages().convert.progress.readingPage(d, t), stepPercent(40, 50, d, t)),
          signal,
        );
        throwIfAborted(signal);
        setPreviewText(text);
      }
    } catch (error) {
      if (isReported(signal)) {
        const c = currentMessages().convert;
        setStatus(isAbortError(error) || signal.aborted ? c.errors.openCancelled : c.errors.openFailed);
        setSourceFile(null);
        replaceDocument(null);
      } else if (opened && documentRef.current !== opened) {
        void destroyDocument(opened).catch(() => {});
      }
    } finally {
      finishTask(signal);
      if (isReported(signal)) setProcessing(false);
    }
  };

  const addInputFiles = (files: readonly File[]) => {
    if (files.length === 0) return;
    setResult(null);
    if (paired && partner && isPdfFileName(files[0].name)) {
      setImages([]);
      onSelectTool(partner);
      void openSourcePdf([files[0]], partner);
      return;
    }
    if (isImageToPdfTool(toolId)) {
      const kept = files.filter((file) => isSupportedImage(file));
      const c = currentMessages().convert;
      if (kept.length === 0) {
        setStatus(c.errors.chooseImages);
        return;
      }
      setImages((list) => [...list, ...kept]);
      const left = files.length - kept.length;
      setStatus(left > 0 ? c.errors.imagesSkipped(left) : null);
      return;
    }
    setSourceFile(files[0]);
    setStatus(null);
  };

  useHandoff(toolId, (files) => {
    cancelSilently();
    replaceDocument(null);
    setResult(null);
    setPreviewText('');
    setImages([]);
    setStatus(null);
    setProcessing(false);
    if (fromPdf) void openSourcePdf(files.slice(0, 1));
    else if (isImageToPdfTool(toolId)) addInputFiles(files);
    else addInputFiles(files.slice(0, 1));
  });

  const reset = () => {
    cancelSilently();
    setSourceFile(null);
    replaceDocument(null);
    setResult(null);
    setStatus(null);
    setPreviewText('');
    setImages([]);
    setTypedText('');
    setProcessing(false);
  };

  // ---------------------------------------------------------------------
  // Runs from a PDF

  const withDocument = (run: (doc: OpenedPdfDocument, stem: string) => void) => {
    if (!document || !sourceFile) return;
    run(document, pdfStem(sourceFile.name));
  };

  const runWord = () =>
    withDocument((doc, stem) => {
      const pages = doc.numPages;
      void runFrame(WORD_TEXTS, async (signal, report) => {
        const c = () => currentMessages().convert.progress;
        if (wordFormat === 'doc') {
          report(c().wordDoc, 20);
          const text = await extractText(doc, (d, t) => report(c().wordDocPage(d, t), stepPercent(20, 65, d, t)), signal);
          throwIfAborted(signal);
          const { formatTextAsWordDoc } = await import('../../services/wordWriters');
          return { blob: formatTextAsWordDoc(text, stem), filename: `${stem}.doc` };
        }
        if (wordMode === 'structured') {
          report(c().wordStructured(pages), 10);
          const { convertPdfToWordStructuredDocx } = await import('../../services/structuredWordExport');
          const blob = await convertPdfToWordStructuredDocx(
            doc,
            (d, t) => report(c().wordStructuredPage(d, t), stepPercent(10, 85, d, t)),
            signal,
          );
          return { blob, filename: `${stem}.docx` };
        }
        report(c().wordVisual(pages), 10);
        const { convertPdfToWordVisualDocx } = await import('../../services/wordWriters');
        const blob = await convertPdfToWordVisualDocx(
          doc,
          (d, t) => report(c().wordVisualPage(d, t), stepPercent(10, 85, d, t)),
          signal,
        );
        return { blob, filename: `${stem}.docx` };
      });
    });

  const runImage = () =>
    withDocument((doc, stem) => {
      void runFrame(
        {
          cancelled: (c) => c.errors.imageCancelled,
          failed: (c, e) => c.errors.imageFailed(e),
          done: (c) => c.progress.readyToDownload,
        },
        async (signal, report) => {
          const c = () => currentMessages().convert.progress;
          const { renderPageImage } = await import('../../services/renderPageImage');
          const count = doc.numPages;
          if (count === 1) {
            report(c().imageSingle, 60);
            return { blob: await renderPageImage(doc, 1, 'png', 2, signal), filename: `${stem}.png` };
          }
          report(c().imagePreparing(count), 15);
          const { ZipArchiveWriter } = await import('../../services/zipArchiveWriter');
          const zip = new ZipArchiveWriter();
          for (let i = 1; i <= count; i++) {
            throwIfAborted(signal);
            report(c().imagePage(i, count), stepPercent(15, 70, i, count));
            const picture = await renderPageImage(doc, i, 'png', 2, signal);
            zip.file(`${stem}_trang_${i}.png`, new Uint8Array(await picture.arrayBuffer()));
          }
          throwIfAborted(signal);
          report(c().zipping, 95);
          return { blob: await zip.generate({ compression: 'STORE', type: 'application/zip' }), filename: `${stem}_anh.zip` };
        },
      );
    });

  const runSlides = () =>
    withDocument((doc, stem) => {
      void runFrame(
        {
          cancelled: (c) => c.errors.pptxCancelled,
          failed: (c, e) => c.errors.pptxFailed(e),
          done: (c) => c.progress.pptxDone,
        },
        async (signal, report) => {
          const c = () => currentMessages().convert.progress;
          report(c().pptxStart, 15);
          const { convertPdfToPptx } = await import('../../services/pptxExport');
          const blob = await convertPdfToPptx(doc, (d, t) => report(c().pptxSlide(d, t), stepPercent(15, 75, d, t)), signal);
          return { blob, filename: `${stem}.pptx` };
        },
      );
    });

  const runPdfA = () => {
    if (!sourceFile) return;
    const file = sourceFile;
    const stem = pdfStem(file.name);
    void runFrame(
      {
        cancelled: (c) => c.errors.pdfACancelled,
        failed: (c, e) => c.errors.pdfAFailed(e),
        done: (c) => c.progress.pdfADone,
      },
      async (signal, report) => {
        const c = currentMessages().convert.progress;
        report(c.pdfAMetadata, 30);
        report(c.pdfAEmbed, 70);
        const { pdfAOfFile } = await import('../../services/convertFromPdf');
        return { blob: await pdfAOfFile(file, signal), filename: `${stem}_pdfa.pdf` };
      },
    );
  };

  const runTables = (format: 'xlsx' | 'csv') =>
    withDocument((doc, stem) => {
      void runFrame(
        {
          cancelled: (c) => c.errors.csvCancelled,
          failed: (c, e) => c.errors.csvFailed(e),
          done: (c) => c.progress.csvDone,
        },
        async (signal, report) => {
          report(currentMessages().convert.progress.csvDetect, 30);
          const { extractTablesCsv } = await import('../../services/extractTablesCsv');
          const csv = await extractTablesCsv(doc, undefined, signal);
          throwIfAborted(signal);
          if (format === 'xlsx') {
            const { csvToXlsxBlob } = await import('../../services/spreadsheetAdapters');
            return { blob: await csvToXlsxBlob(csv), filename: `${stem}.xlsx` };
          }
          return { blob: new Blob([csv], { type: CSV_TYPE }), filename: `${stem}.csv` };
        },
      );
    });

  const runGeneric = () =>
    withDocument((doc, stem) => {
      const format = toolId === 'pdf-to-any' ? universalFormat : outputFormatOfTool(toolId);
      void runFrame(
        {
          cancelled: (c) => c.errors.genericCancelled,
          failed: (c, e) => c.errors.convertFailed(e),
          done: (c) => c.progress.genericDone,
        },
        async (signal, report) => {
          const { convertFromPdf } = await import('../../services/convertFromPdf');
          return convertFromPdf(doc, format, stem, signal, report);
        },
      );
    });

  const startFromPdf = () => {
    switch (fromPdfRunOf(toolId)) {
      case 'word':
        return runWord();
      case 'slides':
        return runSlides();
      case 'image':
        return runImage();
      case 'tables':
        return runTables('xlsx');
      case 'pdf-a':
        return runPdfA();
      case 'generic':
        return runGeneric();
    }
  };

  // ---------------------------------------------------------------------
  // Runs to a PDF

  const shownTitle = typedTitle ?? m.convert.defaultDocTitle;

  const runImages = () => {
    if (images.length === 0) return;
    const list = [...images];
    const fit = pageFit;
    void runFrame(
      {
        cancelled: (c) => c.errors.imagesToPdfCancelled,
        failed: (c, e) => c.errors.imagesToPdfFailed(e),
        done: (c) => c.progress.imagesDone,
      },
      async (signal, report) => {
        report(currentMessages().convert.progress.imagesStart, 20);
        const bytes = await picturesToPdf(list, fit, signal);
        return { blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: PDF_TYPE }), filename: imagesResultName(Date.now()) };
      },
    );
  };

  const runText = () => {
    if (typedText.trim() === '') return;
    const text = typedText;
    const title = shownTitle;
    void runFrame(
      {
        cancelled: (c) => c.errors.textToPdfCancelled,
        failed: (c, e) => c.errors.textToPdfFailed(e),
        done: (c) => c.progress.textDone,
      },
      async (signal, report) => {
        report(currentMessages().convert.progress.textRender, 40);
        const bytes = await runInDocumentWorker('textPdf', { text, title }, { signal });
        return { blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: PDF_TYPE }), filename: textResultName(title) };
      },
    );
  };

  const runToPdf = () => {
    if (!sourceFile) return;
    const file = sourceFile;
    void runFrame(
      {
        cancelled: (c) => c.errors.toPdfCancelled,
        failed: (c, e) => c.errors.toPdfFailed(e),
        done: (c) => c.progress.toPdfDone,
      },
      async (signal, report) => ({ blob: await convertToPdf(file, signal, report), filename: toPdfResultName(file.name) }),
    );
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
      previewText={previewText}
      wordMode={wordMode}
      onWordMode={setWordMode}
      wordFormat={wordFormat}
      onWordFormat={setWordFormat}
      universalFormat={universalFormat}
      onUniversalFormat={setUniversalFormat}
      onFiles={(files) => void openSourcePdf(files)}
      onReset={reset}
      onStart={startFromPdf}
      onCsv={() => runTables('csv')}
    />
  ) : isImageToPdfTool(toolId) ? (
    <ImageListView
      accept={acceptFor(toolId)}
      images={images}
      pageFit={pageFit}
      onPageFit={setPageFit}
      onFiles={addInputFiles}
      onRemove={(index) => setImages((list) => list.filter((_, i) => i !== index))}
      onClear={() => setImages([])}
      onStart={runImages}
    />
  ) : toolId === 'text-to-pdf' ? (
    <TypedTextView
      title={shownTitle}
      onTitle={setTypedTitle}
      text={typedText}
      onText={setTypedText}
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
          onReplaceResult={(blob, filename) => setResult({ filename, blob, size: blob.size })}
          onDiscard={() => setResult(null)}
          onReset={reset}
        />
      ) : (
        <div className="single-tool-card">{inputView}</div>
      )}
    </div>
  );
}
