import { useRef, type ChangeEvent, type Dispatch } from 'react';
import {
  ArrowRight,
  Check,
  Copy,
  Files,
  LoaderCircle,
  Maximize2,
  Plus,
  Redo2,
  RotateCw,
  Scissors,
  Trash2,
  Undo2,
  X,
} from 'lucide-react';
import { acceptFor } from '../../catalog/fileTypes';
import { IconButton } from '../../frame/IconButton';
import { LazyPdfThumbnail } from '../../frame/LazyPdfThumbnail';
import { GridSpacer, useGridWindow } from '../../frame/useGridWindow';
import { useI18n } from '../../i18n/useI18n';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import { canToolbarDelete, type ExtractMode, type SplitGridAction, type SplitGridState, type SplitPage } from './splitState';

const THUMBNAIL_SCALE = 0.75;

export interface SplitWorkspaceProps {
  grid: SplitGridState;
  dispatch: Dispatch<SplitGridAction>;
  document: OpenedPdfDocument;
  extractMode: ExtractMode;
  onExtractMode: (mode: ExtractMode) => void;
  processing: boolean;
  onAddFiles: (files: File[]) => void;
  onComplete: () => void;
}

function turned(rotation: number, shrink: number) {
  const sideways = rotation === 90 || rotation === 270;
  return { transform: `rotate(${rotation}deg)${sideways ? ` scale(${shrink})` : ''}`, transition: 'transform 0.25s ease' };
}

/** The document toolbar, the page grid with its cut markers, and the page preview. */
export function SplitWorkspace({ grid, dispatch, document, extractMode, onExtractMode, processing, onAddFiles, onComplete }: SplitWorkspaceProps) {
  const { m } = useI18n();
  const picker = useRef<HTMLInputElement>(null);
  const accept = acceptFor('merge');
  const extract = grid.tab === 'extract';
  const total = grid.pages.length;
  const selected = new Set(grid.selected);
  const cuts = new Set(grid.cuts);
  // A long grid holds only the cards near its visible part.
  const { bindGrid, slice, filling } = useGridWindow({ count: total, windowKey: document, cardSelector: '.split-cut-page' });
  const canComplete = total > 0 && (!extract || grid.selected.length > 0) && !processing;
  const preview = grid.previewId === null ? undefined : grid.pages.find((page) => page.id === grid.previewId);

  const picked = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const files = Array.from(input.files ?? []);
    input.value = '';
    if (files.length > 0) onAddFiles(files);
  };
  const changeInterval = (value: number) => dispatch({ type: 'interval', value });

  return (
    <div className="single-tool-card is-bare">
      <div className="tool-ready-box">
        <div className="split-cut-workspace">
          <div className="document-top-toolbar" role="toolbar" aria-label={m.split.progress.title}>
            <div className="doc-toolbar-left">
              <div className="doc-toolbar-tabs" role="tablist">
                {(['split', 'extract'] as const).map((tab) => (
                  <button
                    key={tab}
                    type="button"
                    role="tab"
                    aria-selected={grid.tab === tab}
                    className={grid.tab === tab ? 'doc-toolbar-tab active' : 'doc-toolbar-tab'}
                    onClick={() => dispatch({ type: 'tab', tab })}
                  >
                    {tab === 'split' ? <Scissors size={15} aria-hidden="true" /> : <Files size={15} aria-hidden="true" />}
                    {tab === 'split' ? m.split.tabs.split : m.split.tabs.extract}
                  </button>
                ))}
              </div>
              <span className="doc-toolbar-divider" aria-hidden="true" />
              <div className="doc-toolbar-actions">
                <button type="button" className="doc-toolbar-btn action-add" onClick={() => picker.current?.click()}>
                  <Plus size={15} aria-hidden="true" />
                  {m.split.toolbar.addFiles}
                </button>
                <IconButton
                  className="doc-toolbar-icon-btn"
                  label={m.split.toolbar.undo}
                  disabled={grid.past.length === 0}
                  onClick={() => dispatch({ type: 'undo' })}
                >
                  <Undo2 size={16} aria-hidden="true" />
                </IconButton>
                <IconButton
                  className="doc-toolbar-icon-btn"
                  label={m.split.toolbar.redo}
                  disabled={grid.future.length === 0}
                  onClick={() => dispatch({ type: 'redo' })}
                >
                  <Redo2 size={16} aria-hidden="true" />
                </IconButton>
                <IconButton
                  className="doc-toolbar-icon-btn danger"
                  label={m.split.toolbar.deleteSelected}
                  disabled={!canToolbarDelete(grid)}
                  onClick={() => dispatch({ type: 'toolbar-delete' })}
                >
                  <Trash2 size={16} aria-hidden="true" />
                </IconButton>
              </div>
            </div>
            <div className="doc-toolbar-controls">
              {extract ? (
                <div className="extract-controls-cluster">
                  <div className="extract-mode-toggle" role="group">
                    {(['single', 'separate'] as const).map((mode) => (
                      <button
                        key={mode}
                        type="button"
                        aria-pressed={extractMode === mode}
                        className={extractMode === mode ? 'toggle-option active' : 'toggle-option'}
                        onClick={() => onExtractMode(mode)}
                      >
                        {mode === 'single' ? m.split.extract.singlePdf : m.split.extract.separateFiles}
                      </button>
                    ))}
                  </div>
                  <span className="extract-counter-pill">{m.split.extract.selectedCount(grid.selected.length, total)}</span>
                </div>
              ) : (
                <div className="split-controls-cluster">
                  <label className="split-checkbox-label">
                    <input type="checkbox" checked={grid.autoSplit} onChange={(event) => dispatch({ type: 'auto-split', enabled: event.target.checked })} />
                    {m.split.toolbar.cutEvery}
                  </label>
                  <div className="split-stepper">
                    <IconButton
                      className="stepper-btn"
                      label={m.split.toolbar.decrease}
                      disabled={grid.interval <= 1}
                      onClick={() => changeInterval(grid.interval - 1)}
                    >
                      −
                    </IconButton>
                    <input
                      type="number"
                      className="stepper-input"
                      min={1}
                      max={Math.max(total, 1)}
                      value={grid.interval}
                      aria-label={m.split.toolbar.interval}
                      onChange={(event) => {
                        const value = Number.parseInt(event.target.value, 10);
                        if (Number.isFinite(value)) changeInterval(value);
                      }}
                    />
                    <IconButton
                      className="stepper-btn"
                      label={m.split.toolbar.increase}
                      disabled={grid.interval >= Math.max(total, 1)}
                      onClick={() => changeInterval(grid.interval + 1)}
                    >
                      +
                    </IconButton>
                    <span className="stepper-unit">{m.split.toolbar.pagesUnit(grid.interval)}</span>
                  </div>
                  {grid.cuts.length > 0 && (
                    <button
                      type="button"
                      className="doc-toolbar-clear-cuts-btn"
                      title={m.split.toolbar.clearCuts}
                      onClick={() => dispatch({ type: 'clear-cuts' })}
                    >
                      <X size={13} aria-hidden="true" />
                      {m.split.toolbar.clearCutsShort}
                    </button>
                  )}
                </div>
              )}
            </div>
            <div className="doc-toolbar-right">
              <button type="button" className="doc-toolbar-complete-btn" disabled={!canComplete} onClick={onComplete}>
                {processing ? (
                  <>
                    <LoaderCircle size={16} className="spinner-sm" aria-hidden="true" />
                    {m.split.progress.title}
                  </>
                ) : (
                  <>
                    {m.split.toolbar.complete}
                    <ArrowRight size={16} aria-hidden="true" />
                  </>
                )}
              </button>
            </div>
          </div>
          <input ref={picker} type="file" hidden accept={accept} multiple onChange={picked} />

          <div className="split-cut-grid" ref={bindGrid} aria-busy={filling || undefined}>
            <GridSpacer height={slice.before} />
            {grid.pages.slice(slice.start, slice.end).map((page, offset) => {
              const index = slice.start + offset;
              return (
                <SplitPageCard
                  key={page.id}
                  page={page}
                  position={index + 1}
                  last={index === total - 1}
                  onlyPage={total <= 1}
                  extract={extract}
                  selected={selected.has(page.id)}
                  cut={cuts.has(index + 1)}
                  document={document}
                  dispatch={dispatch}
                />
              );
            })}
            <GridSpacer height={slice.after} />
            {slice.end === total && (
            <button type="button" className="split-add-slot" title={m.split.toolbar.addFiles} onClick={() => picker.current?.click()}>
              <span className="add-slot-inner">
                <span className="add-slot-icon">
                  <Plus size={22} aria-hidden="true" />
                </span>
                <span className="add-slot-text">{m.split.toolbar.addFiles}</span>
                <span className="add-slot-subtext">PDF, DOCX, XLSX</span>
              </span>
            </button>
            )}
          </div>
        </div>
      </div>
      {preview && <SplitPreviewDialog page={preview} document={document} onClose={() => dispatch({ type: 'preview', id: null })} />}
    </div>
  );
}

interface SplitPageCardProps {
  page: SplitPage;
  position: number;
  last: boolean;
  onlyPage: boolean;
  extract: boolean;
  selected: boolean;
  cut: boolean;
  document: OpenedPdfDocument;
  dispatch: Dispatch<SplitGridAction>;
}

function SplitPageCard({ page, position, last, onlyPage, extract, selected, cut, document, dispatch }: SplitPageCardProps) {
  const { m } = useI18n();
  const classes = ['split-cut-page'];
  if (cut) classes.push('has-cut');
  if (selected) classes.push('is-extract-selected');
  if (extract) classes.push('is-extract-mode');
  const stop = (action: SplitGridAction) => (event: { stopPropagation: () => void }) => {
    event.stopPropagation();
    dispatch(action);
  };
  return (
    <div className={classes.join(' ')} data-page-id={page.id} onClick={() => dispatch({ type: 'click', id: page.id })}>
      {extract && (
        <button
          type="button"
          role="checkbox"
          aria-checked={selected}
          className={selected ? 'split-extract-checkbox checked' : 'split-extract-checkbox'}
          title={selected ? m.split.extract.clearSelection : m.split.extract.allPages}
          aria-label={m.split.page.alt(position)}
          onClick={stop({ type: 'toggle-select', id: page.id })}
        >
          {selected && <Check size={14} strokeWidth={3} aria-hidden="true" />}
        </button>
      )}
      <div className="split-page-hover-actions" role="group" aria-label={m.split.page.actions(position)}>
        <IconButton label={m.split.page.zoom(position)} onClick={stop({ type: 'preview', id: page.id })}>
          <Maximize2 size={15} aria-hidden="true" />
        </IconButton>
        <IconButton label={m.split.page.rotate(position)} onClick={stop({ type: 'rotate', id: page.id })}>
          <RotateCw size={15} aria-hidden="true" />
        </IconButton>
        <IconButton label={m.split.page.duplicate(position)} onClick={stop({ type: 'duplicate', id: page.id, now: Date.now() })}>
          <Copy size={15} aria-hidden="true" />
        </IconButton>
        <IconButton className="danger" label={m.split.page.remove(position)} disabled={onlyPage} onClick={stop({ type: 'delete', id: page.id })}>
          <Trash2 size={15} aria-hidden="true" />
        </IconButton>
      </div>
      <LazyPdfThumbnail
        pdfDocument={document}
        pageNumber={page.pageNumber}
        scale={THUMBNAIL_SCALE}
        alt={m.split.page.alt(position)}
        wrapperClassName="split-cut-thumbnail"
        imageStyle={turned(page.rotation, 0.7)}
      />
      <span className="split-cut-page-number">{position}</span>
      {!extract && !last && (
        <button
          type="button"
          className={cut ? 'split-cut-marker active' : 'split-cut-marker'}
          aria-pressed={cut}
          aria-label={cut ? m.split.page.uncut(position) : m.split.page.cut(position)}
          title={cut ? m.split.page.uncut(position) : m.split.page.cut(position)}
          onClick={stop({ type: 'toggle-cut', position })}
        >
          <Scissors size={13} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}

interface SplitPreviewDialogProps {
  page: SplitPage;
  document: OpenedPdfDocument;
  onClose: () => void;
}

function SplitPreviewDialog({ page, document, onClose }: SplitPreviewDialogProps) {
  const { m } = useI18n();
  const scale = Math.min(3, 1.25 * Math.max(1, window.devicePixelRatio || 1));
  return (
    <div
      className="split-preview-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div className="split-preview-dialog" role="dialog" aria-modal="true" aria-label={m.split.preview.label}>
        <div className="split-preview-header">
          <strong>{m.split.preview.heading}</strong>
          <button type="button" aria-label={m.split.preview.close} title={m.split.preview.close} onClick={onClose}>
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <LazyPdfThumbnail
          pdfDocument={document}
          pageNumber={page.pageNumber}
          scale={scale}
          alt={m.split.page.alt(page.pageNumber)}
          wrapperClassName="split-preview-page"
          imageStyle={turned(page.rotation, 0.72)}
        />
      </div>
    </div>
  );
}
