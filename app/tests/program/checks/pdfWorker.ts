// The PDF library's worker as the page starts it: the stream reading it
// inflates image data with works inside it (where it does not, the library
// quietly falls back to a far slower decoder of its own). The documents the
// other checks open run in this worker.
import type { ProgramCheck } from '../checkKit';

async function deflate(bytes: Uint8Array<ArrayBuffer>): Promise<Uint8Array> {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

const check: ProgramCheck = {
  async run(ctx) {
    const original = new TextEncoder().encode('BT /F1 12 Tf (stream) Tj ET\n'.repeat(20_000));
    const worker = new Worker(new URL('../workers/pdfWorkerStreams.ts', import.meta.url), { type: 'module' });
    try {
      const answer = await new Promise<{ inflated?: Uint8Array; error?: string }>((resolve, reject) => {
        worker.addEventListener('message', (event: MessageEvent) => {
          const data = event.data as { inflated?: Uint8Array; error?: string };
          if (data && ('inflated' in data || 'error' in data)) resolve(data);
        });
        worker.addEventListener('error', (event) => reject(new Error(event.message || 'the worker failed to start')));
        void deflate(original).then((deflated) => worker.postMessage({ deflated }));
      });
      const same =
        answer.inflated !== undefined &&
        answer.inflated.byteLength === original.byteLength &&
        answer.inflated.every((b, i) => b === original[i]);
      ctx.expect("the PDF worker inflates a stream by reading it with 'for await'", same, answer.error ?? answer.inflated?.byteLength);
    } finally {
      worker.terminate();
    }
  },
};
export default check;
