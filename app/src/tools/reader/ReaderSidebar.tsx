// The sidebar left of the stage: a rail of view buttons and, while open,
// the page thumbnails or the document outline.
import { Bookmark, ChevronRight, ChevronsLeft, ChevronsRight, LayoutGrid } from 'lucide-react';
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { LazyPdfThumbnail } from '../../frame/LazyPdfThumbnail';
import { useI18n } from '../../i18n/useI18n';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import { columnLayout, WINDOWED_FROM_ITEMS } from '../../frame/columnWindow';
import type { ReaderBookmark } from './readerDocument';
import { useColumnWindow } from '../../frame/useColumnWindow';

export type SidebarView = 'thumbnails' | 'bookmarks';

/** Thumbnails are drawn at this share of the page's size in points. */
const THUMBNAIL_SCALE = 0.18;
/** A card's height and the space between cards, in px, until a card is measured. */
const CARD_GUESS = { height: 162, gap: 10 };
/** Cards this far beyond the visible part of a long list are in the page. */
const CARD_MARGIN_PX = 1200;

export interface ReaderSidebarProps {
  pageCount: number;
  currentPage: number;
  pdfDocument: OpenedPdfDocument | null;
  bookmarks: readonly ReaderBookmark[];
  isOpen: boolean;
  onToggleOpen(): void;
  onSelectPage(page: number): void;
}

function RailButton(props: { label: string; className?: string; active?: boolean; onClick(): void; children: ReactNode }) {
  const classes = ['quillo-rail-btn', props.className, props.active ? 'is-active' : ''].filter(Boolean).join(' ');
  return (
    <button type="button" className={classes} title={props.label} aria-label={props.label} onClick={props.onClick}>
      {props.children}
    </button>
  );
}

function BookmarkTree({ items, onSelectPage }: { items: readonly ReaderBookmark[]; onSelectPage(page: number): void }) {
  return (
    <ul className="quillo-bookmark-tree">
      {items.map((item, index) => (
        <li key={index} className="quillo-bookmark-node">
          <button
            type="button"
            className="quillo-bookmark-link"
            onClick={() => {
              if (item.pageNumber !== undefined) onSelectPage(item.pageNumber);
            }}
          >
            <ChevronRight size={13} className="quillo-bookmark-bullet" aria-hidden="true" />
            <span className="quillo-bookmark-title">{item.title}</span>
            {item.pageNumber !== undefined && <span className="quillo-bookmark-page">({item.pageNumber})</span>}
          </button>
          {item.items && item.items.length > 0 && <BookmarkTree items={item.items} onSelectPage={onSelectPage} />}
        </li>
      ))}
    </ul>
  );
}

export function ReaderSidebar({ pageCount, currentPage, pdfDocument, bookmarks, isOpen, onToggleOpen, onSelectPage }: ReaderSidebarProps) {
  const { m } = useI18n();
  const s = m.reader.sidebar;
  const [view, setView] = useState<SidebarView>('thumbnails');
  const bodyRef = useRef<HTMLDivElement>(null);

  // A long document's list holds only the cards near its visible part.
  const showsThumbnails = isOpen && view === 'thumbnails';
  const [card, setCard] = useState(CARD_GUESS);
  const layout = useMemo(
    () =>
      showsThumbnails && pageCount > WINDOWED_FROM_ITEMS
        ? columnLayout(pageCount, () => ({ width: 0, height: card.height }), card.gap)
        : null,
    [showsThumbnails, pageCount, card],
  );
  const listOf = useCallback((body: HTMLElement) => body.querySelector('.quillo-thumbs-list'), []);
  const { shown } = useColumnWindow({
    scrollerRef: bodyRef,
    columnOf: listOf,
    layout,
    windowKey: pdfDocument,
    startItem: 1,
    margin: CARD_MARGIN_PX,
  });
  const windowed = layout !== null;
  useLayoutEffect(() => {
    if (!windowed) return;
    const list = bodyRef.current && listOf(bodyRef.current);
    const sample = list?.querySelector<HTMLElement>('.quillo-thumb-card:not(.is-active)');
    if (!list || !sample) return;
    const measured = { height: sample.offsetHeight, gap: parseFloat(getComputedStyle(list).rowGap) || 0 };
    if (measured.height > 0) {
      setCard((known) => (known.height === measured.height && known.gap === measured.gap ? known : measured));
    }
  }, [windowed, listOf]);

  const show = (next: SidebarView) => {
    setView(next);
    if (!isOpen) onToggleOpen();
  };
  const onCardKey = (event: KeyboardEvent, page: number) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    onSelectPage(page);
  };

  const cards = [];
  if (showsThumbnails) {
    if (shown && shown.first > 1) {
      cards.push(<div key="before" className="quillo-pages-spacer" aria-hidden="true" style={{ height: `${shown.before}px` }} />);
    }
    for (let page = shown ? shown.first : 1; page <= (shown ? shown.last : pageCount); page++) {
      cards.push(
        <div
          key={page}
          role="button"
          tabIndex={0}
          className={page === currentPage ? 'quillo-thumb-card is-active' : 'quillo-thumb-card'}
          data-page-number={page}
          onClick={() => onSelectPage(page)}
          onKeyDown={(event) => onCardKey(event, page)}
        >
          {pdfDocument ? (
            <LazyPdfThumbnail
              pdfDocument={pdfDocument}
              pageNumber={page}
              scale={THUMBNAIL_SCALE}
              alt={`${s.page} ${page}`}
              wrapperClassName="quillo-thumb-wrapper"
            />
          ) : (
            <div className="quillo-thumb-wrapper" />
          )}
          <span className="quillo-thumb-number">{page}</span>
        </div>,
      );
    }
    if (shown && shown.last < pageCount) {
      cards.push(<div key="after" className="quillo-pages-spacer" aria-hidden="true" style={{ height: `${shown.after}px` }} />);
    }
  }

  const toggleLabel = isOpen ? 'Collapse sidebar' : 'Expand sidebar';
  return (
    <aside className={`quillo-reader-sidebar ${isOpen ? 'is-open' : 'is-collapsed'}`} aria-label={s.region}>
      <div className="quillo-sidebar-rail">
        <RailButton label={s.thumbnails} active={isOpen && view === 'thumbnails'} onClick={() => show('thumbnails')}>
          <LayoutGrid size={18} aria-hidden="true" />
        </RailButton>
        <RailButton label={s.outline} active={isOpen && view === 'bookmarks'} onClick={() => show('bookmarks')}>
          <Bookmark size={18} aria-hidden="true" />
        </RailButton>
        <div className="quillo-rail-spacer" />
        <RailButton label={toggleLabel} className="quillo-rail-toggle" onClick={onToggleOpen}>
          {isOpen ? <ChevronsLeft size={16} aria-hidden="true" /> : <ChevronsRight size={16} aria-hidden="true" />}
        </RailButton>
      </div>
      {isOpen && (
        <div className="quillo-sidebar-pane">
          <div className="quillo-sidebar-header">
            <h2 className="quillo-sidebar-title">{view === 'thumbnails' ? s.thumbnails : s.outline}</h2>
          </div>
          <div ref={bodyRef} className="quillo-sidebar-body">
            {view === 'thumbnails' ? (
              <div className="quillo-thumbs-list">{cards}</div>
            ) : bookmarks.length > 0 ? (
              <div className="quillo-bookmarks-container">
                <BookmarkTree items={bookmarks} onSelectPage={onSelectPage} />
              </div>
            ) : (
              <div className="quillo-empty-bookmarks">
                <p>{s.noOutline}</p>
              </div>
            )}
          </div>
        </div>
      )}
    </aside>
  );
}
