import { formatBytes } from '../../catalog/fileTypes';
import { useI18n } from '../../i18n/useI18n';
import type { BatchOutputs } from './BatchFinish';

export interface BatchToolbarProps {
  /** The count pill, e.g. how many files the batch holds. */
  countLabel: string;
  /** The totals (the size after is shown once finished) and the picks of the batch. */
  batch: BatchOutputs;
  finished: boolean;
  packing: boolean;
}

/** The pills over a batch (count, size, size after) and the pick-all toggle once it has finished. */
export function BatchToolbar({ countLabel, batch, finished, packing }: BatchToolbarProps) {
  const { m } = useI18n();
  const { totalBefore, totalAfter, canPickAll, picks } = batch;
  return (
    <div className="image-batch-toolbar">
      <span className="pill-count">{countLabel}</span>
      <span className="pill-size">{formatBytes(totalBefore)}</span>
      {finished && <span className="pill-count">{m.compress.selection.afterCompression(formatBytes(totalAfter))}</span>}
      {finished && canPickAll && (
        <label className="batch-pick-toggle">
          <input type="checkbox" checked={picks.allPicked} disabled={packing} onChange={picks.toggleAll} />
          {m.compress.selection.pickAll}
        </label>
      )}
    </div>
  );
}
