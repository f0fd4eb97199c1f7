// Printing a PDF. The web view cannot print a PDF blob from a frame, so the
// pages are rendered to images in a container that only print media shows,
// and the page itself is printed. The container goes away after printing,
// or after 30 s when the web view never reports the end (and the page has its
// focus back from the print dialog).
import { currentMessages } from '../i18n/language';

export const PRINT_CONTAINER_CLASS = 'zarvo-print-pages';
export const PRINT_CLEANUP_MS = 30_000;
/** Pixels per point of the printed page images (144 dpi). */
const PRINT_SCALE = 2;

const PRINT_STYLE = `
@media screen { .${PRINT_CONTAINER_CLASS} { display: none !important; } }
@media print {
  @page { margin: 0; }
  html, body { margin: 0 !important; padding: 0 !important; background: #fff !important; }
  body > :not(.${PRINT_CONTAINER_CLASS}) { display: none !important; }
  .${PRINT_CONTAINER_CLASS} { display: block !important; }
  .${PRINT_CONTAINER_CLASS} > div {
    display: flex; align-items: center; justify-content: center;
    width: 100vw; height: 100vh; overflow: hidden; box-sizing: border-box;
    break-inside: avoid; page-break-inside: avoid;
  }
  .${PRINT_CONTAINER_CLASS} > div + div { break-before: page; page-break-before: always; }
  .${PRINT_CONTAINER_CLASS} img { max-width: 100%; max-height: 100%; object-fit: contain; }
}
`;

export type PrintOrientation = 'auto' | 'portrait' | 'landscape';

export interface PrintOptions {
  /** The sheet's orientation; "auto" (the default) leaves it to the print dialog. */
  orientation?: PrintOrientation;
  /** Told, in the current language, why nothing was printed (a damaged page is named). */
  onFailure?(message: string): void;
}

let cleanupCurrent: (() => void) | null = null;

/** A page that could not be drawn for printing; its message names the page. */
class PrintPageError extends Error {
  constructor(pageNumber: number, cause: unknown) {
    const reason = cause instanceof Error && cause.message !== '' ? cause.message : String(cause);
    super(`${currentMessages().services.document.page(pageNumber)}: ${reason}`);
    this.name = 'PrintPageError';
  }
}

/** Renders every page of the PDF to an image blob, in page order. */
async function renderPages(blob: Blob): Promise<Blob[]> {
  const [{ openDocument, destroyDocument }, { renderPageImage }] = await Promise.all([
    import('../services/pdfDocument'),
    import('../services/renderPageImage'),
  ]);
  const document = await openDocument(blob);
  try {
    const images: Blob[] = [];
    for (let pageNumber = 1; pageNumber <= document.numPages; pageNumber += 1) {
      try {
        images.push(await renderPageImage(document, pageNumber, 'png', PRINT_SCALE));
      } catch (error) {
        throw new PrintPageError(pageNumber, error);
      }
    }
    return images;
  } finally {
    await destroyDocument(document).catch(() => undefined);
  }
}

/** The page rule of an orientation; none for "auto". */
function pageRule(orientation: PrintOrientation | undefined): string {
  if (orientation === 'portrait' || orientation === 'landscape') return `@media print { @page { size: ${orientation}; } }`;
  return '';
}

/**
 * Prints a PDF blob through the web view's print dialog; never rejects.
 * Failures go to the console, and to `onFailure` when one is given.
 */
export async function printPdf(blob: Blob, options: PrintOptions = {}): Promise<void> {
  let images: Blob[];
  try {
    images = await renderPages(blob);
  } catch (error) {
    console.error('Zarvo PDF: could not prepare the document for printing', error);
    const reason = error instanceof Error && error.message !== '' ? error.message : String(error);
    options.onFailure?.(currentMessages().platform.printFailed(reason));
    return;
  }
  // A print started before this one is over: its pages make way.
  cleanupCurrent?.();

  const urls = images.map((image) => URL.createObjectURL(image));
  const style = document.createElement('style');
  style.textContent = PRINT_STYLE + pageRule(options.orientation);
  const container = document.createElement('div');
  container.className = PRINT_CONTAINER_CLASS;
  container.setAttribute('aria-hidden', 'true');
  const pictures = urls.map((url) => {
    const sheet = document.createElement('div');
    const picture = document.createElement('img');
    picture.alt = '';
    picture.src = url;
    sheet.append(picture);
    container.append(sheet);
    return picture;
  });

  let timer: ReturnType<typeof setTimeout> | null = null;
  let done = false;
  const cleanup = () => {
    if (done) return;
    done = true;
    if (timer !== null) clearTimeout(timer);
    window.removeEventListener('afterprint', cleanup);
    container.remove();
    style.remove();
    for (const url of urls) URL.revokeObjectURL(url);
    if (cleanupCurrent === cleanup) cleanupCurrent = null;
  };
  cleanupCurrent = cleanup;

  document.head.append(style);
  document.body.append(container);
  await Promise.all(
    pictures.map((picture) =>
      typeof picture.decode === 'function' ? picture.decode().catch(() => undefined) : undefined,
    ),
  );
  if (done) return;

  // Without an "afterprint" the pages go after 30 s, but not while the page
  // has lost its focus to the print dialog: removing them then would print
  // the application instead of the document.
  const onTimeout = () => {
    if (typeof document.hasFocus === 'function' && !document.hasFocus()) {
      timer = setTimeout(onTimeout, PRINT_CLEANUP_MS);
      return;
    }
    cleanup();
  };
  window.addEventListener('afterprint', cleanup, { once: true });
  timer = setTimeout(onTimeout, PRINT_CLEANUP_MS);
  try {
    window.print();
  } catch (error) {
    console.error('Zarvo PDF: could not print the document', error);
    options.onFailure?.(currentMessages().platform.printFailed(error instanceof Error ? error.message : String(error)));
    cleanup();
  }
}
