import { ChevronLeft, ChevronRight, Maximize2, ZoomIn, ZoomOut } from 'lucide-react';
import { useI18n } from '../../i18n/useI18n';
import { zoomPercent } from './readerZoom';

export interface ReaderStatusBarProps {
  currentPage: number;
  pageCount: number;
  scale: number;
  onPreviousPage(): void;
  onNextPage(): void;
  onZoomOut(): void;
  onZoomIn(): void;
  onFitWidth(): void;
}

/** The floating bar over the stage: page navigation and zoom. */
export function ReaderStatusBar(props: ReaderStatusBarProps) {
  const { m } = useI18n();
  const { currentPage, pageCount, scale } = props;
  return (
    <div className="quillo-floating-status-bar">
      <div className="quillo-status-nav">
        <button
          type="button"
          className="quillo-status-btn"
          title={m.reader.controls.previousPage}
          aria-label={m.reader.controls.previousPage}
          disabled={currentPage <= 1}
          onClick={props.onPreviousPage}
        >
          <ChevronLeft size={16} aria-hidden="true" />
        </button>
        <span className="quillo-status-page-indicator">{m.reader.status.pageOf(currentPage, pageCount)}</span>
        <button
          type="button"
          className="quillo-status-btn"
          title={m.reader.controls.nextPage}
          aria-label={m.reader.controls.nextPage}
          disabled={currentPage >= pageCount}
          onClick={props.onNextPage}
        >
          <ChevronRight size={16} aria-hidden="true" />
        </button>
      </div>
      <div className="quillo-status-zoom">
        <button
          type="button"
          className="quillo-status-btn"
          title={m.reader.controls.zoomOut}
          aria-label={m.reader.controls.zoomOut}
          onClick={props.onZoomOut}
        >
          <ZoomOut size={15} aria-hidden="true" />
        </button>
        <span className="quillo-status-zoom-val">{m.reader.status.zoomPercent(zoomPercent(scale))}</span>
        <button
          type="button"
          className="quillo-status-btn"
          title={m.reader.controls.zoomIn}
          aria-label={m.reader.controls.zoomIn}
          onClick={props.onZoomIn}
        >
          <ZoomIn size={15} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="quillo-status-btn"
          title={m.reader.ribbon.fitWidth}
          aria-label={m.reader.ribbon.fitWidth}
          onClick={props.onFitWidth}
        >
          <Maximize2 size={14} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
