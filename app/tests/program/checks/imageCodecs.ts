// The web view's image codecs as the image tools use them: PNG and JPEG
// decoded and written, WebP written refused with the format's message.
import { decodeImage, drawAndEncode, type ImageFile } from '../../../src/frame/imageCodec';
import type { ProgramCheck } from '../checkKit';

function named(bytes: Uint8Array<ArrayBuffer>, name: string, type: string): ImageFile {
  return Object.assign(new Blob([bytes], { type }), { name }) as ImageFile;
}

const check: ProgramCheck = {
  inputs: ['photo.jpg', 'diagram.png', 'exif-orientation-6.jpg'],
  async run(ctx) {
    const photo = await decodeImage(named(ctx.input('photo.jpg'), 'photo.jpg', 'image/jpeg'));
    ctx.expect('a JPEG decodes', photo.width === 320 && photo.height === 240, [photo.width, photo.height]);
    const turned = await decodeImage(named(ctx.input('exif-orientation-6.jpg'), 'turned.jpg', 'image/jpeg'));
    ctx.expect('a JPEG decodes turned by its EXIF orientation', turned.width === 20 && turned.height === 60, [
      turned.width,
      turned.height,
    ]);
    const diagram = await decodeImage(named(ctx.input('diagram.png'), 'diagram.png', 'image/png'));
    ctx.expect('a PNG decodes', diagram.width > 0, [diagram.width, diagram.height]);

    const png = await drawAndEncode(photo, { width: 160, height: 120 }, 'image/png', undefined);
    ctx.output('scaled.png', new Uint8Array(await png.arrayBuffer()), 'png', { size: [160, 120] });
    const jpeg = await drawAndEncode(diagram, { width: 64, height: 48 }, 'image/jpeg', 0.9);
    ctx.output('scaled.jpg', new Uint8Array(await jpeg.arrayBuffer()), 'jpeg', { size: [64, 48] });

    const webp = await drawAndEncode(photo, { width: 32, height: 24 }, 'image/webp', 0.9).then(
      (blob) => `written as ${blob.type}`,
      (error: unknown) => (error instanceof Error ? error.message : String(error)),
    );
    // Chromium writes WebP; the web view cannot, and says so with the format's message.
    ctx.expect('WebP is written as WebP or refused with a message naming it', webp === 'written as image/webp' || /WEBP/i.test(webp), webp);
    photo.close();
    turned.close();
    diagram.close();
  },
};
export default check;
