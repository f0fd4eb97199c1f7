// Operations on a PDF's protection and status: encrypting it with a
// password, removing a password, flattening its form or every page, and
// marking it as PDF/A-1b. Each takes the file as the user chose it and
// returns a new PDF; the input is never changed.
//
// Passwords reach qpdf only inside "--name=value" arguments after the
// encryption flag, so a password that begins with "-" or "@" or holds spaces
// is never taken for an option or an argument file.
import { PDFDocument, PDFName, PDFRef, type PDFForm } from 'pdf-lib';
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { embedBaseFonts } from './fontRegistry';
import { loadPdfForWriting, readSourceBytes, savePdf } from './pdfLoad';
import type { OpenedPdfDocument } from './pdfDocument';
import { QPDF_INPUT, QPDF_OUTPUT, runQpdfIsolated } from './qpdf';

/** How `flattenPdf` flattens: the form's fields only, or every page into a picture. */
export type FlattenMode = 'form-only' | 'full-visual';

/** (done, total), 1-based, once per page. */
export type CountProgress = (done: number, total: number) => void;

const PDF_TYPE = 'application/pdf';

function pdfBlob(bytes: Uint8Array): Blob {
  return new Blob([bytes as Uint8Array<ArrayBuffer>], { type: PDF_TYPE });
}

function fileName(file: Blob): string {
  return file instanceof File ? file.name : '';
}

/** The "could not read the PDF" text, keeping what went wrong as the cause. */
function unreadable(cause?: unknown): Error {
  return new Error(currentMessages().convert.errors.openFailed, cause === undefined ? undefined : { cause });
}

/**
 * Encrypts the bytes with AES-256, the user and the owner password both
 * `password`, every permission granted. Answers nothing when qpdf fails
 * (damaged input, or one that needs a password to be read). qpdf's warnings
 * (exit status 3) still give a result.
 */
export async function encryptWithQpdf(bytes: Uint8Array, password: string, signal?: AbortSignal): Promise<Uint8Array | null> {
  throwIfAborted(signal);
  const outcome = await runQpdfIsolated(bytes, [
    '--encrypt',
    `--user-password=${password}`,
    `--owner-password=${password}`,
    '--bits=256',
    '--',
    QPDF_INPUT,
    QPDF_OUTPUT,
  ]);
  throwIfAborted(signal);
  return outcome.output;
}

/** The file encrypted with `password` (taken exactly as typed, spaces included). */
export async function protectPdf(file: Blob, password: string, signal?: AbortSignal): Promise<Blob> {
  throwIfAborted(signal);
  if (typeof password !== 'string' || password.trim() === '') {
    throw new Error(currentMessages().security.errors.passwordRequired);
  }
  const bytes = await readSourceBytes(file, signal);
  const encrypted = await encryptWithQpdf(bytes, password, signal);
  throwIfAborted(signal);
  if (!encrypted) throw new Error(currentMessages().security.errors.protectFailed(fileName(file)));
  return pdfBlob(encrypted);
}

/**
 * The file without its protection, decrypted by qpdf with `password` (the
 * user or the owner password): text, links, outline, form and pictures stay
 * as they were. A wrong password fails with the catalogue's text; a file
 * that is not encrypted comes back rewritten. Progress is reported once the
 * pages are decrypted.
 */
export async function unlockPdf(
  file: Blob,
  password: string,
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<Blob> {
  const bytes = await readSourceBytes(file, signal);
  const decrypted = await runQpdfIsolated(bytes, [`--password=${password}`, '--decrypt', '--', QPDF_INPUT, QPDF_OUTPUT]);
  throwIfAborted(signal);
  if (!decrypted.output) {
    // The password did not open it: it is wrong when the file is
    // encrypted, else the file is damaged.
    if (await isEncryptedPdf(bytes)) throw new Error(currentMessages().security.errors.wrongPassword);
    throw unreadable(new Error(`qpdf ended with exit status ${decrypted.status}`));
  }
  let pageCount: number;
  try {
    const doc = await PDFDocument.load(decrypted.output, { ignoreEncryption: true });
    if (doc.isEncrypted) throw new Error('still encrypted after decryption');
    pageCount = doc.getPageCount();
  } catch (error) {
    throw unreadable(error);
  }
  throwIfAborted(signal);
  onProgress?.(pageCount, pageCount);
  return pdfBlob(decrypted.output);
}

/** True when the bytes parse as a PDF with an encryption dictionary. */
async function isEncryptedPdf(bytes: Uint8Array): Promise<boolean> {
  try {
    return (await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false })).isEncrypted;
  } catch {
    return false;
  }
}

/** Names of the fields a form still holds. */
function remainingFields(form: PDFForm): string[] {
  return form.getFields().map((field) => field.getName());
}

/**
 * The library deletes a field's widgets that are objects of their own but
 * leaves them listed among their page's annotations, which readers then
 * report as broken references: drop every listing of an object that no
 * longer exists.
 */
function dropDeletedAnnotations(doc: PDFDocument): void {
  for (const page of doc.getPages()) {
    const annotations = page.node.Annots();
    if (!annotations) continue;
    for (let i = annotations.size() - 1; i >= 0; i--) {
      const entry = annotations.get(i);
      if (entry instanceof PDFRef && doc.context.lookup(entry) === undefined) annotations.remove(i);
    }
  }
}

/**
 * Draws every field's appearance into its page and removes the fields and
 * their widgets. Appearances that must be made anew are set in Noto Sans,
 * which writes every Vietnamese letter (the standard fonts cannot). Fails
 * when a field is left afterwards: the result would still be an editable
 * form.
 */
async function flattenForm(doc: PDFDocument, signal?: AbortSignal): Promise<void> {
  // Asking the library for the form would add an empty one to a file without.
  if (!doc.catalog.has(PDFName.of('AcroForm'))) return;
  const form = doc.getForm();
  if (form.getFields().length === 0) return;
  const { regular } = await embedBaseFonts(doc);
  throwIfAborted(signal);
  try {
    form.updateFieldAppearances(regular);
  } catch (error) {
    console.warn('Zarvo PDF: some form appearances could not be rebuilt', error);
  }
  try {
    form.flatten({ updateFieldAppearances: false });
  } catch (error) {
    console.warn('Zarvo PDF: flattening the form stopped early', error);
  }
  const left = remainingFields(form);
  if (left.length > 0) throw new Error(currentMessages().security.errors.flattenFailed(left.join(', ')));
  dropDeletedAnnotations(doc);
  // An empty form dictionary stays behind: drop it with the fields.
  doc.catalog.delete(PDFName.of('AcroForm'));
}

/**
 * Rebuilds every page of an opened document as a JPEG picture rendered at
 * 144 dpi and placed over the page's own size, one page at a time.
 */
async function rebuildAsPictures(document: OpenedPdfDocument, onProgress?: CountProgress, signal?: AbortSignal): Promise<Uint8Array> {
  const { renderPageImage } = await import('./renderPageImage');
  const out = await PDFDocument.create();
  const total = document.numPages;
  for (let p = 1; p <= total; p++) {
    throwIfAborted(signal);
    onProgress?.(p, total);
    const page = await document.getPage(p);
    const { width, height } = page.getViewport({ scale: 1 });
    const jpeg = await renderPageImage(document, p, 'jpeg', 2, signal);
    const picture = await out.embedJpg(new Uint8Array(await jpeg.arrayBuffer()));
    throwIfAborted(signal);
    out.addPage([width, height]).drawImage(picture, { x: 0, y: 0, width, height });
  }
  throwIfAborted(signal);
  return savePdf(out);
}

/**
 * Flattens the file. "form-only" (the default) draws the form's fields into
 * their pages and removes them, reporting no progress; every other mode
 * turns every page into a picture of its own size, reporting (p, n) per page.
 */
export async function flattenPdf(
  file: Blob,
  mode: FlattenMode = 'form-only',
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<Blob> {
  const bytes = await readSourceBytes(file, signal);
  if (mode === 'form-only') {
    const doc = await loadPdfForWriting(bytes);
    throwIfAborted(signal);
    await flattenForm(doc, signal);
    throwIfAborted(signal);
    return pdfBlob(await savePdf(doc));
  }
  // The rendering library is loaded only for this mode.
  const { destroyDocument, openDocument } = await import('./pdfDocument');
  const document = await openDocument(bytes, signal);
  try {
    return pdfBlob(await rebuildAsPictures(document, onProgress, signal));
  } finally {
    await destroyDocument(document);
  }
}

/** The XMP packet that identifies a file as PDF/A-1b. */
export const PDFA_XMP_PACKET = [
  '<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>',
  '<x:xmpmeta xmlns:x="adobe:ns:meta/">',
  '  <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">',
  '    <rdf:Description rdf:about=""' +
    ' xmlns:pdfaExtension="http://www.aiim.org/pdfa/ns/extension/"' +
    ' xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#"' +
    ' xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/">',
  '      <pdfaid:part>1</pdfaid:part>',
  '      <pdfaid:conformance>B</pdfaid:conformance>',
  '    </rdf:Description>',
  '  </rdf:RDF>',
  '</x:xmpmeta>',
  '<?xpacket end="w"?>',
].join('\n');

export const PDFA_CREATOR = `${PRODUCT_NAME} / PDF-A Engine`;
export const PDFA_PRODUCER = `${PRODUCT_NAME} ISO 19005-1 Compliant`;

/**
 * The file marked as PDF/A-1b: Creator and Producer set, and the catalog's
 * metadata pointing to the identification packet. Saved without object
 * streams, which PDF/A-1 does not allow. Nothing else changes.
 */
export async function convertToPdfA(file: Blob, signal?: AbortSignal): Promise<Blob> {
  const bytes = await readSourceBytes(file, signal);
  const doc = await loadPdfForWriting(bytes);
  throwIfAborted(signal);
  doc.setCreator(PDFA_CREATOR);
  doc.setProducer(PDFA_PRODUCER);
  const metadata = doc.context.stream(new TextEncoder().encode(PDFA_XMP_PACKET), {
    Type: 'Metadata',
    Subtype: 'XML',
  });
  doc.catalog.set(PDFName.of('Metadata'), doc.context.register(metadata));
  const saved = await doc.save({ useObjectStreams: false, addDefaultPage: true, updateFieldAppearances: false });
  throwIfAborted(signal);
  return pdfBlob(saved);
}
