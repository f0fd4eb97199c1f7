import { useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { Redo2, RotateCcw, RotateCw, Trash, Trash2, Undo2 } from 'lucide-react';
import { LazyPdfThumbnail } from '../../frame/LazyPdfThumbnail';
import { rotatePageItem, samePageItems, type PageItem } from '../../frame/pageItems';
import { GridSpacer, useGridWindow } from '../../frame/useGridWindow';
import { useI18n } from '../../i18n/useI18n';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import {
  clickSelection,
  historyKeyAction,
  liveSelection,
  pushHistory,
  redoHistory,
  selectionState,
  startHistory,
  undoHistory,
  type DeleteHistory,
} from './organizeState';

export interface DeletePagesViewProps {
  fileName: string;
  document: OpenedPdfDocument;
  pages: PageItem[];
  initialPages: PageItem[];
  onPages: (pages: PageItem[]) => void;
  onChangeFile: () => void;
}

/** Select pages and delete them, with undo and redo. Its history starts with the list it is given. */
export function DeletePagesView({ fileName, document: pdf, pages, initialPages, onPages, onChangeFile }: DeletePagesViewProps) {
  const { m } = useI18n();
  const t = m.organize.deletePages;
  const [history, setHistory] = useState<DeleteHistory>(() => startHistory(pages));
  const [selection, setSelection] = useState<Set<string>>(() => new Set());
  const [anchor, setAnchor] = useState<string | null>(null);
  const [status, setStatus] = useState('');
  const historyRef = useRef(history);
  historyRef.current = history;
  const onPagesRef = useRef(onPages);
  onPagesRef.current = onPages;

  const present = history.present;
  // Worked out once per change of the pages or the choice, not at each
  // render: the grid's window renders the view again as it scrolls.
  const selected = useMemo(() => liveSelection(selection, present), [selection, present]);
  const state = useMemo(() => selectionState(selected, present), [selected, present]);
  const unchanged = useMemo(() => samePageItems(present, initialPages), [present, initialPages]);
  const onlyOne = present.length <= 1;

  const apply = (next: DeleteHistory) => {
    if (next === historyRef.current) return;
    historyRef.current = next;
    setHistory(next);
    onPagesRef.current(next.present);
  };
  const change = (next: PageItem[]) => apply(pushHistory(historyRef.current, next));

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = historyKeyAction(event);
      if (action === null) return;
      event.preventDefault();
      apply(action === 'undo' ? undoHistory(historyRef.current) : redoHistory(historyRef.current));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const toggle = (id: string, shift: boolean) => {
    const next = clickSelection(selected, anchor, present, id, shift);
    setSelection(next.selection);
    setAnchor(next.anchor);
  };

  const onSelectAll = () => {
    setSelection(state === 'all' ? new Set() : new Set(present.map((page) => page.id)));
    setAnchor(null);
  };

  const removeSelected = () => {
    if (state !== 'some') return;
    const count = selected.size;
    change(present.filter((page) => !selected.has(page.id)));
    setSelection(new Set());
    setAnchor(null);
    setStatus(t.deleted(count));
  };

  const removeOne = (position: number) => {
    if (onlyOne) return;
    const id = present[position].id;
    change(present.filter((_, k) => k !== position));
    setSelection((previous) => {
      const next = new Set(previous);
      next.delete(id);
      return next;
    });
    setStatus(t.deletedOne(position + 1));
  };

  // A long grid holds only the cards near its visible part.
  const { bindGrid, slice, filling } = useGridWindow({ count: present.length, windowKey: pdf, cardSelector: '.delete-page-card' });

  const selectAllRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (selectAllRef.current) selectAllRef.current.indeterminate = state === 'some';
  }, [state]);

  return (
    <>
      <div className="organizer-toolbar delete-pages-toolbar">
        <div className="toolbar-group">
          <span className="file-pill" title={fileName}>
            {fileName}
          </span>
          <span className="count-pill">{m.organize.toolbar.pages(present.length)}</span>
        </div>
        <div className="toolbar-actions">
          <button
            type="button"
            className="btn-secondary btn-sm"
            title={t.undoTitle}
            disabled={history.past.length === 0}
            onClick={() => apply(undoHistory(historyRef.current))}
          >
            <Undo2 size={15} aria-hidden="true" />
            {t.undo}
          </button>
          <button
            type="button"
            className="btn-secondary btn-sm"
            title={t.redoTitle}
            disabled={history.future.length === 0}
            onClick={() => apply(redoHistory(historyRef.current))}
          >
            <Redo2 size={15} aria-hidden="true" />
            {t.redo}
          </button>
          <button type="button" className="btn-secondary btn-sm delete-pages-remove" disabled={state !== 'some'} onClick={removeSelected}>
            <Trash2 size={15} aria-hidden="true" />
            {selected.size > 0 ? t.removeCount(selected.size) : t.removeSelected}
          </button>
          <button
            type="button"
            className="btn-secondary btn-sm"
            title={t.resetTitle}
            disabled={unchanged}
            onClick={() => change(initialPages.slice())}
          >
            {m.organize.toolbar.reset}
          </button>
          <button type="button" className="btn-secondary btn-sm danger" onClick={onChangeFile}>
            {m.organize.toolbar.changeFile}
          </button>
        </div>
      </div>
      <div className="delete-pages-selectbar">
        <label className="delete-pages-selectall">
          <input ref={selectAllRef} type="checkbox" checked={state === 'all'} onChange={onSelectAll} />
          {t.selectAll}
        </label>
        <span className="delete-pages-count">{t.selectedCount(selected.size, present.length)}</span>
        {state === 'all' && <span className="delete-pages-floor">{t.floor}</span>}
        <span className="delete-pages-status" role="status" aria-live="polite">
          {status}
        </span>
      </div>
      <div className="delete-page-grid" ref={bindGrid} aria-busy={filling || undefined}>
        <GridSpacer height={slice.before} />
        {present.slice(slice.start, slice.end).map((item, offset) => (
          <DeletePageCard
            key={item.id}
            item={item}
            position={slice.start + offset}
            document={pdf}
            selected={selected.has(item.id)}
            onlyOne={onlyOne}
            onToggle={toggle}
            onRotate={(delta) => change(rotatePageItem(present, slice.start + offset, delta))}
            onDelete={() => removeOne(slice.start + offset)}
          />
        ))}
        <GridSpacer height={slice.after} />
      </div>
    </>
  );
}

interface DeletePageCardProps {
  item: PageItem;
  position: number;
  document: OpenedPdfDocument;
  selected: boolean;
  onlyOne: boolean;
  onToggle: (id: string, shift: boolean) => void;
  onRotate: (delta: number) => void;
  onDelete: () => void;
}

function DeletePageCard({ item, position, document: pdf, selected, onlyOne, onToggle, onRotate, onDelete }: DeletePageCardProps) {
  const { m } = useI18n();
  const t = m.organize.deleteGrid;
  const p = position + 1;
  const quarter = item.rotation % 180 !== 0;
  const stop = (event: MouseEvent) => event.stopPropagation();
  return (
    <div className={selected ? 'delete-page-card selected' : 'delete-page-card'} data-page-id={item.id}>
      <div className="delete-page-sheet" onClick={(event) => onToggle(item.id, event.shiftKey)}>
        <LazyPdfThumbnail
          pdfDocument={pdf}
          pageNumber={item.originalIndex + 1}
          scale={0.75}
          alt={t.pageAlt(p)}
          wrapperClassName="delete-page-render"
          imageStyle={{ transform: `rotate(${item.rotation}deg) scale(${quarter ? 0.707 : 1})`, transition: 'transform 0.25s ease' }}
        />
        <label className="delete-page-check" onClick={stop}>
          <input
            type="checkbox"
            checked={selected}
            aria-label={t.select(p)}
            onClick={(event) => {
              // Taken here, where Shift is known; the controlled box follows the state.
              event.stopPropagation();
              onToggle(item.id, event.shiftKey);
            }}
            onChange={() => {}}
          />
        </label>
        <div className="delete-page-turns" onClick={stop}>
          <button type="button" title={t.turnLeftTitle} aria-label={t.turnLeft(p)} onClick={() => onRotate(-90)}>
            <RotateCcw size={15} aria-hidden="true" />
          </button>
          <button type="button" title={t.turnRightTitle} aria-label={t.turnRight(p)} onClick={() => onRotate(90)}>
            <RotateCw size={15} aria-hidden="true" />
          </button>
        </div>
        <button
          type="button"
          className="delete-page-trash"
          aria-label={t.delete(p)}
          title={onlyOne ? m.organize.deletePages.floor : t.delete(p)}
          disabled={onlyOne}
          onClick={(event) => {
            event.stopPropagation();
            onDelete();
          }}
        >
          <Trash size={20} aria-hidden="true" />
        </button>
      </div>
      <span className="delete-page-number">{p}</span>
    </div>
  );
}
