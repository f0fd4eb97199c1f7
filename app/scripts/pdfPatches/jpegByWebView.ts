// JPEG pictures decoded by the web view's own image decoder. The library
// hands a JPEG to the browser's decoder only through the WebCodecs image
// decoder, which this web view does not have; every JPEG was then decoded
// in script, in the worker: a page of text and a photo took most of its
// time there (a 40-page document of such pages: 11.9 s of worker time in an
// 18 s conversion to TIFF). A JPEG the library would have given to that
// decoder is now given to the web view's picture decoder (`createImageBitmap`
// on its bytes, in the worker) when it is drawn at its own size, its frame
// declares the size the picture's dictionary gives and no more pixels than
// the largest page canvas: anything else (a picture drawn scaled, read in
// rows, of another size than its frame, or one the web view fails to
// decode) is decoded by the library as before. The library's own rules
// stay: no CMYK, no decode array, no colour transform the PDF switched off,
// and an EXIF block blanked so that no orientation is applied. The picture
// is taken as its samples are, as the library takes them: the web view
// applies a colour profile found in the JPEG whatever it is asked (a ROMM
// RGB photo came out 7.6 % off the library's and pdftoppm's colours), so
// the profile's blocks are blanked too.
import { MAX_DRAWN_PICTURE_PIXELS } from '../../src/services/inflateLimit';
import type { LibraryPatch } from './patch';

export const JPEG_BY_WEB_VIEW: LibraryPatch[] = [
  {
    why: "a JPEG's frame size is read with its components",
    find: `    let numComponents = null;
    let fileMarker = readUint16(data, offset);`,
    replace: `    let numComponents = null;
    let frameWidth = 0;
    let frameHeight = 0;
    const profileBlocks = [];
    let fileMarker = readUint16(data, offset);`,
  },
  {
    why: "a JPEG's frame size and its colour profile's blocks are found as its markers are read",
    find: `        case 0xffc0:
        case 0xffc1:
        case 0xffc2:
          numComponents = data[offset + (2 + 1 + 2 + 2)];
          break markerLoop;`,
    replace: `        case 0xffe2:
          profileBlocks.push([offset + 2, offset + readUint16(data, offset)]);
          break;
        case 0xffc0:
        case 0xffc1:
        case 0xffc2:
          numComponents = data[offset + (2 + 1 + 2 + 2)];
          frameHeight = readUint16(data, offset + 3);
          frameWidth = readUint16(data, offset + 5);
          break markerLoop;`,
  },
  {
    why: "a JPEG's frame size goes with the answer that it may be decoded by the browser",
    find: `    return exifOffsets || {};`,
    replace: `    return {
      ...exifOffsets,
      frameWidth,
      frameHeight,
      profileBlocks
    };`,
  },
  {
    why: 'a JPEG may be decoded by the web view even without the WebCodecs decoder',
    find: `  async getTransferableImage() {
    if (!(await JpegStream.canUseImageDecoder)) {
      return null;
    }`,
    replace: `  async getTransferableImage() {
    const byImageDecoder = await JpegStream.canUseImageDecoder;
    if (!byImageDecoder && typeof createImageBitmap !== "function") {
      return null;
    }`,
  },
  {
    why: 'a JPEG drawn at its own size is decoded by the web view',
    find: `      decoder = new ImageDecoder({
        data,
        type: "image/jpeg",
        preferAnimation: false
      });`,
    replace: `      if (!byImageDecoder) {
        const width = this.dict.get("W", "Width");
        const height = this.dict.get("H", "Height");
        const {
          frameWidth,
          frameHeight,
          profileBlocks
        } = useImageDecoder;
        if (this.readInRowsOnly || !Number.isInteger(width) || !Number.isInteger(height) || frameWidth !== width || frameHeight !== height || !(width > 0 && height > 0) || width * height > ${MAX_DRAWN_PICTURE_PIXELS} || (this.drawWidth || width) !== width || (this.drawHeight || height) !== height) {
          return null;
        }
        if (profileBlocks.length > 0) {
          data = data.slice();
          for (const [start, end] of profileBlocks) {
            data.fill(0x00, start, Math.min(end, data.length));
          }
        }
        const bitmap = await createImageBitmap(new Blob([data], {
          type: "image/jpeg"
        }), {
          premultiplyAlpha: "none",
          colorSpaceConversion: "none"
        });
        if (bitmap.width !== width || bitmap.height !== height) {
          bitmap.close();
          return null;
        }
        return bitmap;
      }
      decoder = new ImageDecoder({
        data,
        type: "image/jpeg",
        preferAnimation: false
      });`,
  },
];
