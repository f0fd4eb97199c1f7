// OCR engines one after another, as OCR runs make them: the first compiles
// the fastest build this web view runs (by the same feature tests as the
// engine's loader), the second starts from the compiled engine and unpacked
// data the first left, and reads the same line.
import { createOcrEngine, ocrEngineWarmth } from '../../../src/services/ocrEngine';
import type { ProgramCheck } from '../checkKit';
import { linePicture } from './ocr';

/** Whether the compiled engine and the English data have reached the page. */
function partsKept(): boolean {
  const warmth = ocrEngineWarmth();
  return warmth.compiled && warmth.trained.some((url) => url.endsWith('/tesseract/lang/eng.traineddata.gz'));
}

/**
 * Waits for the first engine's parts, which reach the page by message after
 * its start; the guard of five minutes is far beyond the moment they need.
 */
async function waitForKeptParts(): Promise<void> {
  for (let look = 0; look < 6000 && !partsKept(); look += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function readOnce(picture: Uint8Array): Promise<string> {
  const engine = await createOcrEngine('eng', () => undefined);
  try {
    await engine.setParameters({ preserve_interword_spaces: '1' });
    return (await engine.recognize(picture)).replace(/\s+/g, ' ').trim();
  } finally {
    await engine.terminate();
  }
}

// The smallest modules using SIMD and relaxed SIMD instructions.
const SIMD = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11];
const RELAXED_SIMD = [
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 15, 1, 13, 0, 65, 1, 253, 15, 65, 2, 253, 15, 253, 128, 2, 11,
];

const check: ProgramCheck = {
  async run(ctx) {
    const picture = new Uint8Array(await (await linePicture('HELLO 42 WORLD')).arrayBuffer());
    const first = await readOnce(picture);
    await waitForKeptParts();
    const warmth = ocrEngineWarmth();
    ctx.expect('the first engine reads the line', first === 'HELLO 42 WORLD', first);
    ctx.expect('the compiled engine is kept for the next run', warmth.compiled, warmth);
    const build = WebAssembly.validate(new Uint8Array(RELAXED_SIMD))
      ? 'relaxedsimd-'
      : WebAssembly.validate(new Uint8Array(SIMD))
        ? 'simd-'
        : '';
    ctx.expect(
      'the build compiled is the fastest this web view runs',
      warmth.core?.endsWith(`/tesseract/core/tesseract-core-${build}lstm.wasm`) === true,
      warmth.core,
    );
    ctx.expect(
      'the unpacked English data is kept for the next run',
      warmth.trained.some((url) => url.endsWith('/tesseract/lang/eng.traineddata.gz')),
      warmth,
    );
    const second = await readOnce(picture);
    ctx.expect('the engine started warm reads the same line', second === first, second);
  },
};
export default check;
