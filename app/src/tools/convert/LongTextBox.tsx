// The text box's place for a text too long to edit there: the whole text,
// read-only, drawn a screenful of rows at a time, with a way back to an empty
// box. What is converted is the whole text, as in the box.
import { useEffect, useMemo, useRef, useState, type ReactElement } from 'react';
import { Trash } from 'lucide-react';
import { useI18n } from '../../i18n/useI18n';
import { EDITABLE_TEXT_CHARS, rowsInView, textRows } from './longText';

/** Rows shown at once, like the box's ten. */
const SHOWN_ROWS = 10;
/** Rows drawn beyond the view on each side, so a scroll step finds them there. */
const SPARE_ROWS = 4;

interface Measure {
  rowHeight: number;
  viewHeight: number;
  perRow: number;
  paddingTop: number;
}

/** The view's row height, the height it shows and how many characters fit a row. */
function measure(view: HTMLElement, text: string): Measure {
  const style = getComputedStyle(view);
  const fontSize = parseFloat(style.fontSize) || 14;
  const rowHeight = Math.max(1, Math.round(fontSize * 1.5));
  const paddingTop = parseFloat(style.paddingTop) || 0;
  const width = view.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
  // The mean width of the text's own characters, from a sample of it laid out on one line.
  const sample = text.slice(0, 2000).replace(/\s+/g, ' ');
  let mean = fontSize * 0.55;
  if (sample.length > 0) {
    const probe = document.createElement('span');
    probe.className = 'long-text-probe';
    probe.textContent = sample;
    view.appendChild(probe);
    const measured = probe.getBoundingClientRect().width / sample.length;
    probe.remove();
    if (measured > 0) mean = measured;
  }
  return {
    rowHeight,
    viewHeight: rowHeight * SHOWN_ROWS,
    perRow: Math.max(8, Math.floor((Math.max(1, width) / mean) * 0.9)),
    paddingTop,
  };
}

export interface LongTextBoxProps {
  id: string;
  label: string;
  text: string;
  /** Takes the focus when shown: the text came in through the focused box. */
  focused: boolean;
  onClear: () => void;
}

export function LongTextBox({ id, label, text, focused, onClear }: LongTextBoxProps) {
  const { m, lang } = useI18n();
  const viewRef = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<Measure | null>(null);
  const [scrollTop, setScrollTop] = useState(0);

  useEffect(() => {
    if (focused) viewRef.current?.focus({ preventScroll: true });
    // Only when it is first shown.
  }, []);

  useEffect(() => {
    const view = viewRef.current;
    if (!view) return;
    const update = () => setSize(measure(view, text));
    update();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(update);
    observer.observe(view);
    return () => observer.disconnect();
  }, [text]);

  const rows = useMemo(() => (size ? textRows(text, size.perRow) : null), [text, size?.perRow]);

  useEffect(() => {
    const view = viewRef.current;
    if (!view) return;
    let frame = 0;
    const onScroll = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        setScrollTop(view.scrollTop);
      });
    };
    view.addEventListener('scroll', onScroll, { passive: true });
    return () => {
      view.removeEventListener('scroll', onScroll);
      if (frame) cancelAnimationFrame(frame);
    };
  }, []);

  const shown: ReactElement[] = [];
  let height = 0;
  let blockTop = 0;
  if (size && rows) {
    const inView = rowsInView(Math.max(0, scrollTop - size.paddingTop), rows.count, size.rowHeight, size.viewHeight);
    height = inView.height;
    const from = Math.max(0, inView.first - SPARE_ROWS);
    const to = Math.min(rows.count, inView.first + SHOWN_ROWS + SPARE_ROWS + 1);
    blockTop = inView.blockTop - (inView.first - from) * size.rowHeight;
    for (let row = from; row < to; row += 1) {
      shown.push(
        <div key={row} className="long-text-row" style={{ height: size.rowHeight, lineHeight: `${size.rowHeight}px` }}>
          {text.slice(rows.starts[row], rows.ends[row])}
        </div>,
      );
    }
  }

  const c = m.convert.text;
  const locale = lang === 'vi' ? 'vi-VN' : 'en-US';
  return (
    <div className="long-text-box">
      <div
        ref={viewRef}
        id={id}
        className="text-area-field long-text-view"
        role="textbox"
        aria-readonly="true"
        aria-multiline="true"
        aria-label={label}
        tabIndex={0}
        onKeyDown={(event) => {
          // Ctrl+Home and Ctrl+End go to the text's start and end, as Home and
          // End do in a view that holds no caret.
          if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return;
          if (event.key !== 'Home' && event.key !== 'End') return;
          event.preventDefault();
          event.currentTarget.scrollTop = event.key === 'Home' ? 0 : event.currentTarget.scrollHeight;
        }}
        style={size ? { height: size.viewHeight + 2 * size.paddingTop } : undefined}
      >
        <div className="long-text-sizer" style={{ height }}>
          <div className="long-text-rows" style={{ top: blockTop }}>
            {shown}
          </div>
        </div>
      </div>
      <div className="long-text-footer">
        <p className="long-text-note">
          {c.longTextNote(text.length.toLocaleString(locale), EDITABLE_TEXT_CHARS.toLocaleString(locale))}
        </p>
        <button type="button" className="btn-secondary btn-sm" onClick={onClear}>
          <Trash size={14} aria-hidden="true" />
          {c.clearText}
        </button>
      </div>
    </div>
  );
}
