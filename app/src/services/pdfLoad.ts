// Loading PDFs for writing. The writing library does not decrypt: an
// encrypted source would have its streams copied still encrypted and come
// out as unreadable pages. Such sources are decrypted with qpdf first, and
// when that is impossible the operation fails instead of writing garbage.
// A file that cannot be read fails with the catalogue's text, not with the
// library's internal error.
import { PDFDocument, PDFName, PDFNumber } from 'pdf-lib';
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { installFastParsing, installFastWriting, installNestingLimit } from './pdfParsing';
import { decryptPdf } from './qpdf';
import type { PdfSource } from './pdfDocument';

export type { PdfSource };

/** The bytes of a file or buffer (a buffer is used as it is, not copied). */
export async function readSourceBytes(source: PdfSource, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  let bytes: Uint8Array;
  if (source instanceof Blob) bytes = new Uint8Array(await source.arrayBuffer());
  else if (source instanceof Uint8Array) bytes = source;
  else if (ArrayBuffer.isView(source)) bytes = new Uint8Array(source.buffer, source.byteOffset, source.byteLength);
  else bytes = new Uint8Array(source);
  throwIfAborted(signal);
  return bytes;
}

const ENCRYPT_TOKEN = [...'/Encrypt'].map((c) => c.charCodeAt(0));

/** True when the bytes hold the name /Encrypt anywhere. */
function mentionsEncryption(bytes: Uint8Array): boolean {
  const first = ENCRYPT_TOKEN[0];
  for (let i = bytes.indexOf(first); i !== -1; i = bytes.indexOf(first, i + 1)) {
    let k = 1;
    while (k < ENCRYPT_TOKEN.length && bytes[i + k] === ENCRYPT_TOKEN[k]) k++;
    if (k === ENCRYPT_TOKEN.length) return true;
  }
  return false;
}

/** How many objects the writing library parses, and writes, between pauses
 *  of one timer tick (its own defaults). On the page's main thread the
 *  pauses keep the screen responsive; off it (the document worker) they
 *  only cost time. */
let parsePerTick = 100;
let writePerTick = 50;

/** Turns the writing library's pauses off (true) or back to its defaults. */
export function setWithoutPauses(off: boolean): void {
  parsePerTick = off ? Infinity : 100;
  writePerTick = off ? Infinity : 50;
}

/** Parses a document and reads its page tree, which a damaged file may lack
 *  even when its objects parse. */
async function parse(bytes: Uint8Array): Promise<PDFDocument> {
  installFastParsing();
  installNestingLimit();
  const doc = await PDFDocument.load(bytes, { ignoreEncryption: true, parseSpeed: parsePerTick });
  doc.getPages();
  return doc;
}

/** The "could not read the PDF" text, keeping the underlying error as the cause. */
function unreadable(cause: unknown): Error {
  return new Error(currentMessages().convert.errors.openFailed, { cause });
}

/** Loads a PDF for copying its pages into new documents. An encrypted file
 *  that opens without a password is decrypted first. A file that cannot be
 *  parsed, or is encrypted and cannot be decrypted, fails with the "could
 *  not read the PDF" text (the underlying error as its cause). */
export async function loadPdfForWriting(bytes: Uint8Array): Promise<PDFDocument> {
  const doc = await loadPages(bytes);
  checkPageCount(doc);
  return doc;
}

/**
 * The writing library reads some damaged page trees (deeply nested arrays,
 * absurd page boxes) as a document of no pages without complaint, and saving
 * would then write one blank page and report success. A document it reads
 * with no pages, or with fewer pages than its page tree declares (the count
 * the rendering library shows), fails with the "could not read the PDF" text
 * instead.
 */
function checkPageCount(doc: PDFDocument): void {
  const count = doc.getPageCount();
  if (count === 0) throw unreadable(new Error('the document has no readable page'));
  const declared = doc.catalog.Pages().lookupMaybe(PDFName.of('Count'), PDFNumber)?.asNumber();
  if (declared !== undefined && Number.isInteger(declared) && count < declared) {
    throw unreadable(new Error(`${count} of the ${declared} pages could be read for writing`));
  }
}

async function loadPages(bytes: Uint8Array): Promise<PDFDocument> {
  let loaded: PDFDocument | null = null;
  let loadError: unknown = null;
  try {
    loaded = await parse(bytes);
  } catch (error) {
    loadError = error;
  }
  if (loaded && !loaded.isEncrypted) return loaded;
  if (!loaded && !mentionsEncryption(bytes)) throw unreadable(loadError);

  let plain: Uint8Array;
  try {
    plain = await decryptPdf(bytes);
  } catch (error) {
    throw unreadable(error);
  }
  let clear: PDFDocument;
  try {
    clear = await parse(plain);
  } catch (error) {
    throw unreadable(error);
  }
  if (clear.isEncrypted) throw unreadable(new Error('still encrypted after decryption'));
  return clear;
}

const LIBRARY_CREATOR = /^pdf-lib\b/;

/** Saves a written document with object streams (and one blank A4 page
 *  when it has none), naming this program as its producer, and as its
 *  creator where the writing library would have named itself. */
export function savePdf(doc: PDFDocument): Promise<Uint8Array> {
  installFastWriting();
  doc.setProducer(PRODUCT_NAME);
  if (LIBRARY_CREATOR.test(doc.getCreator() ?? '')) doc.setCreator(PRODUCT_NAME);
  return doc.save({ useObjectStreams: true, addDefaultPage: true, objectsPerTick: writePerTick });
}
