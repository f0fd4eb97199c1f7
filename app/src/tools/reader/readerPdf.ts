// The PDF services the reader draws on. They bring the PDF library with
// them, so this module is only ever fetched through `loadReaderPdf`: the
// reader's own screen module loads early, the library when a document is
// first opened.
export { allPageSizes } from '../../services/allPageSizes';
export { destroyDocument, openDocument } from '../../services/pdfDocument';
export { pageSize } from '../../services/pageSize';
export { renderPageCanvas } from '../../services/renderPageCanvas';
export { renderTextLayer } from '../../services/renderTextLayer';
export { preopenDocument, takeDrawnAhead, takePreopenedDocument } from './preopenedDocument';
