import { LoaderCircle, Zap } from 'lucide-react';
import { CancelProcessingButton } from '../../frame/CancelProcessingButton';
import { DownloadPicked, type DownloadPickedProps } from './BatchFinish';

export interface BatchFooterProps {
  working: boolean;
  finished: boolean;
  /** The progress line while the batch runs. */
  progress: string;
  onCancel: () => void;
  /** The download of the picked results once the batch has finished. */
  download: DownloadPickedProps;
  chooseOtherLabel: string;
  onChooseOther: () => void;
  startLabel: string;
  onStart: () => void;
  canStart: boolean;
}

/** The foot of a batch: progress with cancel while it runs, the picked download when done, else choose-other and start. */
export function BatchFooter({ working, finished, progress, onCancel, download, chooseOtherLabel, onChooseOther, startLabel, onStart, canStart }: BatchFooterProps) {
  if (working) {
    return (
      <div className="image-batch-progress">
        <LoaderCircle size={16} className="spinner" aria-hidden="true" />
        <span>{progress}</span>
        <CancelProcessingButton onCancel={onCancel} />
      </div>
    );
  }
  if (finished) return <DownloadPicked {...download} />;
  return (
    <div className="tool-bottom-actions">
      <button
        type="button"
        className="btn-secondary"
        onClick={() => {
          onCancel();
          onChooseOther();
        }}
      >
        {chooseOtherLabel}
      </button>
      <button type="button" className="btn-primary compress-start-btn" disabled={!canStart} onClick={onStart}>
        <Zap size={16} aria-hidden="true" />
        {startLabel}
      </button>
    </div>
  );
}
