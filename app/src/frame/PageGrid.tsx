import { useCallback, type ReactNode } from 'react';
import { ArrowLeft, ArrowRight, Copy, RotateCcw, RotateCw, Trash } from 'lucide-react';
import { useI18n } from '../i18n/useI18n';
import type { OpenedPdfDocument } from '../services/pdfDocument';
import { LazyPdfThumbnail } from './LazyPdfThumbnail';
import type { MoveDirection, PageItem } from './pageItems';
import { useReorder } from './useReorder';
import { GridSpacer, useGridWindow } from './useGridWindow';

export interface PageGridProps {
  pages: readonly PageItem[];
  /** The opened source documents, by `sourceIndex`. */
  documents: readonly (OpenedPdfDocument | null | undefined)[];
  onReorder: (from: number, to: number) => void;
  onMove: (position: number, direction: MoveDirection) => void;
  onRotate: (position: number, delta: number) => void;
  onDelete: (position: number) => void;
  /** Without it there is no duplicate button. */
  onDuplicate?: (position: number) => void;
  /** Drawn over a page's thumbnail. */
  renderOverlay?: (item: PageItem) => ReactNode;
}

const THUMBNAIL_SCALE = 0.75;

/** Pages as sheets in a grid, reordered by dragging or by their buttons. */
export function PageGrid({ pages, documents, onReorder, onMove, onRotate, onDelete, onDuplicate, renderOverlay }: PageGridProps) {
  const { m } = useI18n();
  const { bindContainer, itemHandlers, draggingIndex, dropSide } = useReorder({
    count: pages.length,
    axis: 'x',
    onReorder,
  });

  // A long grid holds only the cards near its visible part (the one being dragged too).
  const { bindGrid, slice, filling } = useGridWindow({
    count: pages.length,
    windowKey: documents[0] ?? null,
    cardSelector: '.paper-page-item',
    pinned: draggingIndex,
  });
  const bind = useCallback(
    (element: HTMLDivElement | null) => {
      bindContainer(element);
      bindGrid(element);
    },
    [bindContainer, bindGrid],
  );

  return (
    <div className="paper-grid" ref={bind} aria-busy={filling || undefined}>
      <GridSpacer height={slice.before} />
      {pages.slice(slice.start, slice.end).map((item, offset) => {
        const position = slice.start + offset;
        const source = documents[item.sourceIndex ?? 0];
        const side = dropSide(position);
        const classes = ['paper-page-item'];
        if (draggingIndex === position) classes.push('is-dragging');
        if (side === 'before') classes.push('drop-before');
        if (side === 'after') classes.push('drop-after');
        const label = m.pages.page(position + 1);
        return (
          <div key={item.id} className={classes.join(' ')} data-reorder-index={position} data-page-id={item.id} {...itemHandlers}>
            <div className="paper-sheet" title={m.pages.dragHint}>
              {source && (
                <LazyPdfThumbnail
                  pdfDocument={source}
                  pageNumber={item.originalIndex + 1}
                  scale={THUMBNAIL_SCALE}
                  alt={label}
                  wrapperClassName="paper-sheet-render"
                  imageStyle={{ transform: `rotate(${item.rotation}deg)`, transition: 'transform 0.25s ease' }}
                >
                  {renderOverlay?.(item)}
                </LazyPdfThumbnail>
              )}
              <div className="paper-hover-actions">
                <SheetButton label={m.pages.rotateLeft} onClick={() => onRotate(position, -90)}>
                  <RotateCcw size={15} aria-hidden="true" />
                </SheetButton>
                <SheetButton label={m.pages.rotateRight} onClick={() => onRotate(position, 90)}>
                  <RotateCw size={15} aria-hidden="true" />
                </SheetButton>
                {onDuplicate && (
                  <SheetButton label={m.pages.duplicatePage} onClick={() => onDuplicate(position)}>
                    <Copy size={15} aria-hidden="true" />
                  </SheetButton>
                )}
                <SheetButton label={m.pages.deletePage} danger onClick={() => onDelete(position)}>
                  <Trash size={15} aria-hidden="true" />
                </SheetButton>
              </div>
            </div>
            <div className="paper-meta-row">
              <span className="paper-page-num">
                {label}
                {item.rotation > 0 && <span className="paper-rotation">{item.rotation}°</span>}
              </span>
              <div className="paper-reorder-btns">
                <button
                  type="button"
                  className="paper-mini-btn"
                  title={m.pages.moveLeft}
                  aria-label={m.pages.moveLeft}
                  disabled={position === 0}
                  onClick={() => onMove(position, 'left')}
                >
                  <ArrowLeft size={13} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="paper-mini-btn"
                  title={m.pages.moveRight}
                  aria-label={m.pages.moveRight}
                  disabled={position === pages.length - 1}
                  onClick={() => onMove(position, 'right')}
                >
                  <ArrowRight size={13} aria-hidden="true" />
                </button>
              </div>
            </div>
          </div>
        );
      })}
      <GridSpacer height={slice.after} />
    </div>
  );
}

interface SheetButtonProps {
  label: string;
  danger?: boolean;
  onClick: () => void;
  children: ReactNode;
}

/** A button of a sheet's action bar; shared with the image grid. */
export function SheetButton({ label, danger = false, onClick, children }: SheetButtonProps) {
  return (
    <button
      type="button"
      className={danger ? 'sheet-action-btn danger' : 'sheet-action-btn'}
      title={label}
      aria-label={label}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
