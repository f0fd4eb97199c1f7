import type { ReactNode } from 'react';
import { CircleCheck, Download, FileText } from 'lucide-react';
import { ResultNameField } from './ResultNameField';
import type { ResultName } from './useResultNames';

export interface SuccessCardProps {
  /** The screen's tool colour: the file square. */
  accent: string;
  title: string;
  subtext: string;
  /** The result's name state (`useResultName`). */
  name: ResultName;
  /** The result's size, already formatted. */
  sizeText: string;
  downloadLabel: string;
  onDownload: () => void;
  /** Shown between the subtext and the file box (e.g. a size report). */
  details?: ReactNode;
  /** Secondary buttons after the download button (`btn-secondary`). */
  actions?: ReactNode;
  /** Default: `circle-check` of size 42. */
  icon?: ReactNode;
  /** Default: `file-text`. */
  fileIcon?: ReactNode;
}

/** The card a tool screen shows for its finished result: name field, size, download and more. */
export function SuccessCard({
  accent,
  title,
  subtext,
  name,
  sizeText,
  downloadLabel,
  onDownload,
  details,
  actions,
  icon,
  fileIcon,
}: SuccessCardProps) {
  return (
    <div className="conversion-success-card" role="status" aria-live="polite">
      <div className="success-icon-badge">{icon ?? <CircleCheck size={42} aria-hidden="true" />}</div>
      <h2>{title}</h2>
      <p className="success-subtext">{subtext}</p>
      {details}
      <div className="result-file-box">
        <div className="file-icon-square" style={{ backgroundColor: accent }}>
          {fileIcon ?? <FileText size={22} aria-hidden="true" />}
        </div>
        <div className="result-file-info">
          <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} />
          <span className="result-filesize">{sizeText}</span>
        </div>
      </div>
      <div className="success-action-buttons">
        <button type="button" className="btn-primary btn-large" onClick={onDownload}>
          <Download size={18} aria-hidden="true" />
          {downloadLabel}
        </button>
        {actions}
      </div>
    </div>
  );
}
