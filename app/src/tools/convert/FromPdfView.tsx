// The input view of a from-PDF tool: the drop zone, then the chosen PDF with
// the tool's options and its buttons.
import { Download, FileText } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { fromPdfRunOf, type WordMode } from '../../catalog/fromPdfKeys';
import { FileDropzone } from '../../frame/FileDropzone';
import { useI18n } from '../../i18n/useI18n';
import type { Messages } from '../../i18n/messages';
import { textSnippet, UNIVERSAL_FORMATS, type UniversalFormat, type WordFormat } from './convertRuns';

export interface FromPdfViewProps {
  toolId: string;
  color: string;
  accept: string;
  dropzoneTitle: string;
  sourceFile: File | null;
  pageCount: number;
  previewText: string;
  wordMode: WordMode;
  onWordMode: (mode: WordMode) => void;
  wordFormat: WordFormat;
  onWordFormat: (format: WordFormat) => void;
  universalFormat: UniversalFormat;
  onUniversalFormat: (format: UniversalFormat) => void;
  onFiles: (files: File[]) => void;
  onReset: () => void;
  onStart: () => void;
  onCsv: () => void;
}

function universalLabel(format: UniversalFormat, m: Messages): string {
  const u = m.convert.universal;
  switch (format) {
    case 'docx':
      return 'Word (.docx)';
    case 'pptx':
      return 'PowerPoint (.pptx)';
    case 'csv':
      return 'Excel/CSV (.csv)';
    case 'png':
      return u.png;
    case 'jpg':
      return u.jpg;
    case 'svg':
      return 'Vector SVG';
    case 'html':
      return u.html;
    case 'md':
      return 'Markdown (.md)';
    case 'txt':
      return u.txt;
    case 'rtf':
      return 'Rich Text (.rtf)';
    case 'epub':
      return u.epub;
  }
}

function primaryLabel(toolId: string, wordFormat: WordFormat, m: Messages): string {
  const a = m.convert.actions;
  switch (fromPdfRunOf(toolId)) {
    case 'word':
      return a.toWord(wordFormat);
    case 'slides':
      return a.toPowerpoint;
    case 'image':
      return a.toImage;
    case 'tables':
      return a.toXlsx;
    case 'pdf-a':
      return a.toPdfA;
    case 'generic':
      return a.convertNow;
  }
}

export function FromPdfView(props: FromPdfViewProps) {
  const { m } = useI18n();
  const { toolId, sourceFile } = props;
  if (!sourceFile) {
    return <FileDropzone onFilesSelected={props.onFiles} accept={props.accept} multiple={false} title={props.dropzoneTitle} />;
  }
  const c = m.convert;
  const isWord = toolId === 'pdf-to-word';
  return (
    <div className="tool-ready-box">
      <div className="ready-file-badge">
        <FileText size={20} aria-hidden="true" />
        <span className="file-name-txt">{sourceFile.name}</span>
        <span className="pill-count">{c.pages(props.pageCount)}</span>
        <span className="pill-size">{formatBytes(sourceFile.size)}</span>
      </div>

      {isWord && (
        <div className="tool-options-panel">
          <h4 className="options-heading">{c.word.modeHeading}</h4>
          <div className="options-radio-group word-mode-group" role="radiogroup" aria-label={c.word.modeHeading}>
            <label className={props.wordMode === 'visual' ? 'radio-pill radio-pill-wide active' : 'radio-pill radio-pill-wide'}>
              <input
                type="radio"
                name="wordMode"
                value="visual"
                checked={props.wordMode === 'visual'}
                onChange={() => props.onWordMode('visual')}
              />
              <span className="radio-pill-text">
                <span className="radio-pill-title">
                  {c.word.visualTitle} <span className="recommended-mini-badge">{c.word.recommended}</span>
                </span>
                <span className="radio-pill-desc">{c.word.visualDesc}</span>
              </span>
            </label>
            <label
              className={props.wordMode === 'structured' ? 'radio-pill radio-pill-wide active' : 'radio-pill radio-pill-wide'}
            >
              <input
                type="radio"
                name="wordMode"
                value="structured"
                checked={props.wordMode === 'structured'}
                onChange={() => props.onWordMode('structured')}
              />
              <span className="radio-pill-text">
                <span className="radio-pill-title">{c.word.structuredTitle}</span>
                <span className="radio-pill-desc">{c.word.structuredDesc}</span>
              </span>
            </label>
          </div>
          <h4 className="options-heading">{c.word.formatHeading}</h4>
          <div className="options-radio-group" role="radiogroup" aria-label={c.word.formatHeading}>
            {(['docx', 'doc'] as const).map((format) => (
              <label key={format} className={props.wordFormat === format ? 'radio-pill active' : 'radio-pill'}>
                <input
                  type="radio"
                  name="wordFmt"
                  value={format}
                  checked={props.wordFormat === format}
                  onChange={() => props.onWordFormat(format)}
                />
                {format === 'docx' ? c.word.docx : c.word.doc}
              </label>
            ))}
          </div>
        </div>
      )}

      {toolId === 'pdf-to-any' && (
        <div className="tool-options-panel">
          <h4 className="options-heading">{c.universal.heading}</h4>
          <div className="options-radio-group" role="radiogroup" aria-label={c.universal.heading}>
            {UNIVERSAL_FORMATS.map((format) => (
              <label key={format} className={props.universalFormat === format ? 'radio-pill active' : 'radio-pill'}>
                <input
                  type="radio"
                  name="univFmt"
                  value={format}
                  checked={props.universalFormat === format}
                  onChange={() => props.onUniversalFormat(format)}
                />
                {universalLabel(format, m)}
              </label>
            ))}
          </div>
        </div>
      )}

      {props.previewText !== '' && (
        <div className="text-snippet-preview">
          <strong>{c.textPreview}</strong>
          <pre>{textSnippet(props.previewText)}</pre>
        </div>
      )}

      <div className="tool-bottom-actions">
        <button type="button" className="btn-secondary" onClick={props.onReset}>
          {c.chooseAnotherFile}
        </button>
        {fromPdfRunOf(toolId) === 'tables' && (
          <button type="button" className="btn-secondary" onClick={props.onCsv}>
            <Download size={18} aria-hidden="true" />
            {c.actions.toCsv}
          </button>
        )}
        <button
          type="button"
          className="btn-primary convert-primary-btn"
          style={isWord ? undefined : { background: props.color }}
          onClick={props.onStart}
        >
          <Download size={18} aria-hidden="true" />
          {primaryLabel(toolId, props.wordFormat, m)}
        </button>
      </div>
    </div>
  );
}
