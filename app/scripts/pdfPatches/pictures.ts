// Pictures held to the size they declare, and drawn with no more pixels than
// the largest page canvas: a picture's data may not unpack much beyond its
// declared rows, and a picture drawn smaller than it is is read row by row
// as it unpacks instead of whole. Builds on the stream limit's error and
// slices (streamLimit.ts), which the worker holds before these changes.
import {
  MASK_LIMIT_MESSAGE,
  MAX_DRAWN_PICTURE_PIXELS,
  MAX_MASK_PIXELS,
  MAX_PICTURE_BYTES,
  PICTURE_LIMIT_MESSAGE,
  MAX_STREAMED_PICTURE_BYTES,
  PICTURE_OVERFLOW_MESSAGE,
  STREAMED_PICTURE_LIMIT_MESSAGE,
} from '../../src/services/inflateLimit';
import type { LibraryPatch } from './patch';

// A picture declares its size, so what its data may unpack to is known: its
// rows (width × components × bits, to whole bytes) times its height. It may
// unpack to that and a little more (a predictor adds a byte a row; some
// writers leave a few bytes after the last row), and is stopped with a
// message of its own when it unpacks further: that is a bomb dressed as a
// picture. A picture that declares more than a picture may hold is refused
// before anything is unpacked, unless it is a JPEG drawn smaller than it is,
// which is read in rows (jpegRows.ts) and drawn only when it can be. A picture of more pixels than the largest page
// canvas is drawn with that many pixels (its data is scaled down as it is
// decoded), since no page can show more of it; pictures keyed by a colour
// range (a /Mask array) keep their pixels, as the library's masking reads
// them pixel by pixel. A stencil mask is drawn at its own size, four bytes a
// pixel: one of more pixels than a mask may have is told on its page.
const PICTURES: LibraryPatch[] = [
  {
    why: 'a picture larger than the largest page canvas is drawn at that size',
    find: `  get drawWidth() {
    return Math.max(this.width, this.smask?.width || 0, this.mask?.width || 0);
  }
  get drawHeight() {
    return Math.max(this.height, this.smask?.height || 0, this.mask?.height || 0);
  }`,
    replace: `  get drawWidth() {
    return this.#drawnSize()[0];
  }
  get drawHeight() {
    return this.#drawnSize()[1];
  }
  #drawnSize() {
    const width = Math.max(this.width, this.smask?.width || 0, this.mask?.width || 0);
    const height = Math.max(this.height, this.smask?.height || 0, this.mask?.height || 0);
    if (width * height <= ${MAX_DRAWN_PICTURE_PIXELS} || Array.isArray(this.mask)) {
      return [width, height];
    }
    const factor = Math.sqrt(${MAX_DRAWN_PICTURE_PIXELS} / (width * height));
    return [Math.max(1, Math.floor(width * factor)), Math.max(1, Math.floor(height * factor))];
  }`,
  },
  {
    why: "a picture's data unpacks to what the picture declares, and no further",
    find: `    this.image.reset();
    this.image.drawWidth = drawWidth || this.width;`,
    replace: `    const declared = this.height * (this.width * this.numComps * this.bpc + 7 >> 3);
    const inRows = this.image instanceof JpegStream && declared <= ${MAX_STREAMED_PICTURE_BYTES} && (drawWidth || this.width) * (drawHeight || this.height) < this.width * this.height;
    if (!(declared <= ${MAX_PICTURE_BYTES}) && !inRows) {
      throw new StreamTooLargeError(${JSON.stringify(PICTURE_LIMIT_MESSAGE)});
    }
    this.image.readInRowsOnly = !(declared <= ${MAX_PICTURE_BYTES});
    for (let stream = this.image.readInRowsOnly ? null : this.image, outer = true; stream instanceof BaseStream; stream = stream.stream, outer = false) {
      stream.unpackLimit = declared + (declared >> 3) + this.height + 65536;
      stream.unpackLimitMessage = ${JSON.stringify(PICTURE_OVERFLOW_MESSAGE)};
      stream.expectedLength = outer ? declared : declared + this.height;
    }
    this.image.reset();
    this.image.drawWidth = drawWidth || this.width;`,
  },
  {
    why: 'a stencil mask of more pixels than a mask may have is told, not left out',
    find: `    const imageMask = dict.get("IM", "ImageMask") || false;`,
    replace: `    const imageMask = dict.get("IM", "ImageMask") || false;
    if (imageMask && w * h > ${MAX_MASK_PIXELS}) {
      throw new StreamTooLargeError(${JSON.stringify(MASK_LIMIT_MESSAGE)});
    }`,
  },
];

// A picture drawn with fewer pixels than it has was unpacked whole and then
// scaled down: an A0 poster at 300 dpi held its 399 MiB of rows in the web
// process besides the page's own pictures. A picture packed with Flate
// (with or without a predictor) is now read as it unpacks, and only the rows
// and columns the drawing takes are kept: the same pixels
// the library's scaling picks (the nearest one), at the size drawn, so what
// the page shows is the same. Such a picture costs the time its data takes
// to unpack, not memory, so it may declare far more than a picture read
// whole (a 40000 × 40000 RGB scan draws) as long as its data holds what it
// declares: one declaring more than a picture read whole may, whose data
// ends short of that, is refused with that limit's message as before. The
// whole picture is still unpacked, so that data beyond what it declares
// stops it at the same limit.
// Flate is read by the library's own inflater into one buffer that is used
// again and again. The web view's inflater (DecompressionStream) hands over
// a new array for every slice it unpacks: a picture of a gigabyte left the
// worker's collector a gigabyte of them, and the web process's resident
// memory went up and down by 400-580 MiB while one such picture was read.
// The library's inflater reads on as far as the data allows (a wrong
// checksum, data cut short), as the unchanged library does; rows the data
// does not reach are left unpainted, as other readers leave them, never
// drawn black. A CCITT fax picture is read the same way, through the
// library's own fax decoder a slice of rows at a time, under the same
// limits. A picture stored unpacked (no filter: tiff2pdf writes one so when
// it cannot pass a TIFF's strips through) is read the same way, a slice of
// the document's own bytes at a time, and no further than it declares, as
// the library reads it; the worker holds those bytes anyway, so the drawing
// adds only its own pixels. The library turned every pixel of such a picture
// into RGB before it scaled (all but device RGB): an 11000 x 11000 one in a
// calibrated RGB space made 346 MiB of it, and took most of a minute to.
// Its scaling also picks wrong columns in a picture more than 21845 pixels
// wide. A JPEG is scaled as it is decoded (jpegRows.ts), a JPEG 2000 one
// decoded at a smaller resolution of its own (below). Pictures packed
// otherwise (JBIG2, LZW) are decoded whole, as before.
const PICTURES_AS_READ: LibraryPatch[] = [
  {
    why: 'a picture packed with Flate or stored unpacked is read row by row and scaled as it is read',
    find: `class PDFImage {
  constructor({`,
    replace: `function faxSlices(fax, take) {
  fax.stream.reset();
  const bytes = fax.stream.getBytes();
  let at = 0;
  const decoder = new CCITTFaxDecoder({
    next() {
      return at < bytes.length ? bytes[at++] : -1;
    }
  }, fax.params);
  const slice = new Uint8Array(65536);
  for (let length = slice.length; length === slice.length;) {
    for (length = 0; length < slice.length; length++) {
      const c = decoder.readNextChar();
      if (c === -1) {
        break;
      }
      slice[length] = c;
    }
    if (length > 0) {
      take(slice.subarray(0, length));
    }
  }
}
function restartFlate(flate) {
  flate.stream.reset();
  flate.stream.getByte();
  flate.stream.getByte();
  flate.codeSize = 0;
  flate.codeBuf = 0;
  flate.pos = 0;
  flate.bufferLength = 0;
  flate.eof = false;
}
function dropRead(stream, keep) {
  const from = Math.min(stream.pos, stream.bufferLength - keep);
  if (from >= 1048576) {
    stream.buffer.copyWithin(0, from, stream.bufferLength);
    stream.bufferLength -= from;
    stream.pos -= from;
  }
}
function unpackRows(rows, decoder, take, keep) {
  rows.pos = 0;
  rows.bufferLength = 0;
  rows.eof = false;
  try {
    while (!rows.eof) {
      const before = rows.bufferLength;
      rows.readBlock();
      rows.pos = rows.bufferLength;
      take(rows.buffer.subarray(before, rows.bufferLength));
      dropRead(rows, keep);
      if (decoder !== rows) {
        dropRead(decoder, keep);
      }
    }
  } catch (reason) {
    if (reason instanceof StreamTooLargeError) {
      throw reason;
    }
  }
}
class PDFImage {
  async #scaledComponents(destWidth, destHeight) {
    const top = this.image;
    const predictor = top instanceof PredictorStream ? top : null;
    const decoder = predictor ? predictor.stream : top;
    const {
      width,
      height,
      numComps,
      bpc
    } = this;
    if (top instanceof JpegStream) {
      if (bpc !== 8 || !(destWidth <= width && destHeight <= height && destWidth * destHeight < width * height)) {
        return null;
      }
      const comps = await this.getImageBytes(height * width * numComps, {
        drawWidth: destWidth,
        drawHeight: destHeight,
        internal: true
      });
      return {
        comps,
        actualHeight: Math.min(destHeight, 0 | comps.length / (destWidth * numComps))
      };
    }
    const fax = decoder instanceof CCITTFaxStream && !predictor;
    const unpacked = top instanceof Stream;
    if (!(decoder instanceof FlateStream || fax || unpacked) || ![1, 2, 4, 8, 16].includes(bpc) || !(destWidth <= width && destHeight <= height && destWidth * destHeight < width * height)) {
      return null;
    }
    const rowBytes = width * numComps * bpc + 7 >> 3;
    const declared = height * rowBytes;
    if (!(declared <= ${MAX_STREAMED_PICTURE_BYTES})) {
      throw new StreamTooLargeError(${JSON.stringify(STREAMED_PICTURE_LIMIT_MESSAGE)});
    }
    if (rowBytes > 67108864) {
      return null;
    }
    decoder.unpackLimitMessage = ${JSON.stringify(PICTURE_OVERFLOW_MESSAGE)};
    const limit = declared + (declared >> 3) + height + 65536;
    const destRow = destWidth * numComps;
    const comps = bpc <= 8 ? new Uint8Array(destRow * destHeight) : new Uint16Array(destRow * destHeight);
    const xRatio = width / destWidth;
    const yRatio = height / destHeight;
    const columns = new Uint32Array(destWidth);
    for (let i = 0; i < destWidth; i++) {
      columns[i] = Math.floor(i * xRatio);
    }
    const max = (1 << bpc) - 1;
    const row = new Uint8Array(rowBytes);
    let filled = 0,
      y = 0,
      dest = 0,
      received = 0;
    const keep = () => {
      for (; dest < destHeight && Math.floor(dest * yRatio) === y; dest++) {
        let o = dest * destRow;
        if (bpc === 8) {
          for (let i = 0; i < destWidth; i++) {
            for (let c = 0, s = columns[i] * numComps; c < numComps; c++) {
              comps[o++] = row[s + c];
            }
          }
        } else if (bpc === 16) {
          for (let i = 0; i < destWidth; i++) {
            for (let c = 0, s = columns[i] * numComps * 2; c < numComps; c++, s += 2) {
              comps[o++] = row[s] << 8 | row[s + 1];
            }
          }
        } else {
          for (let i = 0; i < destWidth; i++) {
            for (let c = 0, bit = columns[i] * numComps * bpc; c < numComps; c++, bit += bpc) {
              comps[o++] = row[bit >> 3] >> 8 - bpc - (bit & 7) & max;
            }
          }
        }
      }
    };
    const take = bytes => {
      received += bytes.length;
      if (received > limit) {
        throw streamLimitError(decoder);
      }
      for (let at = 0; at < bytes.length && y < height;) {
        const wanted = dest < destHeight && Math.floor(dest * yRatio) === y;
        const length = Math.min(rowBytes - filled, bytes.length - at);
        if (wanted) {
          row.set(bytes.subarray(at, at + length), filled);
        }
        filled += length;
        at += length;
        if (filled === rowBytes) {
          if (wanted) {
            keep();
          }
          y++;
          filled = 0;
        }
      }
    };
    if (fax) {
      faxSlices(decoder, take);
    } else if (unpacked) {
      top.reset();
      for (let left = declared, bytes; left > 0 && (bytes = top.getBytes(Math.min(left, 1048576))).length > 0; left -= bytes.length) {
        take(bytes);
      }
    } else {
      restartFlate(decoder);
      unpackRows(top, decoder, take, rowBytes + 32769);
    }
    if (received < declared && declared > ${MAX_PICTURE_BYTES}) {
      throw new StreamTooLargeError(${JSON.stringify(PICTURE_LIMIT_MESSAGE)});
    }
    if (filled > 0 && y < height && dest < destHeight && Math.floor(dest * yRatio) === y) {
      row.fill(0, filled);
      keep();
    }
    return {
      comps,
      actualHeight: 0 | Math.min(received, declared) / rowBytes * destHeight / height
    };
  }
  constructor({`,
  },
  {
    why: 'a picture drawn smaller than it is is read as it unpacks',
    find: `    const imgArray = await this.getImageBytes(originalHeight * rowBytes, {
      internal: true
    });
    const actualHeight = 0 | imgArray.length / rowBytes * drawHeight / originalHeight;
    const comps = this.getComponents(imgArray);`,
    replace: `    const scaled = Array.isArray(this.mask) ? null : await this.#scaledComponents(drawWidth, drawHeight);
    let actualHeight, comps;
    if (scaled) {
      ({
        comps,
        actualHeight
      } = scaled);
    } else {
      const imgArray = await this.getImageBytes(originalHeight * rowBytes, {
        internal: true
      });
      actualHeight = 0 | imgArray.length / rowBytes * drawHeight / originalHeight;
      comps = this.getComponents(imgArray);
    }`,
  },
  {
    why: 'a picture read at the size drawn is coloured at that size',
    find: `    this.colorSpace.fillRgb(data, originalWidth, originalHeight, drawWidth, drawHeight, actualHeight, bpc, comps, alpha01);`,
    replace: `    this.colorSpace.fillRgb(data, scaled ? drawWidth : originalWidth, scaled ? drawHeight : originalHeight, drawWidth, drawHeight, actualHeight, bpc, comps, alpha01);`,
  },
  {
    why: 'a soft mask or stencil drawn smaller than it is is read as it unpacks',
    find: `    const srcWidth = this.width;
    const srcHeight = this.height;
    const bpc = this.bpc;
    const rowBytes = srcWidth * numComps * bpc + 7 >> 3;
    const imgArray = await this.getImageBytes(srcHeight * rowBytes, {
      internal: true
    });
    const comps = this.getComponents(imgArray);`,
    replace: `    const scaled = destWidth !== undefined && destHeight !== undefined ? await this.#scaledComponents(destWidth, destHeight) : null;
    const srcWidth = scaled ? destWidth : this.width;
    const srcHeight = scaled ? destHeight : this.height;
    const bpc = this.bpc;
    let comps;
    if (scaled) {
      comps = scaled.comps;
    } else {
      const rowBytes = srcWidth * numComps * bpc + 7 >> 3;
      const imgArray = await this.getImageBytes(srcHeight * rowBytes, {
        internal: true
      });
      comps = this.getComponents(imgArray);
    }`,
  },
  {
    why: 'rows a picture lacks are left unpainted, not drawn black',
    find: `        arr.fill(FeatureTest.isLittleEndian ? 0xff000000 : 0x000000ff);`,
    replace: `        arr.fill(FeatureTest.isLittleEndian ? 0xff000000 : 0x000000ff, 0, drawWidth * actualHeight);`,
  },
  {
    why: "a picture's decode array is applied to the pixels it was read with",
    find: `    let index = 0;
    for (i = 0, ii = this.width * this.height; i < ii; i++) {
      for (let j = 0; j < numComps; j++) {`,
    replace: `    let index = 0;
    for (i = 0, ii = Math.min(this.width * this.height, buffer.length / numComps); i < ii; i++) {
      for (let j = 0; j < numComps; j++) {`,
  },
];

// A JPEG 2000 picture is decoded at one of the resolutions its data holds:
// the library picked the one by what a canvas of the web view could hold,
// and drew a picture decoded larger than it is drawn (its RGBA road, taken
// when the picture names no colour space) as nothing at all, without a word:
// a 4200 x 4200 scan came out blank where 4000 x 4000 drew. It is now
// decoded at the smallest of its resolutions that still has the pixels it
// is drawn with (a 12000 x 12000 scan at 6000 x 6000), never at one its data
// lacks, and its pixels are then picked to the size drawn, the nearest one,
// as every other picture's are. One that its data cannot give small enough
// is held to the limit of a picture read whole like any other, and told.
const JPEG_2000: LibraryPatch[] = [
  {
    why: 'a JPEG 2000 picture is decoded at the smallest of its resolutions that holds the pixels it is drawn with',
    find: `        const reducePower = ImageResizer.getReducePowerForJPX(image.width, image.height, image.numComps);`,
    replace: `        const reducePower = jpxReducePower(image.stream, image.width, image.height);
        image.stream.reset();`,
  },
  {
    why: 'the resolutions a JPEG 2000 picture holds are read from its main header',
    find: `class PDFImage {
  async #scaledComponents(destWidth, destHeight) {`,
    replace: `function jpxDecompositionLevels(stream) {
  stream.reset();
  const bytes = stream.getBytes();
  let at = 0;
  while (at + 1 < bytes.length && !(bytes[at] === 0xff && bytes[at + 1] === 0x51)) {
    at++;
  }
  if (at + 40 > bytes.length) {
    return 0;
  }
  const wideComponents = (bytes[at + 38] << 8 | bytes[at + 39]) >= 257;
  let levels = -1;
  for (at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]); at + 4 <= bytes.length;) {
    const marker = bytes[at] << 8 | bytes[at + 1];
    if (marker === 0xff90 || marker === 0xff93 || marker === 0xffd9 || bytes[at] !== 0xff) {
      break;
    }
    const length = bytes[at + 2] << 8 | bytes[at + 3];
    const spot = marker === 0xff52 ? at + 9 : marker === 0xff53 ? at + (wideComponents ? 7 : 6) : -1;
    if (spot >= 0 && spot < bytes.length) {
      levels = levels < 0 ? bytes[spot] : Math.min(levels, bytes[spot]);
    }
    at += 2 + length;
  }
  return Math.max(levels, 0);
}
function jpxReducePower(stream, width, height) {
  if (!(width * height > ${MAX_DRAWN_PICTURE_PIXELS})) {
    return 0;
  }
  const factor = Math.sqrt(${MAX_DRAWN_PICTURE_PIXELS} / (width * height));
  const drawnWidth = Math.max(1, Math.floor(width * factor));
  const drawnHeight = Math.max(1, Math.floor(height * factor));
  const levels = jpxDecompositionLevels(stream);
  let power = 0;
  while (power < levels && Math.ceil(width / 2 ** (power + 1)) >= drawnWidth && Math.ceil(height / 2 ** (power + 1)) >= drawnHeight) {
    power++;
  }
  return power;
}
function pickedRgba(rgba, width, height, destWidth, destHeight) {
  const picked = new Uint8ClampedArray(destWidth * destHeight * 4);
  const columns = new Uint32Array(destWidth);
  for (let x = 0; x < destWidth; x++) {
    columns[x] = Math.min(width - 1, Math.floor(x * width / destWidth)) * 4;
  }
  const rows = Math.min(height, Math.floor(rgba.length / (width * 4)));
  for (let y = 0, o = 0; y < destHeight; y++) {
    const row = Math.floor(y * height / destHeight);
    if (row >= rows) {
      break;
    }
    for (let x = 0, from = row * width * 4; x < destWidth; x++, o += 4) {
      const s = from + columns[x];
      picked[o] = rgba[s];
      picked[o + 1] = rgba[s + 1];
      picked[o + 2] = rgba[s + 2];
      picked[o + 3] = rgba[s + 3];
    }
  }
  return picked;
}
class PDFImage {
  async #scaledComponents(destWidth, destHeight) {`,
  },
  {
    why: 'a JPEG 2000 picture drawn in RGBA is picked to the size drawn',
    find: `      imgData.kind = ImageKind.RGBA_32BPP;
      const imgArray = imgData.data = await this.getImageBytes(originalHeight * originalWidth * 4, {
        internal: isOffscreenCanvasSupported && mustBeResized
      });`,
    replace: `      imgData.kind = ImageKind.RGBA_32BPP;
      let imgArray = imgData.data = await this.getImageBytes(originalHeight * originalWidth * 4, {
        internal: isOffscreenCanvasSupported && mustBeResized
      });
      if (drawWidth !== originalWidth || drawHeight !== originalHeight) {
        imgArray = imgData.data = pickedRgba(imgArray, originalWidth, originalHeight, drawWidth, drawHeight);
      }`,
  },
];

export const PICTURES_AT_THEIR_SIZE: LibraryPatch[] = [...PICTURES, ...PICTURES_AS_READ, ...JPEG_2000];
