// Benchmarks (run by hand): the page's own services timed in the real
// program, each call one measured run, so that the bench script can take its
// reference tool in turns with it.
import { fromBase64 } from './checkKit';

/** Compresses the PDF at the level as the compress tool does. */
export async function timeCompress(base64: string, level: 'low' | 'medium' | 'high'): Promise<{ ms: number; size: number }> {
  const { compressPdf } = await import('../../src/services/compressPdf');
  const file = new File([fromBase64(base64)], 'scan.pdf', { type: 'application/pdf' });
  const start = performance.now();
  const result = await compressPdf(file, level);
  return { ms: performance.now() - start, size: result.newSize };
}

/** One OCR run as the pipeline makes it: an engine started, its parameter
 *  set, one picture (PGM or PNG bytes) recognised, the engine ended. */
export async function timeOcr(base64: string, languages: 'eng' | 'vie' | 'vie+eng'): Promise<{ ms: number; text: string }> {
  const { createOcrEngine } = await import('../../src/services/ocrEngine');
  const picture = fromBase64(base64);
  const start = performance.now();
  const engine = await createOcrEngine(languages, () => undefined);
  let text = '';
  try {
    await engine.setParameters({ preserve_interword_spaces: '1' });
    text = await engine.recognize(picture);
  } finally {
    await engine.terminate();
  }
  return { ms: performance.now() - start, text };
}
