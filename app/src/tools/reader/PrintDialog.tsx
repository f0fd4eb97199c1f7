// The reader's print dialog: page range, copies and orientation beside a
// preview of one page. The printing itself happens in the system's print
// dialog, preset with this dialog's copies and orientation.
import { ChevronLeft, ChevronRight, LoaderCircle, Printer, X } from 'lucide-react';
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { LazyPdfThumbnail } from '../../frame/LazyPdfThumbnail';
import { useI18n } from '../../i18n/useI18n';
import type { PrintOrientation } from '../../platform/print';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { copiesFromField, pageSizeMillimetres, printRequestOf, type PrintRangeOption, type PrintRequest } from './printRequest';

const PREVIEW_SCALE = 0.35;
const ORIENTATIONS: readonly PrintOrientation[] = ['auto', 'portrait', 'landscape'];

export interface PrintDialogProps {
  pdfDocument: OpenedPdfDocument;
  pageCount: number;
  currentPage: number;
  pageSizes: readonly PageSize[];
  isPreparing: boolean;
  onPrint(request: PrintRequest): void;
  onClose(): void;
}

export function PrintDialog({ pdfDocument, pageCount, currentPage, pageSizes, isPreparing, onPrint, onClose }: PrintDialogProps) {
  const { m } = useI18n();
  const t = m.reader.printModal;
  const [rangeOption, setRangeOption] = useState<PrintRangeOption>('all');
  const [customText, setCustomText] = useState('');
  const [invalid, setInvalid] = useState(false);
  const [copies, setCopies] = useState(1);
  const [copiesText, setCopiesText] = useState('1');
  const [orientation, setOrientation] = useState<PrintOrientation>('auto');
  const [previewPage, setPreviewPage] = useState(currentPage);
  const customInput = useRef<HTMLInputElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      close.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  useEffect(() => {
    if (rangeOption === 'custom') customInput.current?.focus();
  }, [rangeOption]);

  // The dialog takes the keyboard when it opens: the chosen page range has
  // the focus, the arrow keys change it and Enter prints.
  const rangeGroup = useRef<HTMLDivElement>(null);
  useEffect(() => {
    rangeGroup.current?.querySelector<HTMLInputElement>('input[name="print-range"]:checked')?.focus();
  }, []);

  const chooseRange = (option: PrintRangeOption) => {
    setRangeOption(option);
    if (option !== 'custom') setInvalid(false);
    if (option === 'current') setPreviewPage(currentPage);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (isPreparing) return;
    const request = printRequestOf({ rangeOption, customText, copies, orientation }, currentPage, pageCount);
    if (request === null) {
      setInvalid(true);
      return;
    }
    onPrint(request);
  };

  const previewSize = pageSizes[previewPage - 1];
  const millimetres = previewSize ? pageSizeMillimetres(previewSize) : null;

  return (
    <div
      className="quillo-print-backdrop"
      role="dialog"
      aria-modal="true"
      aria-label={t.title}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && !isPreparing) onClose();
      }}
    >
      <div className="quillo-print-dialog">
        <div className="quillo-print-header">
          <h2 className="quillo-print-title">
            <Printer size={18} className="quillo-print-icon" aria-hidden="true" />
            {t.title}
          </h2>
          <button type="button" className="quillo-print-close" aria-label={t.close} disabled={isPreparing} onClick={onClose}>
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <form className="quillo-print-form" onSubmit={submit}>
          <div className="quillo-print-body">
            <div className="quillo-print-settings">
              <div className="quillo-print-section">
                <span className="quillo-print-label">{t.printer}</span>
                <div className="quillo-print-field">
                  <div className="quillo-print-select-simulated">{t.systemPrinter}</div>
                </div>
              </div>
              <div className="quillo-print-section">
                <label className="quillo-print-label" htmlFor="quillo-print-copies">
                  {t.copies}
                </label>
                <div className="quillo-print-field">
                  <input
                    id="quillo-print-copies"
                    className="quillo-print-input quillo-print-copies-input"
                    type="number"
                    min={1}
                    max={999}
                    value={copiesText}
                    disabled={isPreparing}
                    onChange={(event) => {
                      setCopiesText(event.target.value);
                      setCopies(copiesFromField(event.target.value));
                    }}
                  />
                </div>
              </div>
              <div className="quillo-print-section">
                <span className="quillo-print-label">{t.pageRange}</span>
                <div ref={rangeGroup} className="quillo-print-radio-group" role="radiogroup" aria-label={t.pageRange}>
                  {(
                    [
                      ['all', t.allPages(pageCount)],
                      ['current', t.currentPage(currentPage)],
                      ['custom', t.customPages],
                    ] as const
                  ).map(([value, text]) => (
                    <label
                      key={value}
                      className="quillo-print-radio-label"
                      onClick={
                        value === 'custom'
                          ? (event) => {
                              // A click on the label's text would, once over, give
                              // the keyboard to the radio button (WebKit focuses the
                              // control after clicking it), and a range typed at once
                              // would be lost: the choice is made here and the range
                              // field keeps the focus it takes when it is shown.
                              if (event.target !== event.currentTarget || isPreparing) return;
                              event.preventDefault();
                              chooseRange('custom');
                              customInput.current?.focus();
                            }
                          : undefined
                      }
                    >
                      <input
                        type="radio"
                        name="print-range"
                        value={value}
                        checked={rangeOption === value}
                        disabled={isPreparing}
                        onChange={() => chooseRange(value)}
                      />
                      {text}
                    </label>
                  ))}
                  {rangeOption === 'custom' && (
                    <div className="quillo-print-custom-range">
                      <input
                        ref={customInput}
                        className={invalid ? 'quillo-print-input quillo-print-input-error' : 'quillo-print-input'}
                        type="text"
                        value={customText}
                        placeholder={t.customPagesPlaceholder}
                        aria-label={t.customPages}
                        aria-invalid={invalid}
                        disabled={isPreparing}
                        onChange={(event) => {
                          setCustomText(event.target.value);
                          setInvalid(false);
                        }}
                      />
                      {invalid && (
                        <span className="quillo-print-error-text" role="alert">
                          {t.invalidRange}
                        </span>
                      )}
                    </div>
                  )}
                </div>
              </div>
              <div className="quillo-print-section">
                <span className="quillo-print-label">{t.orientation}</span>
                <div className="quillo-print-orientation-group" role="radiogroup" aria-label={t.orientation}>
                  {ORIENTATIONS.map((value) => (
                    <label key={value} className="quillo-print-radio-label">
                      <input
                        type="radio"
                        name="print-orientation"
                        value={value}
                        checked={orientation === value}
                        disabled={isPreparing}
                        onChange={() => setOrientation(value)}
                      />
                      {value === 'auto' ? t.orientationAuto : value === 'portrait' ? t.orientationPortrait : t.orientationLandscape}
                    </label>
                  ))}
                </div>
              </div>
            </div>
            <div className="quillo-print-preview-pane">
              <span className="quillo-print-label">{t.preview}</span>
              <div className="quillo-print-preview-container">
                <div className="quillo-print-sheet">
                  <LazyPdfThumbnail
                    key={previewPage}
                    pdfDocument={pdfDocument}
                    pageNumber={previewPage}
                    scale={PREVIEW_SCALE}
                    alt={t.previewPage(previewPage, pageCount)}
                    wrapperClassName="quillo-print-thumb-wrapper"
                  />
                </div>
              </div>
              <div className="quillo-print-preview-controls">
                <button
                  type="button"
                  className="quillo-print-nav-btn"
                  aria-label={m.reader.controls.previousPage}
                  disabled={previewPage <= 1 || isPreparing}
                  onClick={() => setPreviewPage((page) => Math.max(1, page - 1))}
                >
                  <ChevronLeft size={16} aria-hidden="true" />
                </button>
                <span className="quillo-print-preview-counter">{t.previewPage(previewPage, pageCount)}</span>
                <button
                  type="button"
                  className="quillo-print-nav-btn"
                  aria-label={m.reader.controls.nextPage}
                  disabled={previewPage >= pageCount || isPreparing}
                  onClick={() => setPreviewPage((page) => Math.min(pageCount, page + 1))}
                >
                  <ChevronRight size={16} aria-hidden="true" />
                </button>
              </div>
              {millimetres && <div className="quillo-print-size-info">{t.pageSize(millimetres.width, millimetres.height)}</div>}
            </div>
          </div>
          <div className="quillo-print-footer">
            <button type="button" className="quillo-print-btn quillo-print-btn-cancel" disabled={isPreparing} onClick={onClose}>
              {t.cancel}
            </button>
            <button type="submit" className="quillo-print-btn quillo-print-btn-primary" disabled={isPreparing}>
              {isPreparing ? (
                <LoaderCircle size={16} className="quillo-print-spinner" aria-hidden="true" />
              ) : (
                <Printer size={16} aria-hidden="true" />
              )}
              {isPreparing ? t.preparing : t.print}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
