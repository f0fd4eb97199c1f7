// Changes made to the PDF library as the page's bundle is built, one file a
// concern:
//   patch.ts         how a change is made (one exact passage, found once)
//   worker.ts        the worker's changes, in the order they are made:
//     textReading.ts   reading a page's text, cheaper, the same text
//     streamLimit.ts   streams stop at a limit on what they unpack to
//     pictures.ts      pictures held to their declared size, read as drawn
//                      (JPEG 2000 at the resolution drawn)
//     jpegRows.ts      JPEG pictures decoded a row of blocks at a time
//     jpegByWebView.ts JPEG pictures drawn at their size decoded by the web view
//     partsAtLimit.ts  a part of a page stopped at a limit fails the page
//     pageTree.ts      pages found fast in a flat tree; lying counts
//   pageSide.ts      the page side's change: a drawing stopped at a limit fails
// The tests (tests/unit/services/pdfPatches.test.ts) run every change on the
// library's Node build and compare what it reads with the unchanged library's.
export { patchPdfWorker, pdfWorkerPatches } from './worker';
export { patchPdfLibrary, pdfLibraryPatches } from './pageSide';
