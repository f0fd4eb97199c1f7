// The PDF editor: one document in a scrolling page view with seven tools,
// retyping of its text in place, and the edited copy written on request.
import { useCallback, useEffect, useMemo, useReducer, useRef, type ChangeEvent } from 'react';
import {
  ChevronLeft,
  ChevronRight,
  Eraser,
  Eye,
  EyeOff,
  FileCheckCorner,
  Highlighter,
  ImagePlus,
  PenLine,
  PenTool,
  RotateCcw,
  Sparkles,
  Square,
  Trash2,
  Type,
  Undo2,
} from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { isPdfName } from '../../catalog/pdfNames';
import { FileDropzone } from '../../frame/FileDropzone';
import { LazyPdfThumbnail } from '../../frame/LazyPdfThumbnail';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { StatusAlert } from '../../frame/StatusAlert';
import { SuccessCard } from '../../frame/SuccessCard';
import { useHandoff } from '../../frame/useHandoff';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { allPageSizes } from '../../services/allPageSizes';
import { applyEdits, placeImageBox, readImage, type Annotation, type Box } from '../../services/applyEdits';
import { normalizeFontStyle, textMeasurer, fontStyleKey, type FontStyle } from '../../services/fontRegistry';
import { destroyDocument, openDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { fitTextSize, isModified, type TextEdit, type TextFit } from '../../services/textEdits';
import { ToolIcon } from '../../frame/ToolIcon';
import type { EditProps } from '../../shell/screenProps';
import { isAbortError } from '../../utils/cancellation';
import { errorText } from '../../utils/errorText';
import { EditorPage, type EditorSettings, type EditorTool } from './EditorPage';
import { EditorZoomControl } from './EditorZoomControl';
import { editedFileName, editorReducer, initialEditorState } from './editorState';
import { groupByPage, viewRect } from './editorGeometry';
import { revealCurrentEntry, useEditorView } from './useEditorView';

/** The catalogue colour of the editor. */
export const EDIT_ACCENT = '#7c3aed';
export const PALETTE = ['#000000', '#ef4444', '#2563eb', '#16a34a', '#d97706'] as const;
const FONT_SIZES = [14, 18, 24, 32] as const;
const STROKES = [
  [2, 'thin'],
  [4, 'medium'],
  [8, 'thick'],
] as const;
const IMAGE_ACCEPT = 'image/png,image/jpeg,image/webp';

const NO_TEXTS: readonly TextEdit[] = [];
const NO_ANNOTATIONS: readonly Annotation[] = [];

export function EditPdfTool(_props: EditProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();

  const [state, dispatch] = useReducer(editorReducer, undefined, () => initialEditorState(currentMessages().edit.sampleText));
  const { file, pdf, pageSizes, annotations, texts, editingId, selectedImageId, showTextFrames, tool, color, fontSize, strokeWidth, textValue } =
    state;
  const { processing, progress, status, result, measurer, fontsVersion } = state;
  const picker = useRef<HTMLInputElement>(null);
  const treeList = useRef<HTMLDivElement>(null);

  const pageCount = pageSizes.length;

  // The document is released whenever it is replaced and when the screen goes.
  useEffect(() => {
    if (!pdf) return undefined;
    return () => void destroyDocument(pdf).catch(() => undefined);
  }, [pdf]);

  const onPageTexts = useCallback((pageIndex: number, edits: TextEdit[]) => {
    dispatch({ type: 'page-texts', pageIndex, edits });
  }, []);
  const view = useEditorView({ pdf, pageSizes, onPageTexts, onShowPage: () => dispatch({ type: 'edit-end' }) });
  const { reset: resetView } = view;

  // The shared measurer, then the fonts of every style in use.
  useEffect(() => {
    let live = true;
    textMeasurer().then(
      (made) => live && dispatch({ type: 'measurer', measurer: made }),
      (error: unknown) => console.error('Error loading the replacement fonts:', error),
    );
    return () => {
      live = false;
    };
  }, []);
  const styleKeys = useMemo(() => {
    const styles = new Map<string, FontStyle>();
    for (const edit of texts) {
      const style = normalizeFontStyle(edit);
      styles.set(fontStyleKey(style), style);
    }
    return styles;
  }, [texts]);
  const styleSignature = [...styleKeys.keys()].sort().join('|');
  useEffect(() => {
    if (!measurer || styleKeys.size === 0) return undefined;
    let live = true;
    measurer.load([...styleKeys.values()]).then(
      () => live && dispatch({ type: 'fonts-loaded' }),
      (error: unknown) => console.error('Error loading the replacement fonts:', error),
    );
    return () => {
      live = false;
    };
    // The signature stands for the set of styles: loading again only when it changes.
  }, [measurer, styleSignature]);

  const fitOf = useCallback(
    (edit: TextEdit): TextFit => {
      void fontsVersion;
      const text = edit.newText.trim() === '' ? null : edit.newText;
      const unloaded = { fontSize: edit.fontSize, width: edit.width, overflow: false };
      if (!measurer) return unloaded;
      const w1 = text === null ? 0 : measurer.measure(text, normalizeFontStyle(edit));
      if (w1 === null) return unloaded;
      return fitTextSize(w1, edit, edit.limitRight);
    },
    [measurer, fontsVersion],
  );

  const openFiles = async (files: File[]) => {
    const chosen = files[0];
    if (!chosen || !isPdfName(chosen.name, 'ending')) {
      dispatch({ type: 'status', message: currentMessages().edit.errors.notPdf });
      return;
    }
    const signal = startTask();
    dispatch({ type: 'open-start', file: chosen, step: currentMessages().edit.progress.opening });
    resetView();
    try {
      const opened = await openDocument(chosen, signal);
      let sizes: PageSize[];
      try {
        sizes = await allPageSizes(opened, signal);
      } catch (error) {
        void destroyDocument(opened).catch(() => undefined);
        throw error;
      }
      dispatch({ type: 'opened', pdf: opened, pageSizes: sizes });
    } catch (error) {
      if (isAbortError(error)) {
        dispatch({ type: 'open-cancelled', message: currentMessages().edit.errors.loadCancelled });
      } else {
        console.error(error);
        dispatch({ type: 'open-failed', message: currentMessages().edit.errors.load(errorText(error)) });
      }
    } finally {
      finishTask(signal);
      dispatch({ type: 'task-end' });
    }
  };

  useHandoff('edit-pdf', (files) => void openFiles(files));

  const startOver = () => {
    cancelTask();
    dispatch({ type: 'start-over' });
    resetView();
  };

  const textsByPage = useRef<ReadonlyMap<number, readonly TextEdit[]>>(new Map());
  textsByPage.current = useMemo(() => groupByPage(texts, textsByPage.current), [texts]);
  const annotationsByPage = useRef<ReadonlyMap<number, readonly Annotation[]>>(new Map());
  annotationsByPage.current = useMemo(() => groupByPage(annotations, annotationsByPage.current), [annotations]);

  const settings: EditorSettings = useMemo(
    () => ({ mode: tool, color, fontSize, strokeWidth, textValue }),
    [tool, color, fontSize, strokeWidth, textValue],
  );

  const currentIndex = view.currentPage - 1;
  const pageTexts = textsByPage.current.get(currentIndex) ?? NO_TEXTS;
  const modifiedCount = texts.filter(isModified).length;
  const pageModified = pageTexts.some(isModified);
  const editingPage = texts.find((t) => t.id === editingId)?.pageIndex ?? -1;
  const selectedImagePage = annotations.find((a) => a.id === selectedImageId)?.pageIndex ?? -1;

  useEffect(() => {
    revealCurrentEntry(treeList.current);
  }, [view.currentPage]);

  const onAnnotation = useCallback((annotation: Annotation) => dispatch({ type: 'annotation', annotation }), []);
  const onEditStart = useCallback((id: string) => dispatch({ type: 'edit-start', id }), []);
  const onEditEnd = useCallback(() => dispatch({ type: 'edit-end' }), []);
  const onTextChange = useCallback((id: string, text: string) => dispatch({ type: 'text-change', id, text }), []);
  const onSelectImage = useCallback((id: string | null) => dispatch({ type: 'select-image', id }), []);
  const onImageChange = useCallback((id: string, box: Box) => dispatch({ type: 'image-change', id, box }), []);
  const onImageRemove = useCallback((id: string) => dispatch({ type: 'image-remove', id }), []);

  const undo = () => dispatch({ type: 'undo' });
  const clearPage = () => dispatch({ type: 'clear-page', pageIndex: currentIndex });
  const restorePage = () => dispatch({ type: 'restore-page', pageIndex: currentIndex });

  const addPicture = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const chosen = input.files?.[0];
    input.value = '';
    const pageIndex = currentIndex;
    const size = pageSizes[pageIndex];
    if (!chosen || !size) return;
    try {
      const image = await readImage(chosen);
      const box = placeImageBox({ width: image.width, height: image.height }, size, { x: size.width / 2, y: size.height / 2 });
      const id = `img_${Date.now()}`;
      dispatch({ type: 'image-added', annotation: { id, pageIndex, type: 'image', ...box, image } });
    } catch (error) {
      dispatch({ type: 'status', message: currentMessages().edit.errors.image(errorText(error)) });
    }
  };

  const save = async () => {
    if (!file) return;
    const overflowing = texts.filter((t) => isModified(t) && fitOf(t).overflow);
    if (overflowing.length > 0) {
      const first = overflowing[0];
      const size = pageSizes[first.pageIndex];
      const frame = view.frames.get(first.pageIndex);
      const place = viewRect(frame, first);
      const d = size ? (size.height - (place.y + place.height)) * view.zoom : 0;
      view.scrollToPage(first.pageIndex, Math.max(0, d - view.stageSize.height / 3));
      dispatch({ type: 'save-refused', message: currentMessages().edit.errors.textTooLong(overflowing.length), editingId: first.id });
      return;
    }
    const signal = startTask();
    const steps = currentMessages().edit.progress;
    dispatch({ type: 'save-start', progress: { percent: 30, step: steps.applying } });
    try {
      dispatch({ type: 'progress', progress: { percent: 70, step: steps.rendering } });
      const blob = await applyEdits(file, annotations, signal, texts.filter(isModified));
      dispatch({
        type: 'saved',
        result: { filename: editedFileName(file.name), blob, size: blob.size },
        progress: { percent: 100, step: currentMessages().edit.progress.done },
      });
    } catch (error) {
      if (isAbortError(error)) dispatch({ type: 'status', message: currentMessages().edit.errors.saveCancelled });
      else {
        console.error(error);
        dispatch({ type: 'status', message: currentMessages().edit.errors.save(errorText(error)) });
      }
    } finally {
      finishTask(signal);
      dispatch({ type: 'task-end' });
    }
  };

  const resultName = useResultName(result?.filename ?? '', result);

  let body;
  if (processing) {
    body = (
      <ProcessingCard
        accent={EDIT_ACCENT}
        title={m.edit.progress.title}
        step={progress.step}
        waitText={m.edit.progress.wait}
        percent={progress.percent}
        hint={m.edit.progress.hint}
        onCancel={cancelTask}
      />
    );
  } else if (result) {
    body = (
      <SuccessCard
        accent={EDIT_ACCENT}
        title={m.edit.result.title}
        subtext={m.edit.result.subtext}
        name={resultName}
        sizeText={formatBytes(result.size)}
        downloadLabel={m.edit.result.download(resultName.downloadName)}
        onDownload={() => void saveBlob(result.blob, resultName.downloadName)}
        icon={<FileCheckCorner size={42} aria-hidden="true" />}
        fileIcon={<ToolIcon id="edit-pdf" size={24} />}
        actions={
          <button type="button" className="btn-secondary" onClick={startOver}>
            <RotateCcw size={16} aria-hidden="true" />
            {m.edit.result.another}
          </button>
        }
      />
    );
  } else if (!file) {
    body = (
      <div className="single-tool-card">
        <FileDropzone onFilesSelected={(files) => void openFiles(files)} accept=".pdf" multiple={false} title={m.edit.dropzoneTitle} />
      </div>
    );
  } else {
    const toolButton = (id: EditorTool, icon: React.ReactNode, label: string, title: string, extra = '') => (
      <button
        type="button"
        className={`editor-tool-btn${extra}${tool === id ? ' active' : ''}`}
        title={title}
        aria-pressed={tool === id}
        onClick={() => {
          dispatch({ type: 'tool', tool: id });
          if (id === 'image') picker.current?.click();
        }}
      >
        {icon}
        <span>{label}</span>
        {id === 'edit-text' && <span className="pro-sparkle-tag">{m.edit.modes.editText.tag}</span>}
      </button>
    );
    const colours = (
      <div className="color-palette-bar">
        {PALETTE.map((c) => (
          <button
            key={c}
            type="button"
            className={c === color ? 'color-dot-btn selected' : 'color-dot-btn'}
            style={{ backgroundColor: c }}
            aria-label={c}
            aria-pressed={c === color}
            onClick={() => dispatch({ type: 'color', color: c })}
          />
        ))}
      </div>
    );
    const loadedCurrent = view.loadedPages.has(currentIndex);
    body = (
      <div className="single-tool-card">
        <div className="pdf-editor-layout">
          <div className="editor-top-toolbar">
            <div className="editor-mode-buttons" role="group">
              {toolButton('edit-text', <Sparkles size={16} className="gold-sparkle-icon" aria-hidden="true" />, m.edit.modes.editText.label, m.edit.modes.editText.title, ' highlight-gold')}
              {toolButton('pen', <PenTool size={18} aria-hidden="true" />, m.edit.modes.pen.label, m.edit.modes.pen.title)}
              {toolButton('text', <Type size={18} aria-hidden="true" />, m.edit.modes.text.label, m.edit.modes.text.title)}
              {toolButton('highlight', <Highlighter size={18} aria-hidden="true" />, m.edit.modes.highlight.label, m.edit.modes.highlight.title)}
              {toolButton('whiteout', <Eraser size={18} aria-hidden="true" />, m.edit.modes.whiteout.label, m.edit.modes.whiteout.title)}
              {toolButton('rect', <Square size={18} aria-hidden="true" />, m.edit.modes.rect.label, m.edit.modes.rect.title)}
              {toolButton('image', <ImagePlus size={18} aria-hidden="true" />, m.edit.modes.image.label, m.edit.modes.image.title)}
            </div>
            <input ref={picker} type="file" hidden accept={IMAGE_ACCEPT} className="editor-image-input" onChange={(e) => void addPicture(e)} />
            <div className="editor-suboptions">
              {tool === 'edit-text' && (
                <div className="suboption-group edit-text-hint-bar">
                  {(pageTexts.length > 0 || loadedCurrent) &&
                    (pageTexts.length > 0 ? (
                      <span className="editor-hint-badge" title={m.edit.textFrames.editableHint}>
                        {m.edit.textFrames.editableCount(pageTexts.length)}
                      </span>
                    ) : (
                      <span className="editor-hint-badge" title={m.edit.textFrames.noneEditableHint}>
                        {m.edit.textFrames.noneEditable}
                      </span>
                    ))}
                  <button
                    type="button"
                    className="pill-action-btn"
                    aria-pressed={showTextFrames}
                    title={showTextFrames ? m.edit.textFrames.hideTitle : m.edit.textFrames.showTitle}
                    onClick={() => dispatch({ type: 'toggle-frames' })}
                  >
                    {showTextFrames ? <EyeOff size={14} aria-hidden="true" /> : <Eye size={14} aria-hidden="true" />}
                    <span>{showTextFrames ? m.edit.textFrames.hide : m.edit.textFrames.show}</span>
                  </button>
                  {modifiedCount > 0 && (
                    <span className="editor-modified-count">
                      {m.edit.textFrames.modifiedBefore} <strong>{modifiedCount}</strong> {m.edit.textFrames.modifiedAfter(modifiedCount)}
                    </span>
                  )}
                  {pageModified && (
                    <button type="button" className="pill-action-btn" title={m.edit.textFrames.restoreTitle} onClick={restorePage}>
                      <RotateCcw size={14} aria-hidden="true" />
                      <span>{m.edit.textFrames.restore}</span>
                    </button>
                  )}
                </div>
              )}
              {tool === 'image' && (
                <div className="suboption-group">
                  <button type="button" className="pill-action-btn" onClick={() => picker.current?.click()}>
                    <ImagePlus size={14} aria-hidden="true" />
                    <span>{m.edit.image.add}</span>
                  </button>
                  {selectedImageId !== null && (
                    <button type="button" className="pill-action-btn danger" onClick={() => onImageRemove(selectedImageId)}>
                      <Trash2 size={14} aria-hidden="true" />
                      <span>{m.edit.image.remove}</span>
                    </button>
                  )}
                </div>
              )}
              {tool === 'text' && (
                <div className="suboption-group">
                  <input
                    type="text"
                    className="text-input-field text-compact"
                    placeholder={m.edit.textPlaceholder}
                    value={textValue}
                    onChange={(e) => dispatch({ type: 'text-value', text: e.currentTarget.value })}
                  />
                  <select className="editor-select" value={fontSize} onChange={(e) => dispatch({ type: 'font-size', size: Number(e.currentTarget.value) })}>
                    {FONT_SIZES.map((s) => (
                      <option key={s} value={s}>
                        {s}pt
                      </option>
                    ))}
                  </select>
                </div>
              )}
              {(tool === 'pen' || tool === 'rect' || tool === 'text') && <div className="suboption-group">{colours}</div>}
              {tool === 'pen' && (
                <div className="suboption-group">
                  <select className="editor-select stroke-select" value={strokeWidth} onChange={(e) => dispatch({ type: 'stroke-width', width: Number(e.currentTarget.value) })}>
                    {!STROKES.some(([w]) => w === strokeWidth) && <option value={strokeWidth} hidden disabled />}
                    {STROKES.map(([w, key]) => (
                      <option key={w} value={w}>
                        {m.edit.stroke[key]}
                      </option>
                    ))}
                  </select>
                </div>
              )}
              <div className="editor-history-actions">
                <button type="button" className="pill-action-btn" title={m.edit.history.undoTitle} disabled={annotations.length === 0} onClick={undo}>
                  <Undo2 size={14} aria-hidden="true" />
                  <span>{m.edit.history.undo}</span>
                </button>
                <button type="button" className="pill-action-btn danger" title={m.edit.history.clearTitle} onClick={clearPage}>
                  <Trash2 size={14} aria-hidden="true" />
                  <span>{m.edit.history.clear}</span>
                </button>
              </div>
            </div>
          </div>

          <div className="pdf-editor-workspace">
            <nav className="editor-page-tree" aria-label={m.edit.pageTree.label}>
              <div className="editor-page-tree-header">
                <strong>{m.edit.pageTree.heading}</strong>
                <span>{m.edit.pageTree.count(pageCount)}</span>
              </div>
              <div className="editor-page-tree-list" ref={treeList}>
                {pdf &&
                  pageSizes.map((_, i) => (
                    <button
                      key={i}
                      type="button"
                      className={i === currentIndex ? 'editor-page-thumbnail active' : 'editor-page-thumbnail'}
                      aria-current={i === currentIndex ? 'page' : undefined}
                      aria-label={m.edit.pageTree.open(i + 1)}
                      onClick={() => view.showPage(i + 1)}
                    >
                      <LazyPdfThumbnail
                        pdfDocument={pdf}
                        pageNumber={i + 1}
                        scale={0.22}
                        alt={m.edit.pageTree.preview(i + 1)}
                        wrapperClassName="editor-page-thumbnail-preview"
                      />
                      <span>{m.edit.pageTree.page(i + 1)}</span>
                    </button>
                  ))}
              </div>
            </nav>

            <section className="editor-document-panel" aria-label={m.edit.documentPanel}>
              <div className="editor-canvas-stage" ref={view.setStage}>
                <div className="editor-page-stack">
                  {pdf &&
                    pageSizes.map((size, i) => (
                      <EditorPage
                        key={i}
                        pdf={pdf}
                        pageIndex={i}
                        pageSize={size}
                        frame={view.frames.get(i)}
                        scale={view.zoom}
                        renderScale={view.renderScale}
                        near={view.near.has(i)}
                        settings={settings}
                        texts={textsByPage.current.get(i) ?? NO_TEXTS}
                        annotations={annotationsByPage.current.get(i) ?? NO_ANNOTATIONS}
                        editingId={editingPage === i ? editingId : null}
                        showTextFrames={showTextFrames}
                        fitOf={fitOf}
                        onAnnotation={onAnnotation}
                        onEditStart={onEditStart}
                        onEditEnd={onEditEnd}
                        onTextChange={onTextChange}
                        selectedImageId={selectedImagePage === i ? selectedImageId : null}
                        onSelectImage={onSelectImage}
                        onImageChange={onImageChange}
                        onImageRemove={onImageRemove}
                        registerPage={view.registerPage}
                      />
                    ))}
                </div>
              </div>
              <div className="editor-viewer-bar" role="toolbar" aria-label={m.edit.viewer.label}>
                <div className="editor-page-nav">
                  <button
                    type="button"
                    className="zoom-btn"
                    title={m.edit.viewer.previous}
                    aria-label={m.edit.viewer.previous}
                    disabled={view.currentPage <= 1}
                    onClick={() => view.showPage(view.currentPage - 1)}
                  >
                    <ChevronLeft size={15} aria-hidden="true" />
                  </button>
                  <span className="editor-page-counter" aria-label={m.edit.viewer.counter(view.currentPage, pageCount)}>
                    <strong>{view.currentPage}</strong> / {pageCount}
                  </span>
                  <button
                    type="button"
                    className="zoom-btn"
                    title={m.edit.viewer.next}
                    aria-label={m.edit.viewer.next}
                    disabled={view.currentPage >= pageCount}
                    onClick={() => view.showPage(view.currentPage + 1)}
                  >
                    <ChevronRight size={15} aria-hidden="true" />
                  </button>
                </div>
                <span className="editor-viewer-divider" />
                <EditorZoomControl scale={view.zoom} mode={view.zoomMode} onStep={view.zoomStep} onMode={view.chooseZoomMode} />
              </div>
            </section>
          </div>

          <div className="tool-bottom-actions editor-actions-sticky">
            <button type="button" className="btn-secondary" onClick={startOver}>
              {m.edit.chooseOther}
            </button>
            <button type="button" className="btn-primary editor-save-btn" style={{ backgroundColor: EDIT_ACCENT }} onClick={() => void save()}>
              <PenLine size={18} aria-hidden="true" />
              {m.edit.save}
            </button>
          </div>
        </div>
      </div>
    );
  }

  return (
    <div className="tab-content-wrapper">
      {status !== null && !processing && <StatusAlert message={status} />}
      {body}
    </div>
  );
}
