// Where a merge's time goes in a worker, as the document worker runs it (no
// pauses, the faster readers): reading each file's bytes, parsing them,
// copying the pages, and saving, the save taken apart into writing without
// object streams, writing with object streams but not deflated, and the
// save as the merge does it (object streams, deflated), beside the library's
// own save of the same document. Answers the
// milliseconds of each phase.
import { PDFDocument, PDFName, PDFObjectStream, PDFObjectStreamParser, PDFRawStream, PDFStreamWriter, decodePDFRawStream } from 'pdf-lib';
import pako from 'pako';
import { appendPage } from '../../../src/services/pageOperations';
import { installFastParsing } from '../../../src/services/pdfParsing';
import { loadPdfForWriting, readSourceBytes, savePdf, setWithoutPauses } from '../../../src/services/pdfLoad';

setWithoutPauses(true);
// The merge's own readers first, so that the timing below wraps them.
installFastParsing();

/** Milliseconds spent in object streams (inflating them, and parsing
 *  them), and in appending pages. */
const inner = { inflate: 0, objectStreams: 0, addPage: 0 };

type StreamParser = { parseIntoContext(): Promise<void> };
const parserClass = PDFObjectStreamParser as unknown as { forStream(...args: unknown[]): StreamParser };
const forStream = parserClass.forStream.bind(parserClass);
/** The object streams the parses met (the documents do not keep them). */
let metStreams: PDFRawStream[] = [];
parserClass.forStream = (...args: unknown[]) => {
  if (args[0] instanceof PDFRawStream) metStreams.push(args[0]);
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
  metStreams = [];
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
  await out.save({ useObjectStreams: true, objectsPerTick: Infinity });
  const saveLibrary = performance.now() - t6;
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
    saveLibrary,
    objects: out.context.enumerateIndirectObjects().length,
    plainSize: plain.length,
    undeflatedSize: undeflated.length,
    size: saved.length,
  };
}

/** Milliseconds to inflate every object stream the parses met, by the
 *  library's decoder and by its deflate's companion; and to deflate the
 *  merged document's object streams by the library's deflate and by the
 *  web view's. */
async function codecs(docs: PDFDocument[], out: PDFDocument): Promise<Record<string, number>> {
  void docs;
  const streams = metStreams.filter((stream) => stream.dict.lookup(PDFName.of('Filter')) === PDFName.of('FlateDecode'));
  let t = performance.now();
  for (const stream of streams) decodePDFRawStream(stream).decode();
  const inflateLibrary = performance.now() - t;
  t = performance.now();
  for (const stream of streams) pako.inflate(stream.contents);
  const inflatePako = performance.now() - t;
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
  return { objectStreamsIn: streams.length, inflateLibrary, inflatePako, objectStreamsOut: plain.length, deflateLibrary, deflateNative };
}

self.addEventListener('message', (event: MessageEvent) => {
  const files = (event.data as { files: Blob[] }).files;
  // One round to warm the script engine, then the median of five.
  (async () => {
    await phases(files);
    const rounds: Record<string, number>[] = [];
    for (let round = 0; round < 5; round++) rounds.push(await phases(files));
    const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const result: Record<string, number> = {};
    for (const key of Object.keys(rounds[0])) result[key] = median(rounds.map((r) => r[key]));
    return result;
  })().then(
    (result) => postMessage({ result }),
    (error: unknown) => postMessage({ error: String(error) }),
  );
});
