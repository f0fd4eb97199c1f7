// OCR engines one after another, as OCR runs make them: the second starts
// from the compiled engine and unpacked data the first left, and reads the
// same line.
import { createOcrEngine, ocrEngineWarmth } from '../../../src/services/ocrEngine';
import type { ProgramCheck } from '../checkKit';
import { linePicture } from './ocr';

async function readOnce(picture: Uint8Array): Promise<string> {
  const engine = await createOcrEngine('eng', () => undefined);
  try {
    await engine.setParameters({ preserve_interword_spaces: '1' });
    return (await engine.recognize(picture)).replace(/\s+/g, ' ').trim();
  } finally {
    await engine.terminate();
  }
}

const check: ProgramCheck = {
  async run(ctx) {
    const picture = new Uint8Array(await (await linePicture('HELLO 42 WORLD')).arrayBuffer());
    const first = await readOnce(picture);
    // The first engine's parts reach the page by message, after its start.
    await new Promise((resolve) => setTimeout(resolve, 200));
    const warmth = ocrEngineWarmth();
    ctx.expect('the first engine reads the line', first === 'HELLO 42 WORLD', first);
    ctx.expect('the compiled engine is kept for the next run', warmth.compiled, warmth);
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
