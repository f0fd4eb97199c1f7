import { useEffect, useId, useState } from 'react';
import { FileText, X } from 'lucide-react';
import { useI18n } from '../i18n/useI18n';
import {
  clearRecentDocuments,
  loadRecentDocuments,
  pruneRecentCopies,
  removeRecentDocument,
  type RecentDocument,
} from './recentDocuments';
import { recentDayLabel, recentSizeText } from './recentLabels';

export interface RecentFilesListProps {
  onOpenFile: (record: RecentDocument) => void;
}

const COLLAPSED_ROWS = 5;

/** The recently read PDFs of the home screen, each reopened with a click. */
export function RecentFilesList({ onOpenFile }: RecentFilesListProps) {
  const { lang, m } = useI18n();
  const titleId = useId();
  const [records, setRecords] = useState<RecentDocument[]>(() => loadRecentDocuments());
  const [expanded, setExpanded] = useState(false);
  const home = m.overview.home;

  // Copies that no record names any more (left by an interrupted removal or
  // an unreadable list) are dropped once the list has been read.
  useEffect(() => {
    void pruneRecentCopies();
  }, []);

  const shown = expanded ? records : records.slice(0, COLLAPSED_ROWS);
  const now = Date.now();

  return (
    <section className="recent-files-section" aria-labelledby={titleId}>
      <div className="recent-files-header">
        <h2 id={titleId} className="recent-files-title">
          {home.recentTitle}
        </h2>
        {records.length > 0 && (
          <button
            type="button"
            className="recent-files-clear-btn"
            onClick={() => {
              clearRecentDocuments();
              setRecords(loadRecentDocuments());
            }}
          >
            {home.clearRecent}
          </button>
        )}
      </div>
      {records.length === 0 ? (
        <p className="recent-files-empty">{home.noRecent}</p>
      ) : (
        <ul className="recent-files-list">
          {shown.map((record) => (
            <li key={record.id} className="recent-file-row">
              <button type="button" className="recent-file-open" title={record.name} onClick={() => onOpenFile(record)}>
                <FileText size={18} className="recent-file-icon" aria-hidden="true" />
                <span className="recent-file-text">
                  <span className="recent-file-name">{record.name}</span>
                  <span className="recent-file-meta">
                    {recentSizeText(record.size)}
                    {record.pageCount > 0 ? `, ${home.pages(record.pageCount)}` : ''}
                  </span>
                </span>
                <span className="recent-file-when">{recentDayLabel(record.lastOpened, lang, m, now)}</span>
              </button>
              <button
                type="button"
                className="recent-file-remove-btn"
                aria-label={home.removeRecent(record.name)}
                title={home.removeRecent(record.name)}
                onClick={() => setRecords(removeRecentDocument(record.id))}
              >
                <X size={14} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
      {records.length > COLLAPSED_ROWS && (
        <button
          type="button"
          className="recent-files-more"
          aria-expanded={expanded}
          onClick={() => setExpanded((value) => !value)}
        >
          {expanded ? home.showFewerRecent : home.showAllRecent(records.length)}
        </button>
      )}
    </section>
  );
}
