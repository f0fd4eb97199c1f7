// A worker begun the way the page begins the PDF library's worker (its entry
// first), doing what the library's worker does with a deflated image stream:
// inflate it through the web view's DecompressionStream and read the output
// with `for await`. Answers the inflated bytes, or the error.
import '../../../src/services/pdfWorkerEntry';

async function inflate(deflated: Uint8Array<ArrayBuffer>): Promise<Uint8Array> {
  const { readable, writable } = new DecompressionStream('deflate');
  const writer = writable.getWriter();
  void writer
    .write(deflated)
    .then(() => writer.close())
    .catch(() => undefined);
  const chunks: Uint8Array[] = [];
  for await (const chunk of readable as unknown as AsyncIterable<Uint8Array>) chunks.push(chunk);
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.byteLength, 0));
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.byteLength;
  }
  return out;
}

self.addEventListener('message', (event: MessageEvent) => {
  const deflated = (event.data as { deflated?: unknown } | null)?.deflated;
  // The library's own messages pass by.
  if (!(deflated instanceof Uint8Array)) return;
  inflate(deflated as Uint8Array<ArrayBuffer>).then(
    (inflated) => postMessage({ inflated }),
    (error: unknown) => postMessage({ error: String(error) }),
  );
});
