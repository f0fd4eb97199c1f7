import { FileText, Plus, X } from 'lucide-react';
import type { MouseEvent } from 'react';
import { useI18n } from '../../i18n/useI18n';

export interface DocumentTab {
  id: string;
  name: string;
}

export interface DocumentTabBarProps {
  documents: readonly DocumentTab[];
  activeId: string | null;
  onSelect(id: string): void;
  onClose(id: string): void;
  onOpenMore(): void;
}

/** One tab per open document, with its close button, and the button that opens more. */
export function DocumentTabBar({ documents, activeId, onSelect, onClose, onOpenMore }: DocumentTabBarProps) {
  const { m } = useI18n();
  if (documents.length === 0) return null;
  const closeOnMiddleClick = (id: string) => (event: MouseEvent) => {
    if (event.button !== 1) return;
    event.preventDefault();
    onClose(id);
  };
  return (
    <div className="quillo-doc-tabs-bar" role="tablist" aria-label={m.reader.controls.documentTabs}>
      <div className="quillo-doc-tabs-list">
        {documents.map((doc) => {
          const active = doc.id === activeId;
          const closeLabel = m.reader.controls.closeDocument(doc.name);
          return (
            <div
              key={doc.id}
              className={active ? 'quillo-doc-tab is-active' : 'quillo-doc-tab'}
              onAuxClick={closeOnMiddleClick(doc.id)}
            >
              <button
                type="button"
                className="quillo-doc-tab-select"
                role="tab"
                aria-selected={active}
                title={doc.name}
                onClick={() => onSelect(doc.id)}
              >
                <FileText size={14} className="quillo-doc-tab-icon" aria-hidden="true" />
                <span className="quillo-doc-tab-name">{doc.name}</span>
              </button>
              <button
                type="button"
                className="quillo-doc-tab-close"
                title={closeLabel}
                aria-label={closeLabel}
                onClick={() => onClose(doc.id)}
              >
                <X size={13} aria-hidden="true" />
              </button>
            </div>
          );
        })}
      </div>
      <button
        type="button"
        className="quillo-doc-tab-add"
        title={m.reader.controls.openTitle}
        aria-label={m.reader.controls.openTitle}
        onClick={onOpenMore}
      >
        <Plus size={15} aria-hidden="true" />
      </button>
    </div>
  );
}
