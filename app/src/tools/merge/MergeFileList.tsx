import { ArrowDown, ArrowUp, FileText, GripVertical, Trash2 } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { IconButton } from '../../frame/IconButton';
import { useReorder } from '../../frame/useReorder';
import { useI18n } from '../../i18n/useI18n';
import type { MergeEntry } from './mergeState';

export interface MergeFileListProps {
  entries: readonly MergeEntry[];
  onMove: (from: number, to: number) => void;
  onRemove: (index: number) => void;
}

/** The rows of the files to merge, reordered by dragging or by their buttons. */
export function MergeFileList({ entries, onMove, onRemove }: MergeFileListProps) {
  const { m } = useI18n();
  const { bindContainer, itemHandlers, draggingIndex, dropSide } = useReorder({
    count: entries.length,
    axis: 'y',
    onReorder: onMove,
  });

  return (
    <div className="file-sortable-list" ref={bindContainer}>
      {entries.map((entry, index) => {
        const side = dropSide(index);
        const classes = ['file-list-row'];
        if (draggingIndex === index) classes.push('is-dragging');
        if (side === 'before') classes.push('drop-before');
        if (side === 'after') classes.push('drop-after');
        return (
          <div key={entry.id} className={classes.join(' ')} title={m.merge.list.dragHint} data-reorder-index={index} {...itemHandlers}>
            <GripVertical size={18} className="file-drag-handle" aria-hidden="true" />
            <span className="file-index-badge">{index + 1}</span>
            <FileText size={22} className="file-type-icon" aria-hidden="true" />
            <div className="file-details">
              <div className="file-name" title={entry.name}>
                {entry.name}
              </div>
              <div className="file-meta">
                <span>{formatBytes(entry.size)}</span>
                <span className="dot-sep" aria-hidden="true">•</span>
                <span>{m.merge.list.pages(entry.pageCount)}</span>
              </div>
            </div>
            <div className="file-row-actions">
              <IconButton className="icon-action-btn" label={m.merge.list.moveUp} disabled={index === 0} onClick={() => onMove(index, index - 1)}>
                <ArrowUp size={15} aria-hidden="true" />
              </IconButton>
              <IconButton
                className="icon-action-btn"
                label={m.merge.list.moveDown}
                disabled={index === entries.length - 1}
                onClick={() => onMove(index, index + 1)}
              >
                <ArrowDown size={15} aria-hidden="true" />
              </IconButton>
              <IconButton className="icon-action-btn danger" label={m.merge.list.remove} onClick={() => onRemove(index)}>
                <Trash2 size={15} aria-hidden="true" />
              </IconButton>
            </div>
          </div>
        );
      })}
    </div>
  );
}
