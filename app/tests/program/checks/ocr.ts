// The OCR engine: its worker, its SIMD core and the English trained data,
// recognising a line drawn on a canvas.
import { createWorker, OEM } from 'tesseract.js';
import { RUNTIME_URL, type ProgramCheck } from '../checkKit';

/** A PNG of one line of black text on white, as a scan of it would look. */
export function linePicture(text: string): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = 640;
  canvas.height = 140;
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = '#000000';
  context.font = '64px sans-serif';
  context.fillText(text, 30, 95);
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png'),
  );
}

const check: ProgramCheck = {
  async run(ctx) {
    const worker = await createWorker('eng', OEM.LSTM_ONLY, {
      workerPath: `${RUNTIME_URL}tesseract-worker.min.js`,
      corePath: `${RUNTIME_URL}tesseract-core-simd-lstm.wasm.js`,
      langPath: RUNTIME_URL.replace(/\/$/, ''),
      workerBlobURL: false,
      gzip: true,
      cacheMethod: 'none',
    });
    try {
      const { data } = await worker.recognize(await linePicture('HELLO 42 WORLD'));
      const text = data.text.replace(/\s+/g, ' ').trim();
      ctx.expect('the engine reads the line', text === 'HELLO 42 WORLD', text);
    } finally {
      await worker.terminate();
    }
  },
};
export default check;
