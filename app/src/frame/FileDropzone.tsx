import { useRef, useState, type DragEvent, type KeyboardEvent } from 'react';
import { FolderOpen } from 'lucide-react';
import { toolRecordOf } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { useActiveTool } from './activeTool';
import { ToolBadge } from './ToolBadge';
import { ToolIcon } from './ToolIcon';
import { dropzoneAccessibleName, formatChipLabels } from './formatChips';

export interface FileDropzoneProps {
  /** Receives the accepted files of each selection; never an empty list. */
  onFilesSelected: (files: File[]) => void;
  /** Comma-separated extensions (".pdf") or media types ("image/png"); default ".pdf". */
  accept?: string;
  multiple?: boolean;
  title?: string;
}

const VISIBLE_CHIPS = 8;

/** The drop zone of a tool screen: files dropped on it or chosen in the picker. */
export function FileDropzone({ onFilesSelected, accept = '.pdf', multiple = true, title }: FileDropzoneProps) {
  const { m } = useI18n();
  const activeTool = useActiveTool();
  const record = activeTool ? toolRecordOf(activeTool) : undefined;
  const inputRef = useRef<HTMLInputElement>(null);
  const [dragActive, setDragActive] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [chipsExpanded, setChipsExpanded] = useState(false);

  const shownTitle = title ?? m.dropzone.defaultTitle;
  const labels = formatChipLabels(accept);
  const shownLabels = chipsExpanded || labels.length <= VISIBLE_CHIPS ? labels : labels.slice(0, VISIBLE_CHIPS);
  const hiddenCount = labels.length - shownLabels.length;

  const select = (given: readonly File[]) => {
    const accepted = multiple ? [...given] : given.slice(0, 1);
    setMessage(!multiple && given.length > 1 ? m.dropzone.validation.singleFileOnly : null);
    if (accepted.length > 0) onFilesSelected(accepted);
  };

  const openPicker = () => inputRef.current?.click();

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragActive(true);
  };
  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    // Moving onto a child of the zone is no leaving.
    if (event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget)) return;
    setDragActive(false);
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragActive(false);
    const files = Array.from(event.dataTransfer?.files ?? []);
    if (files.length > 0) select(files);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      openPicker();
    }
  };

  return (
    <div
      className={dragActive ? 'dropzone-container drag-active' : 'dropzone-container'}
      role="button"
      tabIndex={0}
      aria-label={dropzoneAccessibleName(shownTitle, accept, m)}
      onClick={openPicker}
      onKeyDown={onKeyDown}
      onDragOver={onDragOver}
      onDragEnter={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <div className="dropzone-inner">
        {record && (
          <ToolBadge color={record.color} size="lg" className="dropzone-badge">
            <ToolIcon id={record.id} size={24} />
          </ToolBadge>
        )}
        <p className="dropzone-title">{dragActive ? m.dropzone.dropHere : shownTitle}</p>
        <span className="dropzone-action-btn" aria-hidden="true">
          <FolderOpen size={18} />
          {m.dropzone.chooseFiles}
        </span>
        {labels.length > 0 && (
          <ul className="format-chip-list" aria-label={m.dropzone.supportedFormats}>
            {shownLabels.map((label) => (
              <li key={label} className="format-chip">
                {label}
              </li>
            ))}
            {hiddenCount > 0 && (
              <li>
                <button
                  type="button"
                  className="format-chip format-chip-more"
                  aria-expanded={false}
                  onClick={(event) => {
                    event.stopPropagation();
                    setChipsExpanded(true);
                  }}
                  onKeyDown={(event) => event.stopPropagation()}
                >
                  {m.dropzone.moreFormats(hiddenCount)}
                </button>
              </li>
            )}
          </ul>
        )}
        {message !== null && (
          <p className="dropzone-validation-message" role="alert">
            {message}
          </p>
        )}
      </div>
      <input
        ref={inputRef}
        type="file"
        hidden
        accept={accept}
        multiple={multiple}
        tabIndex={-1}
        aria-hidden="true"
        // The picker's own click must not reach the zone and open it again.
        onClick={(event) => event.stopPropagation()}
        onChange={(event) => {
          const input = event.currentTarget;
          const files = Array.from(input.files ?? []);
          // Cleared so that choosing the same file again is a new selection.
          input.value = '';
          if (files.length > 0) select(files);
        }}
      />
    </div>
  );
}
