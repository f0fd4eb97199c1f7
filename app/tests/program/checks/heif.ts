// The HEIF decoder (WebAssembly): a small HEIC picture decoded to pixels.
import libheif from 'libheif-js/libheif-wasm/libheif-bundle.mjs';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  inputs: ['photo-320x240.heic'],
  async run(ctx) {
    const heif = libheif();
    const images = new heif.HeifDecoder().decode(ctx.input('photo-320x240.heic'));
    ctx.expect('the HEIC holds one picture', images.length === 1, images.length);
    const image = images[0];
    const width = image.get_width();
    const height = image.get_height();
    const target = { data: new Uint8ClampedArray(width * height * 4), width, height };
    const shown = await new Promise<unknown>((resolve) => image.display(target, resolve));
    // The gradient runs from blue at the top to yellow at the bottom.
    const top = [...target.data.subarray(0, 3)];
    const bottom = [...target.data.subarray(target.data.length - 4, target.data.length - 1)];
    ctx.expect('the picture decodes at its size', shown !== null && width === 320 && height === 240, [width, height]);
    ctx.expect('its pixels are the picture', top[2] > top[0] && bottom[0] > bottom[2], { top, bottom });
    image.free();
  },
};
export default check;
