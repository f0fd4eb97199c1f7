// Loading PDFs for writing. The writing library does not decrypt: an
// encrypted source would have its streams copied still encrypted and come
// out as unreadable pages. Such sources are decrypted with qpdf first, and
// when that is impossible the operation fails instead of writing garbage.
import { PDFDocument } from 'pdf-lib';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../frame/cancellation';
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

function unreadableEncrypted(): Error {
  return new Error(currentMessages().convert.errors.openFailed);
}

/** Loads a PDF for copying its pages into new documents. An encrypted file
 *  that opens without a password is decrypted first; one that cannot be
 *  decrypted fails with the "could not read the PDF" text. A file that is
 *  not encrypted and cannot be parsed fails with the library's error. */
export async function loadPdfForWriting(bytes: Uint8Array): Promise<PDFDocument> {
  let loaded: PDFDocument | null = null;
  let loadError: unknown = null;
  try {
    loaded = await PDFDocument.load(bytes, { ignoreEncryption: true });
  } catch (error) {
    loadError = error;
  }
  if (loaded && !loaded.isEncrypted) return loaded;
  if (!loaded && !mentionsEncryption(bytes)) throw loadError;

  let plain: Uint8Array;
  try {
    plain = await decryptPdf(bytes);
  } catch {
    throw unreadableEncrypted();
  }
  let clear: PDFDocument;
  try {
    clear = await PDFDocument.load(plain, { ignoreEncryption: true });
  } catch {
    throw unreadableEncrypted();
  }
  if (clear.isEncrypted) throw unreadableEncrypted();
  return clear;
}
