import { LoaderCircle } from 'lucide-react';
import { CancelProcessingButton } from './CancelProcessingButton';

export interface ProcessingCardProps {
  /** The screen's tool colour: the icon circle and the progress fill. */
  accent: string;
  title: string;
  /** The current step; while empty the wait text shows instead. */
  step: string;
  waitText: string;
  /** Whole percent, 0 to 100. */
  percent: number;
  /** A line under the bar; none when absent. */
  hint?: string;
  onCancel: () => void;
  /** The cancel button's text, when not the common one. */
  cancelLabel?: string;
}

/** The card a tool screen shows while its task runs: pulse, step, bar, hint and cancel. */
export function ProcessingCard({ accent, title, step, waitText, percent, hint, onCancel, cancelLabel }: ProcessingCardProps) {
  const shown = Math.min(100, Math.max(0, Math.round(Number.isFinite(percent) ? percent : 0)));
  return (
    <div className="processing-hero-card" role="status" aria-live="polite" aria-busy="true">
      <div className="processing-pulse-wrapper">
        <div className="pulse-ring-outer" />
        <div className="pulse-icon-inner" style={{ backgroundColor: accent }}>
          <LoaderCircle size={36} className="spinner-large" aria-hidden="true" />
        </div>
      </div>
      <h3 className="processing-title">{title}</h3>
      <p className="processing-step-desc">{step || waitText}</p>
      <div className="processing-progress-wrap">
        <div className="processing-progress-bar">
          <div className="processing-progress-fill" style={{ width: `${shown}%`, backgroundColor: accent }} />
        </div>
        <span className="processing-percent-label">{shown}%</span>
      </div>
      {hint ? <p className="processing-hint">{hint}</p> : null}
      <CancelProcessingButton onCancel={onCancel} label={cancelLabel} />
    </div>
  );
}
