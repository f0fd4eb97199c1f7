import { useEffect, useRef, useState } from 'react';
import { isAbortError, throwIfAborted } from '../utils/cancellation';
import { useTask } from './useTask';
import { errorText } from '../utils/errorText';

export interface ExportedResult {
  blob: Blob;
  filename: string;
}

/** Converts a PDF result's bytes to a format under a base name, watching the signal. */
export type PdfExporter = (blob: Blob, format: string, baseName: string, signal: AbortSignal) => Promise<ExportedResult>;

export interface ResultExport {
  exporting: boolean;
  /** The last export's failure, or null. */
  error: string | null;
  menuOpen: boolean;
  toggleMenu(): void;
  /** Ignored while an export runs. */
  exportTo(blob: Blob, format: string, baseName: string): Promise<void>;
  /** Cancels a running export (discard, start over). */
  cancel(): void;
}

/**
 * The export of a result as the screen's own task: a new result (`resultKey`),
 * `cancel` or unmounting cancels it, and a cancelled export never replaces
 * anything, however late its converter answers.
 */
export function useResultExport(
  exporter: PdfExporter | null,
  onReplaceResult: (blob: Blob, filename: string) => void,
  resultKey: readonly unknown[],
): ResultExport {
  const { startTask, cancelTask, finishTask } = useTask();
  const [exporting, setExporting] = useState(false);
  const runningRef = useRef(false);
  const [error, setError] = useState<string | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const onReplaceRef = useRef(onReplaceResult);
  onReplaceRef.current = onReplaceResult;

  // A new result ends the export of the previous one.
  useEffect(() => cancelTask, [cancelTask, ...resultKey]);

  const exportTo = async (blob: Blob, format: string, baseName: string) => {
    if (runningRef.current || !exporter) return;
    const signal = startTask();
    runningRef.current = true;
    setExporting(true);
    setError(null);
    setMenuOpen(false);
    try {
      const result = await exporter(blob, format, baseName, signal);
      throwIfAborted(signal);
      onReplaceRef.current(result.blob, result.filename);
    } catch (failure) {
      if (!isAbortError(failure) && !signal.aborted) {
        setError(errorText(failure));
      }
    } finally {
      finishTask(signal);
      runningRef.current = false;
      setExporting(false);
    }
  };

  return {
    exporting,
    error,
    menuOpen,
    toggleMenu: () => setMenuOpen((open) => !open),
    exportTo,
    cancel: cancelTask,
  };
}
