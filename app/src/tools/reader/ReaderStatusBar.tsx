import { ChevronLeft, ChevronRight, Maximize2, ZoomIn, ZoomOut } from 'lucide-react';
import type { ReactNode } from 'react';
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

function StatusButton(props: { label: string; disabled?: boolean; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="quillo-status-btn"
      title={props.label}
      aria-label={props.label}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

/** The floating bar over the stage: page navigation and zoom. */
export function ReaderStatusBar(props: ReaderStatusBarProps) {
  const { m } = useI18n();
  const { currentPage, pageCount, scale } = props;
  return (
    <div className="quillo-floating-status-bar">
      <div className="quillo-status-nav">
        <StatusButton label={m.reader.controls.previousPage} disabled={currentPage <= 1} onClick={props.onPreviousPage}>
          <ChevronLeft size={16} aria-hidden="true" />
        </StatusButton>
        <span className="quillo-status-page-indicator">{m.reader.status.pageOf(currentPage, pageCount)}</span>
        <StatusButton label={m.reader.controls.nextPage} disabled={currentPage >= pageCount} onClick={props.onNextPage}>
          <ChevronRight size={16} aria-hidden="true" />
        </StatusButton>
      </div>
      <div className="quillo-status-zoom">
        <StatusButton label={m.reader.controls.zoomOut} onClick={props.onZoomOut}>
          <ZoomOut size={15} aria-hidden="true" />
        </StatusButton>
        <span className="quillo-status-zoom-val">{m.reader.status.zoomPercent(zoomPercent(scale))}</span>
        <StatusButton label={m.reader.controls.zoomIn} onClick={props.onZoomIn}>
          <ZoomIn size={15} aria-hidden="true" />
        </StatusButton>
        <StatusButton label={m.reader.ribbon.fitWidth} onClick={props.onFitWidth}>
          <Maximize2 size={14} aria-hidden="true" />
        </StatusButton>
      </div>
    </div>
  );
}
