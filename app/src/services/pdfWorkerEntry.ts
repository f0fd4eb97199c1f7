// The PDF library's parsing worker as the page starts it. The web view's
// missing pieces are filled in first: the worker reads inflated image data by
// iterating a stream and, where it cannot, quietly decodes with a far slower
// decoder of its own. The library's worker then sets itself up on import.
// Its readable build is imported: the build makes our changes to it
// (scripts/pdfPatches/worker.ts) and minifies it with the rest.
import '../utils/webViewGapsFilled';
import 'pdfjs-dist/build/pdf.worker.mjs';
