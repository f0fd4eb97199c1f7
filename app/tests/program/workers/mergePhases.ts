// Where a merge's time goes in a worker, as the document worker runs it (no
// pauses, the faster readers): reading each file's bytes, parsing them,
// copying the pages, and saving, the save taken apart into writing without
// object streams, writing with object streams but not deflated, and the
// save as the merge does it (object streams, deflated). Answers the
// milliseconds of each phase.
import { PDFDocument, PDFObjectStreamParser, PDFStreamWriter } from 'pdf-lib';
import { appendPage } from '../../../src/services/pageOperations';
import { installFastParsing } from '../../../src/services/pdfParsing';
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
const forStream = parserClass.forStream.bind(parserClass);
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

self.addEventListener('message', (event: MessageEvent) => {
  const files = (event.data as { files: Blob[] }).files;
  // The last of three rounds: the script engine warm, as in a worker that ran merges before.
  (async () => {
    let result: Record<string, number> = {};
    for (let round = 0; round < 3; round++) result = await phases(files);
    return result;
  })().then(
    (result) => postMessage({ result }),
    (error: unknown) => postMessage({ error: String(error) }),
  );
});
