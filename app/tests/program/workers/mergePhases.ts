// Where a merge's time goes in a worker, as the document worker runs it (no
// pauses, the faster readers): reading each file's bytes, parsing them,
// copying the pages, and saving, the save taken apart into writing without
// object streams, writing with object streams but not deflated, and the
// save as the merge does it (object streams, deflated). Answers the
// milliseconds of each phase.
import { PDFDocument, PDFName, PDFObjectStream, PDFObjectStreamParser, PDFRawStream, PDFStreamWriter, decodePDFRawStream } from 'pdf-lib';
import pako from 'pako';
import { appendPage } from '../../../src/services/pageOperations';
import { fastObjectStreams, inflateNatively, installFastParsing, libraryObjectStreams } from '../../../src/services/pdfParsing';
import { loadPdfForWriting, readSourceBytes, savePdf, setWithoutPauses } from '../../../src/services/pdfLoad';

setWithoutPauses(true);
// The merge's own readers first, so that the timing below wraps them.
installFastParsing();

/** Milliseconds spent in object streams (the library's inflating when it
 *  inflates them, and parsing them; the web view's inflating counts in the
 *  parsing), and in appending pages. */
const inner = { inflate: 0, objectStreams: 0, addPage: 0 };

type StreamParser = { parseIntoContext(): Promise<void> };
const parserClass = PDFObjectStreamParser as unknown as { forStream(...args: unknown[]): StreamParser };
let forStream = parserClass.forStream.bind(parserClass);
function useObjectStreams(reading: { forStream: unknown }) {
  forStream = (reading.forStream as (...args: unknown[]) => StreamParser).bind(parserClass);
}
parserClass.forStream = (...args: unknown[]) => {
  const t = performance.now();
  const parser = forStream(...args);
  inner.inflate += performance.now() - t;
  const parse = parser.parseIntoContext.bind(parser);
  parser.parseIntoContext = async () => {
    const t1 = performance.now();
    await parse();
    inner.objectStreams += performance.now() - t1;
  };
  return parser;
};

async function phases(files: readonly Blob[]): Promise<Record<string, number>> {
  inner.inflate = inner.objectStreams = inner.addPage = 0;
  const t0 = performance.now();
  const sources: Uint8Array[] = [];
  sources.push(...(await Promise.all(files.map((file) => readSourceBytes(file)))));
  const t1 = performance.now();
  const docs: PDFDocument[] = [];
  for (const bytes of sources) docs.push(await loadPdfForWriting(bytes));
  const t2 = performance.now();
  const out = await PDFDocument.create();
  for (const doc of docs) {
    const pages = await out.copyPages(doc, doc.getPageIndices());
    const t = performance.now();
    for (const page of pages) appendPage(out, page);
    inner.addPage += performance.now() - t;
  }
  const t3 = performance.now();
  const plain = await out.save({ useObjectStreams: false, objectsPerTick: Infinity });
  const t4 = performance.now();
  const undeflated = await PDFStreamWriter.forContext(out.context, Infinity, false).serializeToBuffer();
  const t5 = performance.now();
  const saved = await savePdf(out);
  const t6 = performance.now();
  return {
    ...(await codecs(docs, out)),
    read: t1 - t0,
    parse: t2 - t1,
    parseInflate: inner.inflate,
    parseObjectStreams: inner.objectStreams,
    copy: t3 - t2,
    copyAddPage: inner.addPage,
    savePlain: t4 - t3,
    saveObjectStreamsUndeflated: t5 - t4,
    save: t6 - t5,
    objects: out.context.enumerateIndirectObjects().length,
    plainSize: plain.length,
    undeflatedSize: undeflated.length,
    size: saved.length,
  };
}

/** Milliseconds to inflate every object stream of the documents, by the
 *  library's decoder and by the web view; and to deflate the merged
 *  document's object streams by the library's deflate and by the web view. */
async function codecs(docs: PDFDocument[], out: PDFDocument): Promise<Record<string, number>> {
  const streams: PDFRawStream[] = [];
  for (const doc of docs) {
    for (const [, object] of doc.context.enumerateIndirectObjects()) {
      if (object instanceof PDFRawStream && object.dict.lookup(PDFName.of('Type')) === PDFName.of('ObjStm')) streams.push(object);
    }
  }
  let t = performance.now();
  for (const stream of streams) decodePDFRawStream(stream).decode();
  const inflateLibrary = performance.now() - t;
  t = performance.now();
  for (const stream of streams) await inflateNatively(stream.contents);
  const inflateNative = performance.now() - t;
  const objects = out.context.enumerateIndirectObjects().filter(([, o]) => !(o instanceof PDFRawStream) && o.constructor.name !== 'PDFContentStream');
  const plain: Uint8Array[] = [];
  for (let i = 0; i < objects.length; i += 50) {
    const chunk = PDFObjectStream.withContextAndObjects(out.context, objects.slice(i, i + 50), false);
    plain.push(chunk.getContents());
  }
  t = performance.now();
  for (const bytes of plain) pako.deflate(bytes);
  const deflateLibrary = performance.now() - t;
  t = performance.now();
  for (const bytes of plain) {
    const { readable, writable } = new CompressionStream('deflate');
    const writer = writable.getWriter();
    void writer.write(bytes as Uint8Array<ArrayBuffer>).then(() => writer.close());
    await new Response(readable).arrayBuffer();
  }
  const deflateNative = performance.now() - t;
  return { objectStreamsIn: streams.length, inflateLibrary, inflateNative, objectStreamsOut: plain.length, deflateLibrary, deflateNative };
}

self.addEventListener('message', (event: MessageEvent) => {
  const files = (event.data as { files: Blob[] }).files;
  // One round to warm the script engine, then the median of five, the
  // object streams inflated by the web view, and of five more (turn about)
  // inflated by the library's own decoder (its parse reported apart).
  (async () => {
    await phases(files);
    const native: Record<string, number>[] = [];
    const library: number[] = [];
    for (let round = 0; round < 5; round++) {
      native.push(await phases(files));
      useObjectStreams(libraryObjectStreams);
      try {
        library.push((await phases(files)).parse);
      } finally {
        useObjectStreams(fastObjectStreams);
      }
    }
    const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const result: Record<string, number> = {};
    for (const key of Object.keys(native[0])) result[key] = median(native.map((r) => r[key]));
    result.parseLibraryInflate = median(library);
    return result;
  })().then(
    (result) => postMessage({ result }),
    (error: unknown) => postMessage({ error: String(error) }),
  );
});
