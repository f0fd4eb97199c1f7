import { formatBytes } from '../../catalog/fileTypes';
import { useI18n } from '../../i18n/useI18n';
import type { usePicks } from './BatchFinish';

export interface BatchToolbarProps {
  /** The count pill, e.g. how many files the batch holds. */
  countLabel: string;
  /** The bytes of the chosen files. */
  totalBefore: number;
  /** The bytes the batch comes to after compression; shown once finished. */
  totalAfter: number;
  finished: boolean;
  /** Whether the pick-all toggle is offered (more than one done entry). */
  canPickAll: boolean;
  picks: ReturnType<typeof usePicks>;
  packing: boolean;
}

/** The pills over a batch (count, size, size after) and the pick-all toggle once it has finished. */
export function BatchToolbar({ countLabel, totalBefore, totalAfter, finished, canPickAll, picks, packing }: BatchToolbarProps) {
  const { m } = useI18n();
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
