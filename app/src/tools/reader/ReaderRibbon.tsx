// The reader's ribbon: the way back to the overview, the ribbon tabs, and one
// panel of tool groups (cursor modes, view, hand-offs, search, open, print).
import {
  Bookmark,
  Camera,
  ChevronDown,
  ChevronLeft,
  ChevronRight,
  Clipboard,
  FilePlus,
  FileSearch,
  FolderOpen,
  Hand,
  Highlighter,
  House,
  Maximize2,
  MousePointer,
  PenLine,
  Printer,
  RotateCcw,
  RotateCw,
  Search,
  Trash,
  Type,
  X,
  ZoomIn,
} from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type FormEvent, type KeyboardEvent, type ReactNode, type RefObject } from 'react';
import type { ToolId } from '../../catalog/toolCatalog';
import { useI18n } from '../../i18n/useI18n';
import type { CursorMode } from './cursorMode';
import type { SearchNotice } from './readerDocument';
import { RibbonDropdown } from './RibbonDropdown';
import { searchNeedle } from './textSearch';

export type RibbonTabId = 'file' | 'home' | 'convert' | 'edit' | 'organize' | 'comment' | 'view' | 'form' | 'protect' | 'help';

/** The ribbon tabs in order, with the tool a click hands the document to. */
export const RIBBON_TABS: ReadonlyArray<{ id: RibbonTabId; handoff?: ToolId }> = [
  { id: 'file' },
  { id: 'home' },
  { id: 'convert', handoff: 'pdf-to-word' },
  { id: 'edit', handoff: 'edit-pdf' },
  { id: 'organize', handoff: 'organize' },
  { id: 'comment' },
  { id: 'view' },
  { id: 'form' },
  { id: 'protect', handoff: 'protect-pdf' },
  { id: 'help' },
];

type MenuId = 'zoom' | 'pageFit' | 'rotate';

/** Delay before the search field takes the focus after Ctrl+F. */
const FIND_FOCUS_DELAY_MS = 50;

export interface SearchMatch {
  current: number;
  total: number;
  /** The needle the hits are of, and what the last search found besides hits. */
  needle?: string;
  notice?: SearchNotice;
}

export interface ReaderRibbonProps {
  cursorMode: CursorMode;
  onCursorModeChange(mode: CursorMode): void;
  onCopyClipboard(): void;
  onBackToHome?(): void;
  /** Hands the active document to a tool; absent in reader-only mode. */
  onHandoffTool?(toolId: ToolId): void;
  onZoomIn(): void;
  onZoomOut(): void;
  onZoomFitWidth(): void;
  onZoomFitPage(): void;
  onRotateLeft(): void;
  onRotateRight(): void;
  onToggleBookmarks(): void;
  onSearch(query: string): void;
  onSearchNext(): void;
  onSearchPrev(): void;
  searchMatch: SearchMatch;
  onOpenFile(): void;
  /** Absent while no document is active. */
  onPrint?(): void;
}

interface RibbonButtonProps {
  icon: ReactNode;
  label: string;
  title?: string;
  className?: string;
  active?: boolean;
  withArrow?: boolean;
  expanded?: boolean;
  onClick?(): void;
}

function RibbonButton({ icon, label, title, className, active, withArrow, expanded, onClick }: RibbonButtonProps) {
  const classes = ['quillo-ribbon-btn', className, active ? 'is-primary-action' : ''].filter(Boolean).join(' ');
  return (
    <button
      type="button"
      className={classes}
      title={title ?? label}
      aria-pressed={active === undefined ? undefined : active}
      aria-haspopup={expanded === undefined ? undefined : 'menu'}
      aria-expanded={expanded}
      onClick={onClick}
    >
      <span className="quillo-btn-icon-wrap">{icon}</span>
      <span className="quillo-btn-label">
        {label}
        {withArrow && <ChevronDown size={11} className="quillo-dropdown-arrow" aria-hidden="true" />}
      </span>
    </button>
  );
}

function ToolGroup({ caption, children, className }: { caption?: string; children: ReactNode; className?: string }) {
  return (
    <div className={className ? `quillo-tool-group ${className}` : 'quillo-tool-group'}>
      <div className="quillo-tool-group-content">{children}</div>
      {caption !== undefined && <span className="quillo-group-caption">{caption}</span>}
    </div>
  );
}

const Divider = () => <div className="quillo-group-divider" aria-hidden="true" />;

interface MenuButtonProps extends Omit<RibbonButtonProps, 'withArrow' | 'expanded' | 'onClick'> {
  id: MenuId;
  openMenu: MenuId | null;
  setOpenMenu(menu: MenuId | null): void;
  items: ReadonlyArray<{ text: string; run(): void }>;
}

function MenuButton({ id, openMenu, setOpenMenu, items, ...button }: MenuButtonProps) {
  const anchor = useRef<HTMLDivElement>(null);
  const isOpen = openMenu === id;
  return (
    <div ref={anchor} className="quillo-btn-menu-anchor">
      <RibbonButton {...button} withArrow expanded={isOpen} onClick={() => setOpenMenu(isOpen ? null : id)} />
      <RibbonDropdown isOpen={isOpen} anchorRef={anchor as RefObject<HTMLElement | null>} onClose={() => setOpenMenu(null)}>
        {items.map((item) => (
          <button
            key={item.text}
            type="button"
            role="menuitem"
            onClick={() => {
              item.run();
              setOpenMenu(null);
            }}
          >
            {item.text}
          </button>
        ))}
      </RibbonDropdown>
    </div>
  );
}

/** Pixels a wheel notch of lines or pages moves a row. */
const WHEEL_LINE_PX = 40;

/**
 * A plain wheel over a row wider than the window moves it sideways, so that
 * a mouse without a sideways wheel reaches its far end; a row that fits, or
 * a wheel with Ctrl, is left to the page.
 */
function useWheelAcross(row: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const element = row.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (event.ctrlKey || event.metaKey) return;
      if (element.scrollWidth <= element.clientWidth) return;
      const unit = event.deltaMode === 0 ? 1 : event.deltaMode === 1 ? WHEEL_LINE_PX : element.clientWidth;
      const along = Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
      if (along === 0) return;
      event.preventDefault();
      element.scrollLeft += along * unit;
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, [row]);
}

/** Whether `row` is wider than its box, followed as the window and the row change size. */
function useOverflowing(row: RefObject<HTMLElement | null>): boolean {
  const [overflowing, setOverflowing] = useState(false);
  useEffect(() => {
    const element = row.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const measure = () => setOverflowing(element.scrollWidth > element.clientWidth);
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    for (const child of element.children) observer.observe(child);
    measure();
    return () => observer.disconnect();
  }, [row]);
  return overflowing;
}

/** Scrolls `row` sideways as little as brings the whole of `element` into it. */
function revealAcross(row: HTMLElement, element: HTMLElement) {
  const outer = row.getBoundingClientRect();
  const inner = element.getBoundingClientRect();
  if (inner.right > outer.right) row.scrollLeft += inner.right - outer.right;
  else if (inner.left < outer.left) row.scrollLeft -= outer.left - inner.left;
}

export function ReaderRibbon(props: ReaderRibbonProps) {
  const { m } = useI18n();
  const r = m.reader;
  const [tab, setTab] = useState<RibbonTabId>('home');
  const [query, setQuery] = useState('');
  const [searchOpen, setSearchOpen] = useState(false);
  const [openMenu, setOpenMenu] = useState<MenuId | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const searchBox = useRef<HTMLDivElement>(null);
  useWheelAcross(strip);
  useWheelAcross(panel);
  const panelOverflowing = useOverflowing(panel);
  const latest = useRef(props);
  latest.current = props;
  const queryRef = useRef(query);
  queryRef.current = query;
  const handoff = props.onHandoffTool;

  // Whenever the box opens, its field takes the focus with its text selected.
  useLayoutEffect(() => {
    const field = input.current;
    if (!searchOpen || !field) return;
    field.focus({ preventScroll: true });
    field.select();
  }, [searchOpen]);

  // A query not searched yet starts its search; the query of the shown hits steps through them.
  const submit = useCallback((backwards: boolean) => {
    const { searchMatch, onSearch, onSearchNext, onSearchPrev } = latest.current;
    const text = queryRef.current;
    const needle = searchNeedle(text);
    if (needle === '') return;
    if (needle !== (searchMatch.needle ?? '')) onSearch(text.trim());
    else if (backwards) onSearchPrev();
    else onSearchNext();
  }, []);

  // Ctrl+F opens the box from anywhere; Escape anywhere closes it (keeping the hits).
  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'f') {
        event.preventDefault();
        setSearchOpen(true);
        const timer = setTimeout(() => {
          timers.delete(timer);
          // A field that already has the focus keeps what was typed meanwhile.
          const field = input.current;
          if (field && document.activeElement !== field) {
            field.focus();
            field.select();
          }
        }, FIND_FOCUS_DELAY_MS);
        timers.add(timer);
      } else if (event.key === 'F3' && !event.ctrlKey && !event.metaKey && !event.altKey) {
        // F3 and Shift+F3 step through the hits, or search a query not searched yet.
        event.preventDefault();
        if (searchNeedle(queryRef.current) === '') setSearchOpen(true);
        else submit(event.shiftKey);
      } else if (event.key === 'Escape' && input.current !== null && !event.defaultPrevented) {
        setSearchOpen(false);
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      for (const timer of timers) clearTimeout(timer);
    };
  }, [submit]);

  const onQueryChange = (value: string) => {
    setQuery(value);
    if (value.trim() === '') latest.current.onSearch('');
  };

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (searchNeedle(query) !== '') latest.current.onSearch(query.trim());
  };
  const onFieldKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      submit(event.shiftKey);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      setSearchOpen(false);
    }
  };
  const closeSearch = () => {
    setSearchOpen(false);
    setQuery('');
    props.onSearch('');
  };

  const { searchMatch } = props;
  const showNotice =
    searchMatch.total === 0 &&
    searchMatch.notice !== undefined &&
    searchMatch.notice !== 'none' &&
    searchMatch.needle === searchNeedle(query) &&
    searchNeedle(query) !== '';
  const mode = props.cursorMode;
  // The panel scrolls the whole box into view, up to its close button, when
  // the window is too narrow for all groups: as it opens, and as its counter
  // or notice widens it.
  const boxShape = searchOpen ? `${searchMatch.total > 0 ? `${searchMatch.current}/${searchMatch.total}` : ''}|${showNotice ? searchMatch.notice : ''}` : null;
  useLayoutEffect(() => {
    if (boxShape !== null && panel.current && searchBox.current) revealAcross(panel.current, searchBox.current);
  }, [boxShape]);

  return (
    <nav className="quillo-ribbon-bar" aria-label={r.controls.ribbon}>
      <div ref={strip} className="quillo-tab-strip">
        {props.onBackToHome && (
          <button type="button" className="quillo-tab-home-btn" title={m.app.backToOverview} onClick={props.onBackToHome}>
            <House size={16} aria-hidden="true" />
            {m.app.overview}
          </button>
        )}
        <div className="quillo-tab-brand">
          <span className="quillo-brand-badge">PDF</span>
        </div>
        <div className="quillo-tabs-list" role="tablist">
          {RIBBON_TABS.filter((entry) => entry.handoff === undefined || handoff !== undefined).map((entry) => (
            <button
              key={entry.id}
              type="button"
              role="tab"
              aria-selected={tab === entry.id}
              className={tab === entry.id ? 'quillo-tab-btn is-active' : 'quillo-tab-btn'}
              onClick={() => {
                setTab(entry.id);
                if (entry.handoff) handoff?.(entry.handoff);
              }}
            >
              {r.tabs[entry.id]}
            </button>
          ))}
        </div>
      </div>

      <div ref={panel} className={panelOverflowing ? 'quillo-ribbon-panel is-overflowing' : 'quillo-ribbon-panel'}>
        <ToolGroup caption={r.ribbonGroups.select}>
          <RibbonButton icon={<Hand size={20} />} label={r.ribbon.hand} active={mode === 'hand'} onClick={() => props.onCursorModeChange('hand')} />
          <RibbonButton
            icon={<MousePointer size={20} />}
            label={r.ribbon.select}
            active={mode === 'select'}
            onClick={() => props.onCursorModeChange('select')}
          />
          <RibbonButton
            icon={<Camera size={20} />}
            label={r.ribbon.snapshot}
            active={mode === 'snapshot'}
            onClick={() => props.onCursorModeChange('snapshot')}
          />
          <RibbonButton icon={<Clipboard size={20} />} label={r.ribbon.clipboard} onClick={props.onCopyClipboard} />
        </ToolGroup>
        <Divider />
        <ToolGroup caption={r.ribbonGroups.view}>
          <RibbonButton icon={<Bookmark size={20} />} label={r.ribbon.bookmark} onClick={props.onToggleBookmarks} />
          <MenuButton
            id="zoom"
            openMenu={openMenu}
            setOpenMenu={setOpenMenu}
            icon={<ZoomIn size={20} />}
            label={r.ribbon.zoom}
            items={[
              { text: `+ ${r.controls.zoomIn}`, run: () => latest.current.onZoomIn() },
              { text: `- ${r.controls.zoomOut}`, run: () => latest.current.onZoomOut() },
              { text: r.ribbon.fitWidth, run: () => latest.current.onZoomFitWidth() },
              { text: r.ribbon.fitPage, run: () => latest.current.onZoomFitPage() },
            ]}
          />
          <MenuButton
            id="pageFit"
            openMenu={openMenu}
            setOpenMenu={setOpenMenu}
            icon={<Maximize2 size={20} />}
            label={r.ribbon.pageFit}
            items={[
              { text: r.ribbon.fitWidth, run: () => latest.current.onZoomFitWidth() },
              { text: r.ribbon.fitPage, run: () => latest.current.onZoomFitPage() },
            ]}
          />
          <MenuButton
            id="rotate"
            openMenu={openMenu}
            setOpenMenu={setOpenMenu}
            icon={<RotateCw size={20} />}
            label={r.ribbon.rotateView}
            items={[
              { text: r.ribbon.rotateRight, run: () => latest.current.onRotateRight() },
              { text: r.ribbon.rotateLeft, run: () => latest.current.onRotateLeft() },
            ]}
          />
        </ToolGroup>
        <Divider />
        <ToolGroup caption={r.ribbonGroups.comment}>
          {handoff && <RibbonButton icon={<PenLine size={20} />} label={r.ribbon.editText} onClick={() => handoff('edit-pdf')} />}
          <RibbonButton icon={<Type size={20} />} label={r.ribbon.typewriter} />
          <RibbonButton icon={<Highlighter size={20} />} label={r.ribbon.highlight} />
        </ToolGroup>
        {handoff && (
          <>
            <Divider />
            <ToolGroup caption={r.ribbonGroups.pages}>
              <RibbonButton icon={<RotateCcw size={20} />} label={r.ribbon.rotatePages} withArrow onClick={() => handoff('rotate')} />
              <RibbonButton icon={<FilePlus size={20} />} label={r.ribbon.insert} withArrow onClick={() => handoff('merge')} />
              <RibbonButton icon={<Trash size={20} />} label={r.ribbon.deletePages} onClick={() => handoff('delete-pages')} />
              <RibbonButton icon={<FileSearch size={20} />} label={r.ribbon.quickRecognition} onClick={() => handoff('pdf-ocr')} />
            </ToolGroup>
          </>
        )}
        <Divider />
        <ToolGroup className="quillo-tool-group-right">
          <div ref={searchBox} className="quillo-search-container">
            {searchOpen ? (
              <form className="quillo-search-bar-active" role="search" onSubmit={onSubmit}>
                <Search size={15} className="quillo-search-icon" aria-hidden="true" />
                <input
                  ref={input}
                  className="quillo-search-input"
                  type="text"
                  value={query}
                  placeholder={r.ribbon.searchPlaceholder}
                  aria-label={r.ribbon.searchPlaceholder}
                  onChange={(event) => onQueryChange(event.target.value)}
                  onKeyDown={onFieldKeyDown}
                />
                {searchMatch.total > 0 && (
                  <span className="quillo-search-matches" aria-live="polite">{`${searchMatch.current}/${searchMatch.total}`}</span>
                )}
                {showNotice && (
                  <span className="quillo-search-matches" aria-live="polite">
                    {searchMatch.notice === 'noText' ? r.ribbon.noTextLayer : r.ribbon.noMatches}
                  </span>
                )}
                <button
                  type="button"
                  className="quillo-search-nav-btn"
                  title={`${r.ribbon.searchPrev} (Shift+Enter)`}
                  aria-label={r.ribbon.searchPrev}
                  onClick={props.onSearchPrev}
                >
                  <ChevronLeft size={15} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="quillo-search-nav-btn"
                  title={`${r.ribbon.searchNext} (Enter)`}
                  aria-label={r.ribbon.searchNext}
                  onClick={props.onSearchNext}
                >
                  <ChevronRight size={15} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="quillo-search-close-btn"
                  title={r.ribbon.searchClose}
                  aria-label={r.ribbon.searchClose}
                  onClick={closeSearch}
                >
                  <X size={15} aria-hidden="true" />
                </button>
              </form>
            ) : (
              <RibbonButton
                icon={<Search size={20} />}
                label={r.controls.find}
                title={r.controls.findTitle}
                onClick={() => setSearchOpen(true)}
              />
            )}
          </div>
          <RibbonButton
            icon={<FolderOpen size={20} />}
            label={r.controls.open}
            title={r.controls.openTitle}
            className="quillo-open-btn"
            onClick={props.onOpenFile}
          />
          {props.onPrint && (
            <RibbonButton icon={<Printer size={20} />} label={r.controls.print} title={r.controls.printTitle} onClick={props.onPrint} />
          )}
        </ToolGroup>
      </div>
    </nav>
  );
}
