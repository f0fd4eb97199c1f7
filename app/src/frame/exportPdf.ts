// A PDF result exported to another format through the conversion service,
// the same service function the conversion screen calls for that format.
import { destroyDocument, openDocument } from '../services/pdfDocument';
import { throwIfAborted } from '../utils/cancellation';
import type { PdfExporter } from './useResultExport';

/** Opens the PDF, converts it and closes it again on every path. */
export const exportPdf: PdfExporter = async (blob, format, baseName, signal) => {
  const bytes = await blob.arrayBuffer();
  const document = await openDocument(bytes, signal);
  try {
    throwIfAborted(signal);
    const { convertFromPdf } = await import('../services/convertFromPdf');
    return await convertFromPdf(document, format, baseName, signal);
  } finally {
    await destroyDocument(document).catch(() => {});
  }
};
