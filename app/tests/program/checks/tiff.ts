// The TIFF codec: pixels written as a TIFF that tiffinfo reads, and read back.
import * as UTIF from 'utif2';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  async run(ctx) {
    const width = 8;
    const height = 4;
    const rgba = new Uint8Array(width * height * 4);
    for (let i = 0; i < width * height; i++) rgba.set([i * 8, 255 - i * 8, 128, 255], i * 4);
    const file = UTIF.encodeImage(rgba, width, height);
    ctx.output('pixels.tiff', new Uint8Array(file), 'tiff', { size: [width, height] });
    const [ifd] = UTIF.decode(file);
    UTIF.decodeImage(file, ifd);
    const back = UTIF.toRGBA8(ifd);
    ctx.expect('the TIFF reads back pixel for pixel', back.length === rgba.length && back.every((v, i) => v === rgba[i]), [
      ifd.width,
      ifd.height,
    ]);
  },
};
export default check;
