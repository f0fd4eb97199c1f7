import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { FileCheckCorner, RotateCcw } from 'lucide-react';
import { acceptFor, formatBytes, imageMimeOf } from '../../catalog/fileTypes';
import { FileDropzone } from '../../frame/FileDropzone';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { StatusAlert } from '../../frame/StatusAlert';
import { SuccessCard } from '../../frame/SuccessCard';
import { useHandoff } from '../../frame/useHandoff';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { runInDocumentWorker } from '../../services/documentWorker';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';
import { ensurePdfs } from '../../services/toPdf';
import type { SplitProps } from '../../shell/screenProps';
import { ToolIcon } from '../../frame/ToolIcon';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { ImageTileSplit } from './ImageTileSplit';
import { SplitWorkspace } from './SplitWorkspace';
import {
  combinedName,
  extractArchiveName,
  extractPdfName,
  initialGridState,
  outputPages,
  selectedInOrder,
  sourcePage,
  splitArchiveName,
  splitGridReducer,
  splitGroups,
  tabOf,
  type ExtractMode,
} from './splitState';
import { errorText } from '../../utils/errorText';
import { listInSlices } from '../../utils/listInSlices';

/** The catalogue colour of split. */
export const SPLIT_ACCENT = '#2563eb';

interface SplitResult {
  name: string;
  blob: Blob;
  fileCount: number;
}

interface Source {
  file: File;
  document: OpenedPdfDocument;
}

export function SplitPdfTool({ toolMode }: SplitProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [grid, dispatch] = useReducer(splitGridReducer, tabOf(toolMode), initialGridState);
  const [source, setSource] = useState<Source | null>(null);
  const [extractMode, setExtractMode] = useState<ExtractMode>('single');
  const [processing, setProcessing] = useState(false);
  const [progress, setProgress] = useState({ percent: 0, text: '' });
  const [message, setMessage] = useState<string | null>(null);
  const [result, setResult] = useState<SplitResult | null>(null);
  const [image, setImage] = useState<File | null>(null);
  const sourceRef = useRef(source);
  sourceRef.current = source;
  const gridRef = useRef(grid);
  gridRef.current = grid;

  // The opened document is released when it is replaced and when the screen goes.
  useEffect(() => {
    const document = source?.document;
    return () => {
      if (document) void destroyDocument(document).catch(() => undefined);
    };
  }, [source]);

  const loadFiles = useCallback(
    async (files: File[]) => {
      if (files.length === 0) return;
      const signal = startTask();
      const texts = currentMessages().split;
      setProcessing(true);
      setProgress({ percent: 15, text: texts.progress.reading });
      setMessage(null);
      let opened: OpenedPdfDocument | null = null;
      try {
        const pdfs = await ensurePdfs(
          files,
          (k, n) => setProgress((previous) => ({ ...previous, percent: 15 + Math.round((k / n) * 35) })),
          signal,
        );
        const current = sourceRef.current;
        let file: File;
        if (current) {
          setProgress((previous) => ({ ...previous, percent: 55 }));
          const bytes = await runInDocumentWorker('merge', { files: [current.file, ...pdfs] }, { signal });
          file = new File([bytes as Uint8Array<ArrayBuffer>], current.file.name, { type: 'application/pdf' });
        } else if (pdfs.length > 1) {
          setProgress((previous) => ({ ...previous, percent: 55 }));
          const bytes = await runInDocumentWorker('merge', { files: pdfs }, { signal });
          file = new File([bytes as Uint8Array<ArrayBuffer>], combinedName(files[0].name), { type: 'application/pdf' });
        } else {
          file = pdfs[0];
        }
        setProgress((previous) => ({ ...previous, percent: 80 }));
        opened = await openDocument(file, signal);
        throwIfAborted(signal);
        const pages = await listInSlices(opened.numPages, sourcePage, signal);
        const document = opened;
        opened = null;
        setSource({ file, document });
        dispatch({ type: 'load', pageCount: document.numPages, pages });
        setProgress({ percent: 100, text: '' });
      } catch (error) {
        if (opened) void destroyDocument(opened).catch(() => undefined);
        if (isAbortError(error)) setMessage(currentMessages().split.errors.loadCancelled);
        else {
          console.error(error);
          setMessage(currentMessages().split.errors.loadFailed + errorText(error));
        }
      } finally {
        finishTask(signal);
        setProcessing(false);
      }
    },
    [startTask, finishTask],
  );

  const intake = useCallback(
    (files: File[]) => {
      if (toolMode === 'split' && files.length === 1 && imageMimeOf(files[0].name) !== undefined) {
        setMessage(null);
        setImage(files[0]);
        return;
      }
      void loadFiles(files);
    },
    [toolMode, loadFiles],
  );

  useHandoff(toolMode, intake);

  const reset = () => {
    cancelTask();
    setSource(null);
    dispatch({ type: 'reset' });
    setResult(null);
    setMessage(null);
    setProcessing(false);
  };

  const complete = async () => {
    const current = sourceRef.current;
    const state = gridRef.current;
    if (!current || state.pages.length === 0 || processing) return;
    const chosen = selectedInOrder(state.pages, state.selected);
    if (state.tab === 'extract' && chosen.length === 0) return;
    const signal = startTask();
    const texts = currentMessages().split;
    setProcessing(true);
    setMessage(null);
    dispatch({ type: 'preview', id: null });
    const report = (percent: number, text: string) => setProgress({ percent, text });
    try {
      let made: SplitResult;
      if (state.tab === 'split') {
        const groups = splitGroups(state.pages, state.cuts);
        report(15, texts.progress.preparing(groups.length));
        const zip = await runInDocumentWorker('split', { file: current.file, groups }, { signal, onProgress: report });
        made = { name: splitArchiveName(current.file.name, groups.length), blob: zip, fileCount: groups.length };
        report(100, currentMessages().split.progress.done(groups.length));
      } else if (extractMode === 'single') {
        report(20, texts.progress.preparing(chosen.length));
        // The pages as the grid shows them: its order, turns and copies.
        const items = outputPages(chosen).map((page, i) => ({
          id: String(i),
          originalIndex: page.pageNumber - 1,
          rotation: page.rotation,
          sourceIndex: 0,
        }));
        const bytes = await runInDocumentWorker('assemble', { sources: [current.file], items }, { signal });
        made = {
          name: extractPdfName(current.file.name, chosen.length),
          blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }),
          fileCount: 1,
        };
        report(100, currentMessages().split.progress.done(1));
      } else {
        const groups = outputPages(chosen).map((page) => [page]);
        report(20, texts.progress.preparing(chosen.length));
        const zip = await runInDocumentWorker('split', { file: current.file, groups }, { signal, onProgress: report });
        made = { name: extractArchiveName(current.file.name, chosen.length), blob: zip, fileCount: chosen.length };
        report(100, currentMessages().split.progress.done(chosen.length));
      }
      throwIfAborted(signal);
      setResult(made);
    } catch (error) {
      if (isAbortError(error)) setMessage(currentMessages().split.errors.cancelled);
      else {
        console.error(error);
        setMessage(currentMessages().split.errors.failed + errorText(error));
      }
    } finally {
      finishTask(signal);
      setProcessing(false);
    }
  };

  const resultName = useResultName(result?.name ?? '', result);

  if (image) {
    return (
      <div className="split-tool">
        <ImageTileSplit
          image={image}
          onChooseOther={() => {
            setImage(null);
            setMessage(null);
          }}
        />
      </div>
    );
  }

  let body;
  if (processing) {
    body = (
      <ProcessingCard
        accent={SPLIT_ACCENT}
        title={m.split.progress.title}
        step={progress.text}
        waitText={m.split.progress.wait}
        percent={progress.percent}
        hint={m.split.progress.hint}
        onCancel={cancelTask}
      />
    );
  } else if (result) {
    body = (
      <SuccessCard
        accent={SPLIT_ACCENT}
        icon={<FileCheckCorner size={42} color={SPLIT_ACCENT} aria-hidden="true" />}
        title={m.split.success.title}
        subtext={result.fileCount > 1 ? m.split.success.many(result.fileCount) : m.split.success.one}
        name={resultName}
        sizeText={formatBytes(result.blob.size)}
        downloadLabel={m.split.success.download(resultName.downloadName)}
        onDownload={() => void saveBlob(result.blob, resultName.downloadName)}
        fileIcon={<ToolIcon id="split" />}
        actions={
          <button type="button" className="btn-secondary" onClick={reset}>
            <RotateCcw size={16} aria-hidden="true" />
            {m.split.success.again}
          </button>
        }
      />
    );
  } else if (!source) {
    body = (
      <FileDropzone
        onFilesSelected={intake}
        accept={acceptFor('merge')}
        multiple
        title={grid.tab === 'split' ? m.split.dropzone.split : m.split.dropzone.extract}
      />
    );
  } else {
    body = (
      <SplitWorkspace
        grid={grid}
        dispatch={dispatch}
        document={source.document}
        extractMode={extractMode}
        onExtractMode={setExtractMode}
        processing={processing}
        onAddFiles={(files) => void loadFiles(files)}
        onComplete={() => void complete()}
      />
    );
  }

  return (
    <div className="split-tool">
      {message !== null && !processing && <StatusAlert message={message} />}
      {body}
    </div>
  );
}
