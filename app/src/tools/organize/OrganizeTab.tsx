import { useCallback, useEffect, useReducer, useRef, type ReactNode } from 'react';
import { FileCheckCorner, GripVertical, Hash, LoaderCircle, RotateCw, Stamp } from 'lucide-react';
import { acceptFor } from '../../catalog/fileTypes';
import { CancelProcessingButton } from '../../frame/CancelProcessingButton';
import { classifyDroppedFiles } from '../../frame/classifyDroppedFiles';
import { FileDropzone } from '../../frame/FileDropzone';
import { PageGrid } from '../../frame/PageGrid';
import { StatusAlert } from '../../frame/StatusAlert';
import { SuccessCard } from '../../frame/SuccessCard';
import { useHandoff } from '../../frame/useHandoff';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBytes } from '../../platform/platform';
import { runInDocumentWorker } from '../../services/documentWorker';
import { copyBytes, destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';
import type { OrganizeProps } from '../../shell/screenProps';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { DeletePagesView } from './DeletePagesView';
import {
  duplicateId,
  editedFileName,
  initialOrganizeState,
  initialPageItem,
  isLoadablePdfName,
  organizeReducer,
  turnedCount,
  watermarkPreviewTransform,
} from './organizeState';
import { RotateImagesView } from './RotateImagesView';
import { PageNumbersDrawer, WatermarkDrawer } from './SettingsDrawers';
import { errorText } from '../../utils/errorText';
import { listInSlices } from '../../utils/listInSlices';

/** One screen for organize, rotate, delete pages, watermark and page numbers. */
export function OrganizeTab({ toolMode = 'organize' }: OrganizeProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [state, dispatch] = useReducer(organizeReducer, toolMode, (mode) =>
    initialOrganizeState(mode, currentMessages().organize.watermark.defaultText),
  );
  const { file, bytes, pdf, pages, initialPages, loading, exporting, result, message, images, drawer, pageNumbers, watermark } = state;

  // The opened document is released when replaced and when the screen goes.
  const pdfRef = useRef<OpenedPdfDocument | null>(null);
  const holdPdf = useCallback((next: OpenedPdfDocument | null) => {
    const previous = pdfRef.current;
    pdfRef.current = next;
    if (previous && previous !== next) void destroyDocument(previous);
  }, []);
  useEffect(
    () => () => {
      const last = pdfRef.current;
      pdfRef.current = null;
      if (last) void destroyDocument(last);
    },
    [],
  );

  // The task whose outcome the screen still wants; a reset forgets it.
  const wanted = useRef<AbortSignal | null>(null);
  const begin = () => {
    const signal = startTask();
    wanted.current = signal;
    return signal;
  };

  const reset = () => {
    wanted.current = null;
    cancelTask();
    holdPdf(null);
    dispatch({ type: 'reset' });
  };

  const loadPdf = async (candidate: File | undefined) => {
    if (!isLoadablePdfName(candidate)) {
      dispatch({ type: 'message', message: currentMessages().organize.errors.notPdf });
      return;
    }
    const signal = begin();
    holdPdf(null);
    dispatch({ type: 'load-start', file: candidate });
    let opened: OpenedPdfDocument | null = null;
    let kept = false;
    try {
      const data = new Uint8Array(await candidate.arrayBuffer());
      throwIfAborted(signal);
      opened = await openDocument(copyBytes(data), signal);
      throwIfAborted(signal);
      const pages = await listInSlices(opened.numPages, (index) => initialPageItem(index), signal);
      if (wanted.current !== signal) return;
      holdPdf(opened);
      kept = true;
      dispatch({ type: 'loaded', bytes: data, pdf: opened, pages });
    } catch (error) {
      if (wanted.current !== signal) return;
      const errors = currentMessages().organize.errors;
      if (isAbortError(error)) dispatch({ type: 'load-failed', message: errors.loadCancelled });
      else {
        console.error(error);
        dispatch({ type: 'load-failed', message: errors.loadFailed + errorText(error) });
      }
    } finally {
      if (opened && !kept) void destroyDocument(opened);
      finishTask(signal);
      if (wanted.current === signal) {
        wanted.current = null;
        dispatch({ type: 'load-end' });
      }
    }
  };

  const intake = (files: File[]) => {
    if (toolMode !== 'rotate') {
      void loadPdf(files[0]);
      return;
    }
    const sorted = classifyDroppedFiles(files);
    if (sorted.kind === 'images') dispatch({ type: 'images', files: sorted.files });
    else if (sorted.kind === 'pdf') void loadPdf(sorted.file);
    else if (sorted.kind === 'error') dispatch({ type: 'message', message: sorted.message });
  };

  useHandoff(toolMode, intake);

  const exportPdf = async () => {
    if (!bytes || !file || pages.length === 0 || exporting) return;
    const signal = begin();
    dispatch({ type: 'export-start' });
    const removing = toolMode === 'delete-pages';
    try {
      const out = await runInDocumentWorker(
        'assemble',
        { sources: [bytes], items: pages, pageNumbers: removing ? null : pageNumbers, watermark: removing ? null : watermark },
        { signal },
      );
      throwIfAborted(signal);
      if (wanted.current !== signal) return;
      dispatch({ type: 'exported', result: { name: editedFileName(file.name), bytes: out, size: out.length, pageCount: pages.length } });
    } catch (error) {
      if (wanted.current !== signal) return;
      if (isAbortError(error)) dispatch({ type: 'message', message: currentMessages().organize.errors.exportCancelled });
      else {
        console.error(error);
        dispatch({ type: 'message', message: currentMessages().organize.errors.exportFailed + errorText(error) });
      }
    } finally {
      finishTask(signal);
      if (wanted.current === signal) {
        wanted.current = null;
        dispatch({ type: 'export-end' });
      }
    }
  };

  const resultName = useResultName(result?.name ?? '', result);

  let body;
  if (images) {
    body = <RotateImagesView files={images} onLeave={reset} onMessage={(text) => dispatch({ type: 'message', message: text })} />;
  } else if (loading) {
    body = (
      <div className="loading-card" role="status" aria-live="polite" aria-busy="true">
        <LoaderCircle size={36} className="spinner" aria-hidden="true" />
        <h3>{m.organize.loading}</h3>
        <CancelProcessingButton label={m.organize.cancelLoading} onCancel={cancelTask} />
      </div>
    );
  } else if (result) {
    body = (
      <SuccessCard
        accent="#6366f1"
        title={m.organize.success.title}
        subtext={m.organize.success.subtext(result.pageCount)}
        name={resultName}
        sizeText={`${(result.size / 1024).toFixed(1)} KB`}
        downloadLabel={m.organize.success.download(resultName.downloadName)}
        onDownload={() => void saveBytes(result.bytes, resultName.downloadName)}
        icon={<FileCheckCorner size={42} aria-hidden="true" />}
        fileIcon={<FileCheckCorner size={22} aria-hidden="true" />}
        actions={
          <>
            <button type="button" className="btn-secondary" onClick={() => dispatch({ type: 'keep-editing' })}>
              {m.organize.success.keepEditing}
            </button>
            <button type="button" className="btn-secondary" onClick={reset}>
              {m.organize.success.chooseAnother}
            </button>
          </>
        }
      />
    );
  } else if (!pdf || !file || pages.length === 0) {
    body = (
      <FileDropzone
        onFilesSelected={intake}
        accept={acceptFor(toolMode)}
        multiple={toolMode === 'rotate'}
        title={toolMode === 'rotate' ? m.organize.dropzone.rotate : m.organize.dropzone.other}
      />
    );
  } else {
    const turned = turnedCount(pages);
    const showWatermark = watermark.enabled && watermark.text !== '';
    body = (
      <div className="organizer-container">
        {toolMode === 'delete-pages' ? (
          <DeletePagesView
            fileName={file.name}
            document={pdf}
            pages={pages}
            initialPages={initialPages}
            onPages={(list) => dispatch({ type: 'pages', pages: list })}
            onChangeFile={reset}
          />
        ) : (
          <>
            <div className="organizer-toolbar">
              <div className="toolbar-group">
                <span className="file-pill" title={file.name}>
                  {file.name}
                </span>
                <span className="count-pill">{m.organize.toolbar.pages(pages.length)}</span>
                <span className="reorder-hint">
                  <GripVertical size={14} aria-hidden="true" />
                  {m.pages.dragHint}
                </span>
              </div>
              <div className="toolbar-actions">
                <button
                  type="button"
                  className="btn-secondary btn-sm"
                  title={m.organize.toolbar.rotateAllTitle}
                  onClick={() => dispatch({ type: 'rotate-all' })}
                >
                  <RotateCw size={15} aria-hidden="true" />
                  {m.organize.toolbar.rotateAll}
                </button>
                <DrawerButton
                  active={pageNumbers.enabled}
                  open={drawer === 'pages'}
                  onClick={() => dispatch({ type: 'toggle-drawer', drawer: 'pages' })}
                  icon={<Hash size={15} aria-hidden="true" />}
                  label={m.organize.toolbar.pageNumbers}
                />
                <DrawerButton
                  active={watermark.enabled}
                  open={drawer === 'watermark'}
                  onClick={() => dispatch({ type: 'toggle-drawer', drawer: 'watermark' })}
                  icon={<Stamp size={15} aria-hidden="true" />}
                  label={m.organize.toolbar.watermark}
                />
                <button
                  type="button"
                  className="btn-secondary btn-sm"
                  title={m.organize.toolbar.resetTitle}
                  onClick={() => dispatch({ type: 'restore-pages' })}
                >
                  {m.organize.toolbar.reset}
                </button>
                <button type="button" className="btn-secondary btn-sm" onClick={reset}>
                  {m.organize.toolbar.changeFile}
                </button>
              </div>
            </div>
            {drawer === 'pages' && <PageNumbersDrawer settings={pageNumbers} onChange={(settings) => dispatch({ type: 'page-numbers', settings })} />}
            {drawer === 'watermark' && <WatermarkDrawer settings={watermark} onChange={(settings) => dispatch({ type: 'watermark', settings })} />}
            <PageGrid
              pages={pages}
              documents={[pdf]}
              onReorder={(from, to) => dispatch({ type: 'reorder', from, to })}
              onMove={(position, direction) => dispatch({ type: 'move', position, direction })}
              onRotate={(position, delta) => dispatch({ type: 'rotate', position, delta })}
              onDuplicate={(position) => dispatch({ type: 'duplicate', position, id: duplicateId() })}
              onDelete={(position) => dispatch({ type: 'delete', position, lastPageMessage: currentMessages().organize.errors.lastPage })}
              renderOverlay={
                showWatermark
                  ? () => (
                      <span
                        className="watermark-overlay"
                        aria-hidden="true"
                        style={{ transform: watermarkPreviewTransform(watermark.angle), opacity: watermark.opacity }}
                      >
                        {watermark.text}
                      </span>
                    )
                  : undefined
              }
            />
          </>
        )}
        <div className="organizer-sticky-footer">
          <span className="organizer-summary">{m.organize.export.summary(pages.length, turned)}</span>
          <div className="organizer-footer-actions">
            {exporting && <CancelProcessingButton label={m.organize.export.cancel} onCancel={cancelTask} />}
            <button type="button" className="btn-primary" disabled={exporting} onClick={() => void exportPdf()}>
              {exporting && <LoaderCircle size={16} className="spinner" aria-hidden="true" />}
              {exporting ? m.organize.export.working : m.organize.export.create(pages.length)}
            </button>
          </div>
        </div>
      </div>
    );
  }

  return (
    <div className="organize-tab" data-tool-mode={toolMode}>
      {message !== null && <StatusAlert message={message} />}
      {body}
    </div>
  );
}

interface DrawerButtonProps {
  active: boolean;
  open: boolean;
  onClick: () => void;
  icon: ReactNode;
  label: string;
}

function DrawerButton({ active, open, onClick, icon, label }: DrawerButtonProps) {
  return (
    <button
      type="button"
      className={active ? 'btn-secondary btn-sm active-tool' : 'btn-secondary btn-sm'}
      aria-expanded={open}
      onClick={onClick}
    >
      {icon}
      {label}
      {active && ' ✓'}
    </button>
  );
}
