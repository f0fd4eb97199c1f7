// The one screen of protect-pdf, unlock-pdf, flatten-pdf and pdf-ocr: one
// PDF, the tool's options, a cancellable run, and the tool's result (a new
// PDF, or the recognised text of every page).
import { useCallback, useEffect, useReducer, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { Check, Copy, Download, FileCheckCorner, Layers, Lock, LockOpen, RotateCcw, ScanText, Sparkles } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { toolRecordOf } from '../../catalog/toolCatalog';
import { FileDropzone } from '../../frame/FileDropzone';
import { ProcessingCard } from '../../frame/ProcessingCard';
import { ResultNameField } from '../../frame/ResultNameField';
import { StatusAlert } from '../../frame/StatusAlert';
import { SuccessCard } from '../../frame/SuccessCard';
import { useHandoff } from '../../frame/useHandoff';
import { useResultName } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import type { OcrLanguages, OcrMode } from '../../services/ocrPipeline';
import type { FlattenMode } from '../../services/securityOperations';
import { ToolIcon } from '../../frame/ToolIcon';
import type { SecurityProps, SecurityToolId } from '../../shell/screenProps';
import { isAbortError } from '../../utils/cancellation';
import { fileStem, percentOf, resultNameFor, securityFileError } from './securityNames';
import { initialSecurityState, runRefusal, securityReducer } from './securityState';
import { errorText } from '../../utils/errorText';

const DEFAULT_ACCENT = '#2563eb';
const COPIED_MARK_MS = 2000;

/** Reads a PDF's page count; 0 (unknown, so no count is shown) when the file
 *  cannot be opened, a password among the reasons. */
async function readPageCount(file: File): Promise<number> {
  try {
    const { destroyDocument, openDocument } = await import('../../services/pdfDocument');
    const document = await openDocument(file);
    const count = document.numPages;
    await destroyDocument(document);
    return count;
  } catch {
    return 0;
  }
}

export function SecurityPdfTool({ toolId }: SecurityProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const accent = toolRecordOf(toolId)?.color ?? DEFAULT_ACCENT;

  const [state, dispatch] = useReducer(securityReducer, undefined, initialSecurityState);
  const { file, pageCount, password, confirmation, flattenMode, ocrLanguages, ocrMode, processing, step, percent, status, result, ocrResults } =
    state;
  // The copied mark of the OCR results: a passing mark, not the document's state.
  const [copied, setCopied] = useState<number | null>(null);

  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (copiedTimer.current) clearTimeout(copiedTimer.current);
    },
    [],
  );

  const chooseFiles = useCallback((files: readonly File[]) => {
    const chosen = files[0];
    const refusal = securityFileError(chosen);
    if (refusal) {
      dispatch({ type: 'status', message: refusal });
      return;
    }
    dispatch({ type: 'file', file: chosen });
    void readPageCount(chosen).then((count) => dispatch({ type: 'page-count', file: chosen, count }));
  }, []);

  useHandoff(toolId, (files) => chooseFiles(files));

  const reset = () => {
    cancelTask();
    dispatch({ type: 'reset' });
  };

  const run = async () => {
    if (!file) return;
    const texts = currentMessages().security;
    const refusal = runRefusal(toolId, state, texts.errors);
    if (refusal) return dispatch({ type: 'status', message: refusal });

    const signal = startTask();
    dispatch({ type: 'run-start' });
    const progress = (percent: number | undefined, step: string) => dispatch({ type: 'progress', percent, step });
    const pageProgress = (text: (done: number, total: number) => string) => (done: number, total: number) =>
      progress(percentOf(done, total), text(done, total));
    try {
      if (toolId === 'pdf-ocr') {
        progress(20, texts.progress.ocrStarting);
        const { destroyDocument, openDocument } = await import('../../services/pdfDocument');
        const { recognizePdfText } = await import('../../services/ocrPipeline');
        const document = await openDocument(file, signal);
        try {
          const records = await recognizePdfText(
            document,
            ocrLanguages,
            (page, total, message) => progress(total > 0 ? percentOf(page, total) : undefined, message),
            signal,
            ocrMode,
          );
          dispatch({ type: 'ocr-done', records });
        } finally {
          await destroyDocument(document);
        }
      } else {
        const { runInDocumentWorker } = await import('../../services/documentWorker');
        let blob: Blob;
        if (toolId === 'protect-pdf') {
          progress(50, texts.progress.protecting);
          blob = await runInDocumentWorker('protect', { file, password }, { signal });
        } else if (toolId === 'unlock-pdf') {
          progress(40, texts.progress.unlocking);
          blob = await runInDocumentWorker(
            'unlock',
            { file, password },
            { signal, onProgress: pageProgress(currentMessages().security.progress.unlockingPage) },
          );
        } else {
          progress(40, texts.progress.flattening);
          blob =
            flattenMode === 'form-only'
              ? await runInDocumentWorker('flattenForm', { file }, { signal })
              : await (
                  await import('../../services/securityOperations')
                ).flattenPdf(file, flattenMode, pageProgress(currentMessages().security.progress.flatteningPage), signal);
        }
        dispatch({ type: 'done', result: { filename: resultNameFor(toolId, file.name), blob, size: blob.size } });
      }
    } catch (error) {
      dispatch({ type: 'status', message: isAbortError(error) ? currentMessages().security.errors.cancelled : errorText(error) });
    } finally {
      finishTask(signal);
      dispatch({ type: 'run-end' });
    }
  };

  const copyPage = (index: number, text: string) => {
    void navigator.clipboard?.writeText(text).catch(() => undefined);
    setCopied(index);
    if (copiedTimer.current) clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(null), COPIED_MARK_MS);
  };

  const resultName = useResultName(result?.filename ?? '', result);
  const ocrName = useResultName(file ? `${fileStem(file.name)}-ocr.txt` : '', ocrResults);

  const downloadOcrText = async () => {
    if (!ocrResults || !file) return;
    const { buildOcrTextFile } = await import('../../services/ocrPipeline');
    void saveBlob(new Blob([buildOcrTextFile(ocrResults)], { type: 'text/plain;charset=utf-8' }), ocrName.downloadName);
  };

  let body: ReactNode;
  if (processing) {
    body = (
      <ProcessingCard
        accent={accent}
        title={m.security.progress.title}
        step={step}
        waitText={m.security.progress.wait}
        percent={percent}
        onCancel={cancelTask}
      />
    );
  } else if (result) {
    body = (
      <SuccessCard
        accent={accent}
        title={m.security.result.title}
        subtext={m.security.result.subtext}
        name={resultName}
        sizeText={formatBytes(result.size)}
        downloadLabel={m.security.result.download(resultName.downloadName)}
        onDownload={() => void saveBlob(result.blob, resultName.downloadName)}
        icon={<FileCheckCorner size={42} className="security-success-icon" aria-hidden="true" />}
        fileIcon={<ToolIcon id={toolId} size={24} />}
        actions={
          <button type="button" className="btn-secondary" onClick={reset}>
            <RotateCcw size={16} aria-hidden="true" />
            {m.security.result.another}
          </button>
        }
      />
    );
  } else if (ocrResults && file) {
    body = (
      <div className="single-tool-card security-ocr-card">
        <div className="ready-file-badge">
          <ScanText size={20} aria-hidden="true" />
          <span className="file-name-txt">{m.security.ocr.resultsFor(file.name)}</span>
          <span className="pill-count">{m.security.pages(ocrResults.length)}</span>
        </div>
        <div className="result-file-box">
          <div className="result-file-info">
            <ResultNameField stem={ocrName.stem} extension={ocrName.extension} onStemChange={ocrName.onStemChange} />
          </div>
        </div>
        <div className="ocr-results-container">
          <div className="ocr-results-head">
            <h3>{m.security.ocr.extractedHeading}</h3>
            <button type="button" className="btn-primary btn-sm" onClick={() => void downloadOcrText()}>
              <Download size={16} aria-hidden="true" />
              {m.security.ocr.downloadTxt}
            </button>
          </div>
          {ocrResults.map((record, index) => (
            <section key={record.pageNumber} className="ocr-page-card">
              <div className="ocr-page-head">
                <strong>{m.security.ocr.page(record.pageNumber)}</strong>
                <span className={record.source === 'native' ? 'ocr-source-pill is-native' : 'ocr-source-pill is-ocr'}>
                  {record.source === 'native' ? m.security.ocr.native : m.security.ocr.recognized}
                </span>
                <span className="pill-count">{m.security.ocr.characters(record.characterCount)}</span>
                <button type="button" className="btn-secondary btn-sm ocr-copy-btn" onClick={() => copyPage(index, record.text)}>
                  {copied === index ? (
                    <>
                      <Check size={15} className="ocr-copied-icon" aria-hidden="true" />
                      {m.security.ocr.copied}
                    </>
                  ) : (
                    <>
                      <Copy size={15} aria-hidden="true" />
                      {m.security.ocr.copy}
                    </>
                  )}
                </button>
              </div>
              {record.text === '' ? (
                <p className="ocr-page-empty">{m.security.ocr.empty}</p>
              ) : (
                <pre className="ocr-page-text">{record.text}</pre>
              )}
            </section>
          ))}
        </div>
        <div className="ocr-scan-another">
          <button type="button" className="btn-secondary" onClick={reset}>
            <RotateCcw size={16} aria-hidden="true" />
            {m.security.ocr.scanAnother}
          </button>
        </div>
      </div>
    );
  } else if (file) {
    body = (
      <div className="single-tool-card">
        <div className="tool-ready-box">
          <div className="ready-file-badge">
            <ToolIcon id={toolId} size={20} />
            <span className="file-name-txt">{file.name}</span>
            {pageCount > 0 && <span className="pill-count">{m.security.pages(pageCount)}</span>}
            <span className="pill-size">{formatBytes(file.size)}</span>
          </div>
          <div className="security-options">
            <SecurityOptions
              toolId={toolId}
              password={password}
              confirmation={confirmation}
              flattenMode={flattenMode}
              ocrMode={ocrMode}
              ocrLanguages={ocrLanguages}
              onPassword={(value) => dispatch({ type: 'password', value })}
              onConfirmation={(value) => dispatch({ type: 'confirmation', value })}
              onFlattenMode={(mode) => dispatch({ type: 'flatten-mode', mode })}
              onOcrMode={(mode) => dispatch({ type: 'ocr-mode', mode })}
              onOcrLanguages={(languages) => dispatch({ type: 'ocr-languages', languages })}
              onSubmit={() => void run()}
            />
          </div>
          <div className="tool-bottom-actions">
            <button type="button" className="btn-secondary" onClick={reset}>
              {m.security.chooseOther}
            </button>
            <button type="button" className="btn-primary" onClick={() => void run()}>
              <ToolIcon id={toolId} size={18} />
              {actionLabel(toolId, m.security.actions)}
            </button>
          </div>
        </div>
      </div>
    );
  } else {
    body = (
      <FileDropzone
        onFilesSelected={chooseFiles}
        accept=".pdf"
        multiple={false}
        title={m.security.dropzoneTitle[toolId] ?? m.security.dropzoneTitle.fallback}
      />
    );
  }

  return (
    <div className="tab-content-wrapper security-tool" style={{ '--tool-accent': accent } as CSSProperties}>
      {status !== null && <StatusAlert message={status} />}
      {body}
    </div>
  );
}

function actionLabel(toolId: SecurityToolId, actions: { protect: string; unlock: string; flatten: string; ocr: string }): string {
  switch (toolId) {
    case 'protect-pdf':
      return actions.protect;
    case 'unlock-pdf':
      return actions.unlock;
    case 'flatten-pdf':
      return actions.flatten;
    default:
      return actions.ocr;
  }
}

interface SecurityOptionsProps {
  toolId: SecurityToolId;
  password: string;
  confirmation: string;
  flattenMode: FlattenMode;
  ocrMode: OcrMode;
  ocrLanguages: OcrLanguages;
  onPassword: (text: string) => void;
  onConfirmation: (text: string) => void;
  onFlattenMode: (mode: FlattenMode) => void;
  onOcrMode: (mode: OcrMode) => void;
  onOcrLanguages: (languages: OcrLanguages) => void;
  /** What the screen's button does; Enter in Unlock's password box does it too. */
  onSubmit: () => void;
}

/** The tool's options, each a label over its control. */
function SecurityOptions(props: SecurityOptionsProps) {
  const { m } = useI18n();
  const form = m.security.form;
  switch (props.toolId) {
    case 'protect-pdf':
      return (
        <>
          <PasswordField
            icon={<Lock size={15} aria-hidden="true" />}
            label={form.protectPassword}
            autoComplete="new-password"
            value={props.password}
            placeholder={form.passwordPlaceholder}
            onChange={props.onPassword}
          />
          <PasswordField
            label={form.confirmPassword}
            autoComplete="new-password"
            value={props.confirmation}
            placeholder={form.confirmPlaceholder}
            onChange={props.onConfirmation}
          />
        </>
      );
    case 'unlock-pdf':
      return (
        <PasswordField
          icon={<LockOpen size={15} aria-hidden="true" />}
          label={form.unlockPassword}
          autoComplete="current-password"
          value={props.password}
          placeholder={form.unlockPlaceholder}
          onChange={props.onPassword}
          onEnter={props.onSubmit}
        />
      );
    case 'flatten-pdf':
      return (
        <ChoiceGroup
          icon={<Layers size={15} aria-hidden="true" />}
          label={form.flattenMode}
          name="flatten-mode"
          value={props.flattenMode}
          options={[
            ['form-only', form.flattenFormOnly],
            ['full-visual', form.flattenFullVisual],
          ]}
          onChange={props.onFlattenMode}
        />
      );
    default:
      return (
        <>
          <ChoiceGroup
            icon={<Sparkles size={15} aria-hidden="true" />}
            label={form.ocrMode}
            name="ocr-mode"
            value={props.ocrMode}
            options={[
              ['hybrid', form.ocrHybrid],
              ['force-ocr', form.ocrForce],
            ]}
            onChange={props.onOcrMode}
          />
          <ChoiceGroup
            icon={<ScanText size={15} aria-hidden="true" />}
            label={form.ocrLanguage}
            name="ocr-languages"
            value={props.ocrLanguages}
            options={[
              ['vie+eng', form.ocrVieEng],
              ['vie', form.ocrVie],
              ['eng', form.ocrEng],
            ]}
            onChange={props.onOcrLanguages}
          />
        </>
      );
  }
}

interface PasswordFieldProps {
  icon?: ReactNode;
  label: string;
  autoComplete: 'new-password' | 'current-password';
  value: string;
  placeholder: string;
  onChange: (text: string) => void;
  onEnter?: () => void;
}

/** A label over a password box. */
function PasswordField({ icon, label, autoComplete, value, placeholder, onChange, onEnter }: PasswordFieldProps) {
  return (
    <label className="field-group">
      <span className="field-label">
        {icon}
        {label}
      </span>
      <input
        type="password"
        autoComplete={autoComplete}
        value={value}
        placeholder={placeholder}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={(event) => {
          // Not while an input method is still composing a character.
          if (!onEnter || event.key !== 'Enter' || event.nativeEvent.isComposing) return;
          event.preventDefault();
          onEnter();
        }}
      />
    </label>
  );
}

interface ChoiceGroupProps<T extends string> {
  icon: ReactNode;
  label: string;
  name: string;
  value: T;
  options: readonly (readonly [T, string])[];
  onChange: (value: T) => void;
}

/** A label over a column of radio pills. */
function ChoiceGroup<T extends string>({ icon, label, name, value, options, onChange }: ChoiceGroupProps<T>) {
  return (
    <fieldset className="field-group">
      <legend className="field-label">
        {icon}
        {label}
      </legend>
      <div className="security-choice-stack">
        {options.map(([option, text]) => (
          <label key={option} className={option === value ? 'radio-pill active' : 'radio-pill'}>
            <input type="radio" name={name} value={option} checked={option === value} onChange={() => onChange(option)} />
            <span>{text}</span>
          </label>
        ))}
      </div>
    </fieldset>
  );
}
