import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { CircleAlert, Download, Printer, RotateCcw, Share2, Trash } from 'lucide-react';
import {
  isDocxName,
  isPdfName,
  formatBytes,
  pdfConversionTargets,
  toolsAcceptingExtension,
} from '../catalog/fileTypes';
import { exportFormatOfTool } from '../catalog/fromPdfKeys';
import { toolRecordOf, type ToolId } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { platform, saveBlob } from '../platform/platform';
import { destroyDocument, openDocument } from '../services/pdfDocument';
import { renderThumbnail } from '../services/renderThumbnail';
import { ToolIcon } from './ToolIcon';
import { isAbortError, throwIfAborted } from '../utils/cancellation';
import { ContinueList } from './ContinueList';
import { handOffOne } from './handoffRegistry';
import { blockLinkNavigation, neutraliseLinkTargets } from './previewLinks';
import { ResultNameField } from './ResultNameField';
import { splitName } from './resultNames';
import { useResultName } from './useResultNames';
import { exportPdf } from './exportPdf';
import { useResultExport } from './useResultExport';

export interface ToolResultProps {
  /** The result file's bytes and media type. */
  blob: Blob;
  /** The result's default name, with its extension. */
  filename: string;
  /** The tool that made it (colour and icon). */
  sourceToolId: string;
  /** An export made a new result that takes this one's place. */
  onReplaceResult: (blob: Blob, filename: string) => void;
  onDiscard: () => void;
  onReset: () => void;
  /** Opens another tool; without it there is no continue list. */
  onSelectTool?: (id: ToolId) => void;
}

/** DOCX results up to this size are previewed. */
export const DOCX_PREVIEW_LIMIT_BYTES = 10 * 1024 * 1024;
const PDF_PREVIEW_SCALE = 2;
const FALLBACK_COLOR = '#2563eb';

/** The first page of a PDF result as a picture, for as long as the result stays. */
function usePdfPreview(blob: Blob, filename: string): string | null {
  const [preview, setPreview] = useState<{ blob: Blob; filename: string; url: string } | null>(null);
  useEffect(() => {
    if (!isPdfName(filename)) return;
    const controller = new AbortController();
    const { signal } = controller;
    let url: string | null = null;
    (async () => {
      const bytes = await blob.arrayBuffer();
      throwIfAborted(signal);
      const document = await openDocument(bytes, signal);
      try {
        const { thumbnailBlob } = await renderThumbnail(document, 1, PDF_PREVIEW_SCALE, signal);
        throwIfAborted(signal);
        url = URL.createObjectURL(thumbnailBlob);
        setPreview({ blob, filename, url });
      } finally {
        await destroyDocument(document);
      }
    })().catch(() => {
      // The placeholder stays; a preview is not worth a message.
    });
    return () => {
      controller.abort();
      if (url !== null) URL.revokeObjectURL(url);
    };
  }, [blob, filename]);
  return preview && preview.blob === blob && preview.filename === filename ? preview.url : null;
}

interface DocxPreviewProps {
  blob: Blob;
  onFailed: () => void;
}

/** A DOCX result drawn by the document preview renderer, scaled to the window. */
function DocxPreview({ blob, onFailed }: DocxPreviewProps) {
  const frameRef = useRef<HTMLDivElement>(null);
  const pageRef = useRef<HTMLDivElement>(null);
  const onFailedRef = useRef(onFailed);
  onFailedRef.current = onFailed;

  useLayoutEffect(() => {
    const page = pageRef.current;
    if (!page) return;
    return blockLinkNavigation(page);
  }, []);

  useEffect(() => {
    const page = pageRef.current;
    const frame = frameRef.current;
    if (!page || !frame) return;
    page.replaceChildren();
    page.style.transform = '';
    const controller = new AbortController();
    const { signal } = controller;
    (async () => {
      throwIfAborted(signal);
      const renderer = await import('docx-preview');
      throwIfAborted(signal);
      const detached = document.createElement('div');
      await renderer.renderAsync(blob, detached, undefined, {
        breakPages: true,
        ignoreLastRenderedPageBreak: false,
        experimental: false,
        useBase64URL: true,
        renderHeaders: true,
        renderFooters: true,
        inWrapper: false,
      });
      throwIfAborted(signal);
      neutraliseLinkTargets(detached);
      page.replaceChildren(...detached.childNodes);
      const section = page.querySelector('section');
      const width = section?.getBoundingClientRect().width ?? 0;
      if (width > 0) page.style.transform = `scale(${frame.clientWidth / width})`;
    })().catch((error: unknown) => {
      if (!isAbortError(error) && !signal.aborted) onFailedRef.current();
    });
    return () => {
      controller.abort();
      page.replaceChildren();
      page.style.transform = '';
    };
  }, [blob]);

  return (
    <div className="result-preview-docx" ref={frameRef}>
      <div className="result-preview-docx-page" ref={pageRef} />
    </div>
  );
}

/**
 * The shared result screen: a preview, the editable name, the size, saving,
 * discarding, starting over, printing and sharing where possible, exporting
 * a PDF to another format and handing the result on to another tool.
 */
export function ToolResult({ blob, filename, sourceToolId, onReplaceResult, onDiscard, onReset, onSelectTool }: ToolResultProps) {
  const { m } = useI18n();
  const name = useResultName(filename, blob);
  const color = toolRecordOf(sourceToolId)?.color ?? FALLBACK_COLOR;
  const isPdf = isPdfName(filename);
  const previewUrl = usePdfPreview(blob, filename);

  const [docxFailure, setDocxFailure] = useState<{ blob: Blob; filename: string } | null>(null);
  const docxFailed = docxFailure !== null && docxFailure.blob === blob && docxFailure.filename === filename;
  const showDocx = isDocxName(filename) && blob.size <= DOCX_PREVIEW_LIMIT_BYTES && !docxFailed;
  const markDocxFailed = useCallback(() => setDocxFailure({ blob, filename }), [blob, filename]);

  // The export runs as this screen's own task: leaving the screen, discarding,
  // starting over or a new result cancels it, so a late export never comes back.
  const exporter = useResultExport(exportPdf, onReplaceResult, [blob, filename]);
  const leaveResult = (leave: () => void) => {
    exporter.cancel();
    leave();
  };

  const targets = isPdf ? pdfConversionTargets(filename).filter((t) => exportFormatOfTool(t.toolId) !== undefined) : [];
  const continueTools = onSelectTool ? toolsAcceptingExtension(filename) : [];
  const canShare = platform().canShare(blob, name.downloadName);

  const exportTo = (toolId: ToolId) => {
    const format = exportFormatOfTool(toolId);
    if (format !== undefined) void exporter.exportTo(blob, format, splitName(name.downloadName).stem);
  };

  const handOn = (id: ToolId) => {
    handOffOne(new File([blob], name.downloadName, { type: blob.type }), id);
  };

  return (
    <div className="result-screen" role="status" aria-live="polite">
      <div className="result-preview-pane">
        {isPdf && previewUrl !== null ? (
          <img className="result-preview-image" src={previewUrl} alt={name.downloadName} />
        ) : showDocx ? (
          <DocxPreview blob={blob} onFailed={markDocxFailed} />
        ) : (
          <div className="result-preview-placeholder" style={{ background: color }}>
            <ToolIcon id={sourceToolId} size={40} />
          </div>
        )}
      </div>

      <div className="result-action-pane">
        <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} />
        <div className="result-meta">{formatBytes(blob.size)}</div>

        <div className="result-primary-actions">
          <button
            type="button"
            className="btn-primary btn-large"
            style={{ background: color }}
            onClick={() => void saveBlob(blob, name.downloadName)}
          >
            <Download size={20} aria-hidden="true" />
            {m.result.download}
          </button>
          <button
            type="button"
            className="btn-secondary"
            onClick={() => leaveResult(onDiscard)}
          >
            <Trash size={16} aria-hidden="true" />
            {m.result.discard}
          </button>
          <button
            type="button"
            className="btn-secondary"
            onClick={() => leaveResult(onReset)}
          >
            <RotateCcw size={16} aria-hidden="true" />
            {m.result.startOver}
          </button>
        </div>

        {(canShare || isPdf) && (
          <div className="result-icon-actions">
            {canShare && (
              <button
                type="button"
                className="result-icon-button"
                onClick={() => void platform().shareFile(blob, name.downloadName).catch(() => {})}
              >
                <Share2 size={16} aria-hidden="true" />
                {m.result.share}
              </button>
            )}
            {isPdf && (
              <button
                type="button"
                className="result-icon-button"
                onClick={() => void platform().print(blob, { title: name.downloadName })}
              >
                <Printer size={16} aria-hidden="true" />
                {m.result.print}
              </button>
            )}
          </div>
        )}

        {targets.length > 0 && (
          <div className="result-export">
            <button
              type="button"
              className="btn-secondary"
              disabled={exporter.exporting}
              aria-expanded={exporter.menuOpen}
              onClick={exporter.toggleMenu}
            >
              {exporter.exporting ? m.result.exporting : m.result.exportAs}
            </button>
            {exporter.menuOpen && (
              <div className="result-export-menu">
                {targets.map((target) => (
                  <button
                    key={target.toolId}
                    type="button"
                    className="result-export-item"
                    onClick={() => exportTo(target.toolId)}
                  >
                    {target.label}
                  </button>
                ))}
              </div>
            )}
            {exporter.error !== null && <ExportError message={exporter.error} />}
          </div>
        )}

        {onSelectTool && continueTools.length > 0 && (
          <div className="result-continue-section">
            <div className="result-continue-title">{m.result.continueTitle}</div>
            <ContinueList tools={continueTools} onSelectTool={onSelectTool} onChoose={handOn} />
          </div>
        )}
      </div>
    </div>
  );
}

function ExportError({ message }: { message: string }) {
  return (
    <div className="status-alert error" role="status" aria-live="polite">
      <CircleAlert size={20} aria-hidden="true" />
      <span>{message}</span>
    </div>
  );
}
