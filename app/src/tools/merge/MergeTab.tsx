import { useCallback, useEffect, useReducer, useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { FileText, Plus, RotateCcw } from 'lucide-react';
import { acceptFor, formatBytes } from '../../catalog/fileTypes';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { errorText } from '../../utils/errorText';
import { listInSlices } from '../../utils/listInSlices';
import { FileDropzone } from '../../frame/FileDropzone';
import { PageGrid } from '../../frame/PageGrid';
import { deletePageItem, movePageItem, reorderItems, rotatePageItem, sourcePageItem, type PageItem } from '../../frame/pageItems';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { StatusAlert } from '../../frame/StatusAlert';
import { SuccessCard } from '../../frame/SuccessCard';
import { useHandoff } from '../../frame/useHandoff';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBytes } from '../../platform/platform';
import { forgetKeptDocuments, runInDocumentWorker } from '../../services/documentWorker';
import { copyBytes, destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';
import { convertAndMerge, ensurePdfs } from '../../services/toPdf';
import type { MergeProps } from '../../shell/screenProps';
import { MergeFileList } from './MergeFileList';
import {
  bandPercent,
  initialMergeState,
  mergedFileName,
  mergeReducer,
  mergeStepFile,
  mergeTotals,
  newEntryId,
  type MergeEntry,
  type MergeState,
} from './mergeState';

/** The catalogue colour of merge. */
export const MERGE_ACCENT = '#ef4444';

let lastParseKey = 0;

/** Makes each file a PDF and counts its pages; the files that fail are named.
 *  Each PDF is parsed once, in the document worker, which keeps the parse
 *  for the merge under the key recorded in `keys`. */
async function readEntries(files: readonly File[], keys: Map<File, string>): Promise<{ entries: MergeEntry[]; skipped: string[] }> {
  const entries: MergeEntry[] = [];
  const skipped: string[] = [];
  for (const file of files) {
    try {
      const [pdf] = await ensurePdfs([file]);
      // Read as the merge reads it, so that a file the merge could not read
      // (damaged, or locked by a password) is refused here, by name.
      const key = `merge-${(lastParseKey += 1)}`;
      const pageCount = await runInDocumentWorker('countPages', { file: pdf, key }, { keeps: key });
      const earlier = keys.get(pdf);
      keys.set(pdf, key);
      if (earlier !== undefined) forgetKeptDocuments([earlier]);
      entries.push({ id: newEntryId(), file: pdf, name: file.name, size: file.size, pageCount });
    } catch (error) {
      console.error('Could not read file:', file.name, error);
      skipped.push(file.name);
    }
  }
  return { entries, skipped };
}

function releaseAll(documents: readonly OpenedPdfDocument[]): void {
  for (const doc of documents) void destroyDocument(doc);
}

export function MergeTab(_props: MergeProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [state, dispatch] = useReducer(mergeReducer, initialMergeState);
  const stateRef = useRef(state);
  stateRef.current = state;
  const accept = acceptFor('merge');

  // Page lists the state let go of are released once, after the render
  // that dropped them; the current one when the screen goes.
  const releasedRef = useRef(new WeakSet<OpenedPdfDocument[]>());
  const release = useCallback((documents: OpenedPdfDocument[]) => {
    if (releasedRef.current.has(documents)) return;
    releasedRef.current.add(documents);
    releaseAll(documents);
  }, []);
  useEffect(() => {
    if (state.dropped.length === 0) return;
    for (const documents of state.dropped) release(documents);
    dispatch({ type: 'released', sets: state.dropped });
  }, [state.dropped, release]);
  useEffect(
    () => () => {
      const { pageView, dropped } = stateRef.current;
      for (const documents of dropped) release(documents);
      if (pageView) release(pageView.documents);
    },
    [release],
  );

  // The key of each listed PDF's kept parse; let go of when the file leaves
  // the list and when the screen goes.
  const parseKeys = useRef(new Map<File, string>());
  const listedBefore = useRef<readonly MergeEntry[]>([]);
  useEffect(() => {
    const listed = new Set(state.entries.map((entry) => entry.file));
    const gone: string[] = [];
    for (const entry of listedBefore.current) {
      const key = parseKeys.current.get(entry.file);
      if (listed.has(entry.file) || key === undefined) continue;
      parseKeys.current.delete(entry.file);
      gone.push(key);
    }
    listedBefore.current = state.entries;
    forgetKeptDocuments(gone);
  }, [state.entries]);
  useEffect(() => () => forgetKeptDocuments([...parseKeys.current.values()]), []);

  const addFiles = useCallback(async (files: File[]) => {
    dispatch({ type: 'adding' });
    if (files.length === 0) return;
    const { entries, skipped } = await readEntries(files, parseKeys.current);
    const message = skipped.length > 0 ? currentMessages().merge.errors.skipped(skipped.length, skipped.join(', ')) : null;
    dispatch({ type: 'added', entries, message });
  }, []);

  useHandoff(
    'merge',
    (files) => {
      cancelTask();
      void addFiles(files);
    },
    { whileMounted: true },
  );

  const clearAll = () => {
    cancelTask();
    dispatch({ type: 'clear' });
  };

  const openPages = async () => {
    const entries = stateRef.current.entries;
    if (entries.length === 0) return;
    const signal = startTask();
    const texts = currentMessages().merge;
    dispatch({ type: 'task', step: texts.progress.openingPages, percent: 10 });
    const documents: OpenedPdfDocument[] = [];
    const sources: Uint8Array[] = [];
    // The page mode merges from the sources it reads here: the parses kept
    // for the file mode's merge are let go of before the pages open, so that
    // the two are never held together (a file mode merge parses anew).
    forgetKeptDocuments([...parseKeys.current.values()]);
    parseKeys.current.clear();
    try {
      for (let k = 0; k < entries.length; k++) {
        throwIfAborted(signal);
        const bytes = new Uint8Array(await entries[k].file.arrayBuffer());
        documents.push(await openDocument(copyBytes(bytes), signal));
        sources.push(bytes);
        dispatch({ type: 'progress', step: texts.progress.openingFile(k + 1, entries.length), percent: bandPercent(k + 1, entries.length) });
      }
      throwIfAborted(signal);
      let items: PageItem[] = [];
      for (let source = 0; source < documents.length; source++) {
        items = items.concat(await listInSlices(documents[source].numPages, (page) => sourcePageItem(source, page), signal));
      }
      dispatch({ type: 'pages-opened', view: { items, documents, sources }, entries });
    } catch (error) {
      releaseAll(documents);
      if (!isAbortError(error)) dispatch({ type: 'failed', message: texts.errors.openPages + errorText(error) });
    } finally {
      finishTask(signal);
      dispatch({ type: 'task-end' });
    }
  };

  const merge = async () => {
    const { entries, mode, pageView } = stateRef.current;
    if (entries.length === 0 || stateRef.current.processing) return;
    const signal = startTask();
    const texts = currentMessages().merge;
    const n = entries.length;
    dispatch({ type: 'task', step: texts.progress.reading(n), percent: 10 });
    try {
      let bytes: Uint8Array;
      if (mode === 'pages' && pageView) {
        bytes = await runInDocumentWorker('assemble', { sources: pageView.sources, items: pageView.items }, { signal });
      } else {
        bytes = await convertAndMerge(
          entries.map((entry) => entry.file),
          (step, total) => {
            const { file, count } = mergeStepFile(step, total);
            dispatch({ type: 'progress', step: currentMessages().merge.progress.merging(file, count), percent: bandPercent(step, total) });
          },
          signal,
          entries.map((entry) => parseKeys.current.get(entry.file)),
        );
      }
      throwIfAborted(signal);
      dispatch({ type: 'progress', step: texts.progress.done, percent: 100 });
      dispatch({ type: 'merged', result: { name: mergedFileName(), bytes } });
    } catch (error) {
      if (isAbortError(error)) dispatch({ type: 'failed', message: currentMessages().merge.errors.cancelled });
      else {
        console.error(error);
        dispatch({ type: 'failed', message: currentMessages().merge.errors.failed + errorText(error) });
      }
    } finally {
      finishTask(signal);
      dispatch({ type: 'task-end' });
    }
  };

  const result = state.result;
  const resultName = useResultName(result?.name ?? '', result);

  let body;
  if (state.processing) {
    body = (
      <ProcessingCard
        accent={MERGE_ACCENT}
        title={m.merge.progress.title}
        step={state.step}
        waitText={m.merge.progress.wait}
        percent={state.percent}
        hint={m.merge.progress.hint}
        onCancel={cancelTask}
      />
    );
  } else if (result) {
    body = (
      <SuccessCard
        accent={MERGE_ACCENT}
        title={m.merge.success.title}
        subtext={m.merge.success.subtext}
        name={resultName}
        sizeText={formatBytes(result.bytes.length)}
        downloadLabel={m.merge.success.download(resultName.downloadName)}
        onDownload={() => void saveBytes(result.bytes, resultName.downloadName)}
        fileIcon={<FileText size={22} aria-hidden="true" />}
        actions={
          <button type="button" className="btn-secondary" onClick={clearAll}>
            <RotateCcw size={16} aria-hidden="true" />
            {m.merge.success.again}
          </button>
        }
      />
    );
  } else if (state.entries.length === 0) {
    body = <FileDropzone onFilesSelected={(files) => void addFiles(files)} accept={accept} multiple title={m.merge.dropzoneTitle} />;
  } else {
    body = (
      <MergeManagerCard
        state={state}
        accept={accept}
        onAdd={(files) => void addFiles(files)}
        onMove={(from, to) => dispatch({ type: 'move', from, to })}
        onRemove={(index) => dispatch({ type: 'remove', index })}
        onClear={clearAll}
        onFilesMode={() => dispatch({ type: 'files-mode' })}
        onPagesMode={() => void openPages()}
        onPageItems={(items) => dispatch({ type: 'page-items', items })}
        onMerge={() => void merge()}
      />
    );
  }

  return (
    <div className="merge-tab">
      {state.message !== null && !state.processing && <StatusAlert message={state.message} />}
      {body}
    </div>
  );
}

interface MergeManagerCardProps {
  state: MergeState;
  accept: string;
  onAdd: (files: File[]) => void;
  onMove: (from: number, to: number) => void;
  onRemove: (index: number) => void;
  onClear: () => void;
  onFilesMode: () => void;
  onPagesMode: () => void;
  onPageItems: (items: PageItem[]) => void;
  onMerge: () => void;
}

/** The list card: header with totals and switches, the rows or the page grid, the footer. */
function MergeManagerCard({
  state,
  accept,
  onAdd,
  onMove,
  onRemove,
  onClear,
  onFilesMode,
  onPagesMode,
  onPageItems,
  onMerge,
}: MergeManagerCardProps) {
  const { m } = useI18n();
  const [dragOver, setDragOver] = useState(false);
  const dragDepth = useRef(0);
  const headerPicker = useRef<HTMLInputElement>(null);
  const footerPicker = useRef<HTMLInputElement>(null);
  const totals = mergeTotals(state.entries);
  const view = state.pageView;

  const onDragEnter = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    dragDepth.current += 1;
    if (event.dataTransfer?.items && event.dataTransfer.items.length > 0) setDragOver(true);
  };
  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    dragDepth.current -= 1;
    if (dragDepth.current <= 0) {
      dragDepth.current = 0;
      setDragOver(false);
    }
  };
  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    dragDepth.current = 0;
    setDragOver(false);
    const files = Array.from(event.dataTransfer?.files ?? []);
    if (files.length > 0) onAdd(files);
  };
  const picked = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const files = Array.from(input.files ?? []);
    // Cleared so that the same file can be added again.
    input.value = '';
    if (files.length > 0) onAdd(files);
  };

  const pagesItems = view?.items ?? [];
  return (
    <div
      className={dragOver ? 'merge-manager-card drag-over-active' : 'merge-manager-card'}
      onDragEnter={onDragEnter}
      onDragLeave={onDragLeave}
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      {dragOver && (
        <div className="merge-drag-overlay">
          <Plus size={32} aria-hidden="true" />
          <span>{m.merge.list.addMore}</span>
        </div>
      )}
      <div className="manager-header">
        <div className="header-summary">
          <h3>{m.merge.list.heading(totals.files)}</h3>
          <span className="summary-pill">{m.merge.list.totalPages(totals.pages)}</span>
          <span className="summary-pill">{m.merge.list.totalSize(formatBytes(totals.bytes))}</span>
        </div>
        <div className="header-actions">
          <button type="button" className="btn-secondary btn-sm merge-add-btn" onClick={() => headerPicker.current?.click()}>
            <Plus size={15} aria-hidden="true" />
            {m.merge.list.addMore}
          </button>
          <input ref={headerPicker} type="file" hidden accept={accept} multiple onChange={picked} />
          <div className="merge-mode-switch" role="group">
            <button
              type="button"
              className={state.mode === 'files' ? 'merge-mode-btn active' : 'merge-mode-btn'}
              aria-pressed={state.mode === 'files'}
              onClick={onFilesMode}
            >
              {m.merge.list.modeFiles}
            </button>
            <button
              type="button"
              className={state.mode === 'pages' ? 'merge-mode-btn active' : 'merge-mode-btn'}
              aria-pressed={state.mode === 'pages'}
              onClick={onPagesMode}
            >
              {m.merge.list.modePages}
            </button>
          </div>
          <button type="button" className="btn-text-danger" onClick={onClear}>
            {m.merge.list.clearAll}
          </button>
        </div>
      </div>
      {state.mode === 'pages' && view ? (
        <PageGrid
          pages={pagesItems}
          documents={view.documents}
          onReorder={(from, to) => onPageItems(reorderItems(pagesItems, from, to))}
          onMove={(position, direction) => onPageItems(movePageItem(pagesItems, position, direction))}
          onRotate={(position, delta) => onPageItems(rotatePageItem(pagesItems, position, delta))}
          onDelete={(position) => onPageItems(deletePageItem(pagesItems, position))}
        />
      ) : (
        <MergeFileList entries={state.entries} onMove={onMove} onRemove={onRemove} />
      )}
      <div className="manager-footer">
        <button type="button" className="btn-secondary" onClick={() => footerPicker.current?.click()}>
          <Plus size={16} aria-hidden="true" />
          {m.merge.list.addMore}
        </button>
        <input ref={footerPicker} type="file" hidden accept={accept} multiple onChange={picked} />
        <button type="button" className="btn-primary" disabled={state.processing || state.entries.length === 0} onClick={onMerge}>
          {m.merge.list.start(state.entries.length)}
        </button>
      </div>
    </div>
  );
}
