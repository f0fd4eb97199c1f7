import { useI18n } from '../i18n/useI18n';

export interface ResultNameFieldProps {
  stem: string;
  extension: string;
  onStemChange: (text: string) => void;
  disabled?: boolean;
}

/** The editable stem of a result's name followed by its fixed extension. */
export function ResultNameField({ stem, extension, onStemChange, disabled = false }: ResultNameFieldProps) {
  const { m } = useI18n();
  return (
    <div className="result-name-row">
      <input
        type="text"
        className="result-name-input"
        value={stem}
        aria-label={m.result.fileName}
        disabled={disabled}
        spellCheck={false}
        onChange={(event) => onStemChange(event.target.value)}
      />
      <span className="result-name-extension">{extension}</span>
    </div>
  );
}
