// The library's worker build ships no types; it is imported for its effect.
declare module 'pdfjs-dist/build/pdf.worker.mjs';
