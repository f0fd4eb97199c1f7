// How a file name tells that it names a PDF, and the name without ".pdf".
// The catalogue, the routing of opened files, the screens and the services
// all ask here; where they ask differently, the rule says how.

const PDF_ENDING = '.pdf';

/**
 * How a name is read as a PDF's; letter case never counts.
 * - `extension`: its extension is "pdf". A name whose only dot is its first
 *   character has no extension, so ".pdf" alone is no PDF (the catalogue's
 *   file types and the drop zones' sorting of files).
 * - `ending`: it ends in ".pdf", ".pdf" alone included (opened files, the
 *   screens that open one PDF, the to-PDF step before a merge).
 * - `trimmed`: it ends in ".pdf" once white space at both ends is removed
 *   (the direction of a conversion pair and the conversion screen's intake).
 */
export type PdfNameRule = 'extension' | 'ending' | 'trimmed';

/** True when the name is a PDF's under the rule. */
export function isPdfName(name: string, rule: PdfNameRule = 'extension'): boolean {
  const text = rule === 'trimmed' ? name.trim() : name;
  if (!text.toLowerCase().endsWith(PDF_ENDING)) return false;
  return rule !== 'extension' || text.length > PDF_ENDING.length;
}

/** The name without a final ".pdf" in any letter case (report.PDF gives report). */
export function pdfStem(name: string): string {
  return name.replace(/\.pdf$/i, '');
}
