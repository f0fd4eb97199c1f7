// The input views of the to-PDF tools: a list of pictures, typed text with a
// title, or one document for the universal converter.
import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import { Download, FileText, Plus, Sparkles, Trash, X } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { FieldGroup } from '../../frame/FieldGroup';
import { FileDropzone } from '../../frame/FileDropzone';
import { useI18n } from '../../i18n/useI18n';
import type { ImageLayout } from '../../services/documentBuilders';
import { refuseOversizedImage } from '../../services/imageHeader';
import { exceedsTypedTextLimit } from './convertRuns';
import { LongTextBox } from './LongTextBox';
import { isLongText } from './longText';

/** A picture's preview, whose address lives as long as the card. A picture
 *  too large for a drawing surface keeps the empty frame: the run refuses it
 *  and says why. */
function ImagePreview({ file }: { file: File }) {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let address: string | null = null;
    let live = true;
    refuseOversizedImage(file).then(
      () => {
        if (!live) return;
        address = URL.createObjectURL(file);
        setUrl(address);
      },
      () => setUrl(null),
    );
    return () => {
      live = false;
      if (address) URL.revokeObjectURL(address);
    };
  }, [file]);
  return url ? <img className="thumb-img" src={url} alt={file.name} /> : <div className="thumb-img" />;
}

export interface ImageListViewProps {
  accept: string;
  images: readonly File[];
  pageFit: ImageLayout;
  onPageFit: (fit: ImageLayout) => void;
  onFiles: (files: File[]) => void;
  onRemove: (index: number) => void;
  onClear: () => void;
  onStart: () => void;
}

export function ImageListView(props: ImageListViewProps) {
  const { m } = useI18n();
  const c = m.convert;
  const pickerRef = useRef<HTMLInputElement>(null);
  const onPicked = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    // Emptied, so that the same files can be chosen again.
    event.target.value = '';
    props.onFiles(files);
  };
  return (
    <>
      <FileDropzone onFilesSelected={props.onFiles} accept={props.accept} multiple title={c.dropzone.chooseImages} />
      {props.images.length > 0 && (
        <div className="tool-ready-box">
          <div className="tool-options-panel">
            <div className="options-title-row">
              <h4 className="options-heading">{c.images.listHeading(props.images.length)}</h4>
              <div className="options-title-actions">
                <button type="button" className="btn-secondary btn-small" onClick={() => pickerRef.current?.click()}>
                  <Plus size={14} aria-hidden="true" />
                  {c.dropzone.chooseImages}
                </button>
                <input
                  ref={pickerRef}
                  type="file"
                  accept={props.accept}
                  multiple
                  hidden
                  className="convert-add-images-input"
                  onChange={onPicked}
                />
                <button type="button" className="btn-text-danger" onClick={props.onClear}>
                  <Trash size={15} aria-hidden="true" />
                  {c.images.clearAll}
                </button>
              </div>
            </div>
            <div className="images-thumb-grid">
              {props.images.map((file, index) => (
                // Entries may repeat the same file; their place is their identity.
                <div className="image-thumb-card" key={`${index}-${file.name}`}>
                  <ImagePreview file={file} />
                  <button
                    type="button"
                    className="thumb-remove-btn"
                    aria-label="Remove"
                    onClick={() => props.onRemove(index)}
                  >
                    <X size={12} aria-hidden="true" />
                  </button>
                  <span className="thumb-index-tag">{index + 1}</span>
                  <span className="thumb-name-txt">{file.name}</span>
                </div>
              ))}
            </div>
            <h4 className="options-heading">{c.images.fitHeading}</h4>
            <div className="options-radio-group" role="radiogroup" aria-label={c.images.fitHeading}>
              {(['a4', 'fit'] as const).map((fit) => (
                <label key={fit} className={props.pageFit === fit ? 'radio-pill active' : 'radio-pill'}>
                  <input
                    type="radio"
                    name="fitMode"
                    value={fit}
                    checked={props.pageFit === fit}
                    onChange={() => props.onPageFit(fit)}
                  />
                  {fit === 'a4' ? c.images.fitA4 : c.images.fitOriginal}
                </label>
              ))}
            </div>
            <div className="tool-bottom-actions">
              <button type="button" className="btn-primary convert-primary-btn" onClick={props.onStart}>
                <Download size={18} aria-hidden="true" />
                {c.actions.mergeImages(props.images.length)}
              </button>
            </div>
          </div>
        </div>
      )}
    </>
  );
}

export interface TypedTextViewProps {
  title: string;
  onTitle: (title: string) => void;
  text: string;
  onText: (text: string) => void;
  /** A text that would take the box past its limit was kept out of it. */
  onTextRefused: () => void;
  onStart: () => void;
}

/** The box's text once `inserted` replaces its selection. */
function textAfterInsert(box: HTMLTextAreaElement, inserted: string): string {
  return box.value.slice(0, box.selectionStart) + inserted + box.value.slice(box.selectionEnd);
}

export function TypedTextView(props: TypedTextViewProps) {
  const { m } = useI18n();
  const c = m.convert.text;
  // A text past the limit is kept out; one too long to edit in the box goes
  // to the long-text view before the web view ever lays it out in the box.
  const boxFocused = useRef(false);
  // Clearing a long text gives the focus back to the empty box.
  const cleared = useRef(false);
  const take = (text: string) => {
    if (exceedsTypedTextLimit(text)) props.onTextRefused();
    else props.onText(text);
    boxFocused.current = document.activeElement?.id === 'convert-text-content';
  };
  /** Takes over an insertion that makes the text too long for the box; any other the box makes itself. */
  const insertsLongText = (box: HTMLTextAreaElement, inserted: string): boolean => {
    const text = textAfterInsert(box, inserted);
    if (!exceedsTypedTextLimit(text) && !isLongText(text)) return false;
    take(text);
    return true;
  };
  return (
    <div className="tool-ready-box">
      <div className="text-editor-box">
        <FieldGroup htmlFor="convert-text-title" label={c.titleLabel}>
          <input
            id="convert-text-title"
            type="text"
            className="text-input-field"
            value={props.title}
            placeholder={c.titlePlaceholder}
            onChange={(event) => props.onTitle(event.target.value)}
          />
        </FieldGroup>
        <FieldGroup htmlFor="convert-text-content" label={c.contentLabel}>
          {isLongText(props.text) ? (
            <LongTextBox
              id="convert-text-content"
              label={c.contentLabel}
              text={props.text}
              focused={boxFocused.current}
              onClear={() => {
                cleared.current = true;
                props.onText('');
              }}
            />
          ) : (
            <textarea
              id="convert-text-content"
              className="text-area-field"
              rows={10}
              autoFocus={cleared.current}
              value={props.text}
              placeholder={c.contentPlaceholder}
              onPaste={(event) => {
                if (insertsLongText(event.currentTarget, event.clipboardData.getData('text/plain'))) event.preventDefault();
              }}
              onDrop={(event) => {
                if (insertsLongText(event.currentTarget, event.dataTransfer.getData('text/plain'))) event.preventDefault();
              }}
              onChange={(event) => take(event.target.value)}
            />
          )}
        </FieldGroup>
      </div>
      <div className="tool-bottom-actions">
        <button
          type="button"
          className="btn-primary convert-primary-btn"
          disabled={props.text.trim() === ''}
          onClick={props.onStart}
        >
          <Download size={18} aria-hidden="true" />
          {m.convert.actions.createPdf}
        </button>
      </div>
    </div>
  );
}

export interface SingleFileViewProps {
  color: string;
  accept: string;
  dropzoneTitle: string;
  sourceFile: File | null;
  onFiles: (files: File[]) => void;
  onReset: () => void;
  onStart: () => void;
}

export function SingleFileView(props: SingleFileViewProps) {
  const { m } = useI18n();
  const { sourceFile } = props;
  if (!sourceFile) {
    return <FileDropzone onFilesSelected={props.onFiles} accept={props.accept} multiple={false} title={props.dropzoneTitle} />;
  }
  return (
    <div className="tool-ready-box">
      <div className="ready-file-badge">
        <FileText size={20} aria-hidden="true" />
        <span className="file-name-txt">{sourceFile.name}</span>
        <span className="pill-size">{formatBytes(sourceFile.size)}</span>
      </div>
      <div className="tool-bottom-actions">
        <button type="button" className="btn-secondary" onClick={props.onReset}>
          {m.convert.chooseAnotherFile}
        </button>
        <button
          type="button"
          className="btn-primary convert-primary-btn"
          style={{ background: props.color }}
          onClick={props.onStart}
        >
          <Sparkles size={18} aria-hidden="true" />
          {m.convert.actions.toPdf}
        </button>
      </div>
    </div>
  );
}
