// Changes made to the PDF library's worker as the page's bundle is built.
// Each one replaces one exact passage of the library's readable build; a
// passage that is not found exactly once fails the build, so that a new
// version of the library is looked at again instead of quietly shipped
// without the change. The tests run every change on the library's Node build
// and compare what it reads with the unchanged library's.
import type { Plugin } from 'vite';
import {
  INFLATE_LIMIT_MESSAGE,
  MAX_DRAWN_PICTURE_PIXELS,
  MAX_INFLATED_BYTES,
  MAX_PICTURE_BYTES,
  PICTURE_LIMIT_MESSAGE,
  PICTURE_OVERFLOW_MESSAGE,
} from '../src/services/inflateLimit';

interface WorkerPatch {
  /** What the change is for. */
  why: string;
  find: string;
  replace: string;
}

// Reading a page's text, the library works out where each glyph stands by
// multiplying three matrices, twice for every glyph: once to compare the
// glyph with the last one and once to remember it as the last one. Each
// product was a new array, six arrays a glyph, and on a 300-page report the
// engine spent a quarter of the worker's time making and collecting them.
// The products are now written into arrays kept for the page; the numbers are
// computed by the very same operations in the same order, so every position
// is the same to the last bit. The remembered position is copied where the
// library hands it out in a whitespace item, which keeps those items
// independent of the glyphs that follow.
const TEXT_POSITIONS: WorkerPatch[] = [
  {
    why: 'the matrix products of a glyph position go into given arrays',
    find: `    function getCurrentTextTransform() {
      const font = textState.font;
      const tsm = [textState.fontSize * textState.textHScale, 0, 0, textState.fontSize, 0, textState.textRise];
`,
    replace: `    const positionScale = [0, 0, 0, 0, 0, 0];
    const positionInText = [0, 0, 0, 0, 0, 0];
    const comparedPosition = [0, 0, 0, 0, 0, 0];
    const lastGlyphPosition = [0, 0, 0, 0, 0, 0];
    function transformInto(out, m1, m2) {
      const a0 = m1[0], a1 = m1[1], a2 = m1[2], a3 = m1[3], a4 = m1[4], a5 = m1[5];
      const b0 = m2[0], b1 = m2[1], b2 = m2[2], b3 = m2[3], b4 = m2[4], b5 = m2[5];
      out[0] = a0 * b0 + a2 * b1;
      out[1] = a1 * b0 + a3 * b1;
      out[2] = a0 * b2 + a2 * b3;
      out[3] = a1 * b2 + a3 * b3;
      out[4] = a0 * b4 + a2 * b5 + a4;
      out[5] = a1 * b4 + a3 * b5 + a5;
      return out;
    }
    function getCurrentTextTransform(out = [0, 0, 0, 0, 0, 0]) {
      const font = textState.font;
      const tsm = positionScale;
      tsm[0] = textState.fontSize * textState.textHScale;
      tsm[1] = 0;
      tsm[2] = 0;
      tsm[3] = textState.fontSize;
      tsm[4] = 0;
      tsm[5] = textState.textRise;
`,
  },
  {
    why: 'the product is written into the array given',
    find: `      return Util.transform(textState.ctm, Util.transform(textState.textMatrix, tsm));
    }
    function ensureTextContentItem() {`,
    replace: `      return transformInto(out, textState.ctm, transformInto(positionInText, textState.textMatrix, tsm));
    }
    function ensureTextContentItem() {`,
  },
  {
    why: 'the position compared with the last one is only read there',
    find: `      const currentTransform = getCurrentTextTransform();
      let posX = currentTransform[4];`,
    replace: `      const currentTransform = getCurrentTextTransform(comparedPosition);
      let posX = currentTransform[4];`,
  },
  {
    why: 'the last glyph position is kept in one array',
    find: `          textChunk.prevTransform = getCurrentTextTransform();`,
    replace: `          textChunk.prevTransform = getCurrentTextTransform(lastGlyphPosition);`,
  },
  {
    why: 'a whitespace item gets its own copy of the last glyph position',
    find: `      textContent.items.push({
        str: " ",
        dir: "ltr",
        width,
        height,
        transform,
        fontName,
        hasEOL: false
      });`,
    replace: `      textContent.items.push({
        str: " ",
        dir: "ltr",
        width,
        height,
        transform: transform === lastGlyphPosition ? transform.slice() : transform,
        fontName,
        hasEOL: false
      });`,
  },
];

// A copy of the text state (made at every saved graphics state and every
// change of font) had the state it was copied from as its prototype, so
// that no two states had the same shape for the script engine, and nested
// saves built ever longer chains. Every field is the copy's own either way
// (all of them are copied), so the copies now share the class's prototype;
// the copying and the per-glyph reads of the state took a third of the time
// they took before.
const TEXT_STATE_COPIES: WorkerPatch[] = [
  {
    why: 'a copied text state shares the class prototype',
    find: `    const clone = Object.assign(Object.create(this), this);
    clone.textMatrix = this.textMatrix.slice();`,
    replace: `    const clone = Object.assign(Object.create(TextState.prototype), this);
    clone.textMatrix = this.textMatrix.slice();`,
  },
];

// The worker posted a page's text items to the page every ten items, at
// every change of font; a report page with a font a line took a message a
// few lines. Half of what the page's side asks for at once keeps a batch
// from ever waiting for the page to take it.
const TEXT_BATCHES: WorkerPatch[] = [
  {
    why: 'text items are posted fifty at a time',
    find: `const TEXT_CHUNK_BATCH_SIZE = 10;`,
    replace: `const TEXT_CHUNK_BATCH_SIZE = 50;`,
  },
];

// A font kept the glyphs of every string it was asked for, keyed by the
// string, for as long as the document stayed open: every line of every page
// read, looked up and stored once more in an ever larger map. Short strings
// (words and kerned pieces of a line) come back often and stay cached; a
// longer one has its glyphs looked up one by one again, from the font's own
// cache of glyphs, which gives the very same glyphs.
const GLYPH_STRINGS: WorkerPatch[] = [
  {
    why: 'only short strings have their glyphs kept',
    find: `    this.#charsCache.set(chars, glyphs);
    return glyphs;`,
    replace: `    if (chars.length <= 16) {
      this.#charsCache.set(chars, glyphs);
    }
    return glyphs;`,
  },
];

// A stream is unpacked whole before it is read: a content stream of a few
// hundred kilobytes of packed zeros became a gigabyte, then copies of it, and
// the web process took gigabytes for one page. Every stream that unpacks into
// a growing buffer (and the web view's inflater, which the worker tries
// first) now stops at a limit far above any real page with an error of its
// own, and the drawing of a page does not pass over that error as damage to
// be ignored: the page fails with it, the rest of the document is untouched.
// The web view's inflater unpacks all it is given at once, whether or not
// anyone reads: the packed bytes are handed to it a slice at a time, so that
// a stop at the limit leaves at most one slice's worth unpacked beyond it.
// A page's content is unpacked whole before its drawing starts (it was held
// whole as it was read anyway): the library hears of a failure once the
// drawing has started only as the end of the drawing, and the page would be
// shown blank without a word.
// A stream may be given a limit and an expected length of its own (a
// picture, below): it then stops there instead, and its buffer is taken at
// the expected length at once instead of doubling past it.
const STREAM_LIMIT: WorkerPatch[] = [
  {
    why: 'a stream that unpacks beyond the limit stops with its own error',
    find: `const emptyBuffer = new Uint8Array(0);
class DecodeStream extends BaseStream {`,
    replace: `const emptyBuffer = new Uint8Array(0);
const MAX_INFLATED_BYTES = ${MAX_INFLATED_BYTES};
class StreamTooLargeError extends Error {
  constructor(message = ${JSON.stringify(INFLATE_LIMIT_MESSAGE)}) {
    super(message);
    this.name = "StreamTooLargeError";
  }
}
function streamLimitError(stream) {
  return new StreamTooLargeError(stream.unpackLimitMessage);
}
function writeInSlices(writer, bytes) {
  (async () => {
    for (let at = 0; at < bytes.length; at += 16384) {
      await writer.ready;
      await writer.write(bytes.subarray(at, at + 16384));
    }
    await writer.ready;
    await writer.close();
  })().catch(() => {});
}
class DecodeStream extends BaseStream {`,
  },
  {
    why: 'a growing stream buffer stops at the limit',
    find: `  ensureBuffer(requested) {
    const buffer = this.buffer;
    if (requested <= buffer.byteLength) {
      return buffer;
    }
    let size = this.minBufferLength;
    while (size < requested) {
      size *= 2;
    }`,
    replace: `  ensureBuffer(requested) {
    const buffer = this.buffer;
    if (requested <= buffer.byteLength) {
      return buffer;
    }
    const limit = this.unpackLimit ?? MAX_INFLATED_BYTES;
    if (requested > limit) {
      throw streamLimitError(this);
    }
    let size = this.minBufferLength;
    while (size < requested) {
      size *= 2;
    }
    if (this.expectedLength >= requested && size > this.expectedLength) {
      size = this.expectedLength;
    }
    size = Math.min(size, limit);`,
  },
  {
    why: "the web view's inflater stops at the limit, into a buffer of the expected length",
    find: `      const chunks = [];
      let totalLength = 0;
      for await (const chunk of readable) {
        chunks.push(chunk);
        totalLength += chunk.byteLength;
      }
      const data = new Uint8Array(totalLength);
      let offset = 0;
      for (const chunk of chunks) {
        data.set(chunk, offset);
        offset += chunk.byteLength;
      }
      return {
        decompressed: data,
        compressed: bytes
      };`,
    replace: `      const chunks = [];
      let totalLength = 0;
      const limit = this.unpackLimit ?? MAX_INFLATED_BYTES;
      let whole = this.expectedLength > 0 ? new Uint8Array(Math.min(this.expectedLength, limit)) : null;
      for await (const chunk of readable) {
        const end = totalLength + chunk.byteLength;
        if (end > limit) {
          throw streamLimitError(this);
        }
        if (whole) {
          if (end > whole.length) {
            const grown = new Uint8Array(Math.min(limit, Math.max(end, whole.length + (whole.length >> 3) + 65536)));
            grown.set(whole.subarray(0, totalLength));
            whole = grown;
          }
          whole.set(chunk, totalLength);
        } else {
          chunks.push(chunk);
        }
        totalLength = end;
      }
      if (whole) {
        return {
          decompressed: whole.length === totalLength ? whole : whole.subarray(0, totalLength),
          compressed: bytes
        };
      }
      const data = new Uint8Array(totalLength);
      let offset = 0;
      for (const chunk of chunks) {
        data.set(chunk, offset);
        offset += chunk.byteLength;
      }
      return {
        decompressed: data,
        compressed: bytes
      };`,
  },
  {
    why: "the web view's inflater is given the packed bytes a slice at a time",
    find: `      } = new DecompressionStream(name);
      const writer = writable.getWriter();
      await writer.ready;
      writer.write(bytes).then(async () => {
        await writer.ready;
        await writer.close();
      }).catch(() => {});`,
    replace: `      } = new DecompressionStream(name);
      const writer = writable.getWriter();
      await writer.ready;
      writeInSlices(writer, bytes);`,
  },
  {
    why: "a stop at the limit is not left to the worker's own slower inflater",
    find: `    } catch {
      return {
        decompressed: null,
        compressed: bytes
      };
    }`,
    replace: `    } catch (reason) {
      if (reason instanceof StreamTooLargeError) {
        throw reason;
      }
      return {
        decompressed: null,
        compressed: bytes
      };
    }`,
  },
  {
    why: "a page's content is unpacked before its drawing starts, so that a stop at the limit fails the page",
    find: `          return new Stream(bytes, 0, bytes.length, content.dict);
        }
      }
      return content;
    }
    if (Array.isArray(content)) {`,
    replace: `          return new Stream(bytes, 0, bytes.length, content.dict);
        }
      }
      if (content instanceof DecodeStream) {
        content.getBytes();
        content.reset();
      }
      return content;
    }
    if (Array.isArray(content)) {`,
  },
  {
    why: "a page's content in parts is unpacked before its drawing starts",
    find: `      return new StreamsSequenceStream(content, this.#onSubStreamError.bind(this));`,
    replace: `      const sequence = new StreamsSequenceStream(content, this.#onSubStreamError.bind(this));
      sequence.getBytes();
      sequence.reset();
      return sequence;`,
  },
];

// A picture declares its size, so what its data may unpack to is known: its
// rows (width × components × bits, to whole bytes) times its height. It may
// unpack to that and a little more (a predictor adds a byte a row; some
// writers leave a few bytes after the last row), and is stopped with a
// message of its own when it unpacks further: that is a bomb dressed as a
// picture. A picture that declares more than a picture may hold is refused
// before anything is unpacked. A picture of more pixels than the largest page
// canvas is drawn with that many pixels (its data is scaled down as it is
// decoded), since no page can show more of it; pictures keyed by a colour
// range (a /Mask array) keep their pixels, as the library's masking reads
// them pixel by pixel.
const PICTURES: WorkerPatch[] = [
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
    if (!(declared <= ${MAX_PICTURE_BYTES})) {
      throw new StreamTooLargeError(${JSON.stringify(PICTURE_LIMIT_MESSAGE)});
    }
    for (let stream = this.image, outer = true; stream instanceof BaseStream; stream = stream.stream, outer = false) {
      stream.unpackLimit = declared + (declared >> 3) + this.height + 65536;
      stream.unpackLimitMessage = ${JSON.stringify(PICTURE_OVERFLOW_MESSAGE)};
      stream.expectedLength = outer ? declared : declared + this.height;
    }
    this.image.reset();
    this.image.drawWidth = drawWidth || this.width;`,
  },
];

/** The change that keeps one of the library's `ignoreErrors` branches from
 *  passing over a stop at a limit: the branch on `${owner}.options`, indented
 *  by `indent`, whose warning reads `warning` up to the reason (exactly as
 *  the library's template writes it). */
function notSkippedAtLimit(warning: string, owner: 'self' | 'this', indent: number, why: string): WorkerPatch {
  const pad = ' '.repeat(indent);
  const warns = `\n${pad}  warn(\`${warning}: "\${reason}".\`);`;
  return {
    why,
    find: `${pad}if (${owner}.options.ignoreErrors) {${warns}`,
    replace: `${pad}if (${owner}.options.ignoreErrors && !(reason instanceof StreamTooLargeError)) {${warns}`,
  };
}

// A picture drawn with fewer pixels than it has was unpacked whole and then
// scaled down: an A0 poster at 300 dpi held its 399 MiB of rows in the web
// process besides the page's own pictures. A picture packed with Flate (with
// or without a predictor) is now read as it unpacks, and only the rows and
// columns the drawing takes are kept: the same pixels the library's scaling
// picks (the nearest one), at the size drawn, so what the page shows is the
// same. The whole picture is still unpacked, so that data beyond what it
// declares stops it at the same limit as before. A picture the web view's
// inflater cannot read, or packed otherwise, is read whole as before.
const PICTURES_AS_READ: WorkerPatch[] = [
  {
    why: 'a picture packed with Flate is read row by row and scaled as it unpacks',
    find: `class PDFImage {
  constructor({`,
    replace: `async function* inflatedSlices(flate, limit) {
  flate.stream.reset();
  const bytes = flate.stream.isAsync ? await flate.stream.asyncGetBytes() : flate.stream.getBytes();
  const {
    readable,
    writable
  } = new DecompressionStream("deflate");
  writeInSlices(writable.getWriter(), bytes);
  let total = 0;
  for await (const slice of readable) {
    total += slice.byteLength;
    if (total > limit) {
      throw streamLimitError(flate);
    }
    yield slice;
  }
}
function rowsThroughPredictor(predictor, take) {
  const input = {
    data: new Uint8Array(0),
    at: 0,
    getByte() {
      return this.at < this.data.length ? this.data[this.at++] : -1;
    },
    getBytes(length) {
      const bytes = this.data.subarray(this.at, this.at + length);
      this.at += bytes.length;
      return bytes;
    }
  };
  const rows = Object.assign(Object.create(Object.getPrototypeOf(predictor)), predictor, {
    stream: input,
    buffer: new Uint8Array(0),
    bufferLength: 0,
    pos: 0,
    eof: false
  });
  const rowBytes = rows.rowBytes;
  const needed = rows.predictor === 2 ? rowBytes : rowBytes + 1;
  const pull = last => {
    while (!rows.eof && (last || input.data.length - input.at >= needed)) {
      const before = rows.bufferLength;
      rows.readBlock();
      take(rows.buffer.subarray(before, rows.bufferLength));
      if (rows.bufferLength > 1048576 && rows.bufferLength >= rowBytes) {
        rows.buffer.copyWithin(0, rows.bufferLength - rowBytes, rows.bufferLength);
        rows.bufferLength = rowBytes;
      }
    }
  };
  return {
    take(slice) {
      const left = input.data.length - input.at;
      if (left === 0) {
        input.data = slice;
      } else {
        const joined = new Uint8Array(left + slice.length);
        joined.set(input.data.subarray(input.at));
        joined.set(slice, left);
        input.data = joined;
      }
      input.at = 0;
      pull(false);
    },
    end() {
      pull(true);
    }
  };
}
class PDFImage {
  async #scaledComponents(destWidth, destHeight) {
    const top = this.image;
    const predictor = top instanceof PredictorStream && top.stream instanceof FlateStream ? top : null;
    const flate = predictor ? predictor.stream : top;
    const {
      width,
      height,
      numComps,
      bpc
    } = this;
    if (!(flate instanceof FlateStream) || !flate.isAsync || typeof DecompressionStream === "undefined" || ![1, 2, 4, 8, 16].includes(bpc) || !(destWidth <= width && destHeight <= height && destWidth * destHeight < width * height)) {
      return null;
    }
    const rowBytes = width * numComps * bpc + 7 >> 3;
    const declared = height * rowBytes;
    if (!(declared <= ${MAX_PICTURE_BYTES})) {
      throw new StreamTooLargeError(${JSON.stringify(PICTURE_LIMIT_MESSAGE)});
    }
    flate.unpackLimitMessage = ${JSON.stringify(PICTURE_OVERFLOW_MESSAGE)};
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
    const rows = predictor ? rowsThroughPredictor(predictor, take) : {
      take,
      end() {}
    };
    try {
      for await (const slice of inflatedSlices(flate, limit)) {
        rows.take(slice);
      }
      rows.end();
    } catch (reason) {
      if (reason instanceof StreamTooLargeError) {
        throw reason;
      }
      return null;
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
    why: "a picture's decode array is applied to the pixels it was read with",
    find: `    let index = 0;
    for (i = 0, ii = this.width * this.height; i < ii; i++) {
      for (let j = 0; j < numComps; j++) {`,
    replace: `    let index = 0;
    for (i = 0, ii = Math.min(this.width * this.height, buffer.length / numComps); i < ii; i++) {
      for (let j = 0; j < numComps; j++) {`,
  },
];

// Where a part of a page stops at a limit (a form, a picture, a font, a
// pattern, a graphics state), the library would leave the part out and draw
// or read the rest as if nothing had happened. The page fails instead, with
// the limit's message, so that the person learns why something is missing.
// A picture is decoded while the page's drawing is still being built, so
// that its failure can reach the page; a picture stopped at a limit is not
// remembered as undecodable, which would leave it out silently on the next
// page that shows it.
const PARTS_AT_THE_LIMIT: WorkerPatch[] = [
  {
    why: 'a picture stopped at a limit fails the page',
    find: `    PDFImage.buildImage({
      xref: this.xref,
      res: resources,
      image,
      isInline,
      pdfFunctionFactory: this._pdfFunctionFactory,
      globalColorSpaceCache: this.globalColorSpaceCache,
      localColorSpaceCache
    }).then(async imageObj => {`,
    replace: `    let stoppedAtLimit = null;
    await PDFImage.buildImage({
      xref: this.xref,
      res: resources,
      image,
      isInline,
      pdfFunctionFactory: this._pdfFunctionFactory,
      globalColorSpaceCache: this.globalColorSpaceCache,
      localColorSpaceCache
    }).then(async imageObj => {`,
  },
  {
    why: 'a picture stopped at a limit is told, not remembered as undecodable',
    find: `    }).catch(reason => {
      warn(\`Unable to decode image "\${objId}": "\${reason}".\`);
      if (imageRef) {
        this.globalImageCache.addDecodeFailed(imageRef);
      }
      return this._sendImgData(objId, null, cacheGlobally);
    });`,
    replace: `    }).catch(reason => {
      if (reason instanceof StreamTooLargeError) {
        stoppedAtLimit = reason;
        return this._sendImgData(objId, null, cacheGlobally);
      }
      warn(\`Unable to decode image "\${objId}": "\${reason}".\`);
      if (imageRef) {
        this.globalImageCache.addDecodeFailed(imageRef);
      }
      return this._sendImgData(objId, null, cacheGlobally);
    });
    if (stoppedAtLimit) {
      throw stoppedAtLimit;
    }`,
  },
  {
    why: 'an inline picture stopped at a limit fails the page',
    find: `        const msg = \`Unable to decode inline image: "\${reason}".\`;
        if (!ignoreErrors) {`,
    replace: `        const msg = \`Unable to decode inline image: "\${reason}".\`;
        if (reason instanceof StreamTooLargeError) {
          throw reason;
        }
        if (!ignoreErrors) {`,
  },
  notSkippedAtLimit('getOperatorList - ignoring XObject', 'self', 14, 'a form or picture stopped at a limit is not skipped'),
  notSkippedAtLimit('getOperatorList - ignoring ExtGState', 'self', 14, 'a graphics state stopped at a limit is not skipped'),
  notSkippedAtLimit('handleTilingType - ignoring pattern', 'this', 6, 'a pattern stopped at a limit is not skipped'),
  notSkippedAtLimit('getTextContent - ignoring XObject', 'self', 14, 'a form stopped at a limit is not skipped when the text is read'),
  notSkippedAtLimit('getTextContent - ignoring errors during "${task.name}" ` + `task', 'this', 6, 'the text of a page with a part stopped at a limit fails'),
  notSkippedAtLimit('getOperatorList - ignoring errors during "${task.name}" ` + `task', 'this', 6, 'a page whose stream stopped at the limit fails instead of being drawn without it'),
  {
    why: "a part of a page's content that stopped at the limit is not skipped",
    find: `  #onSubStreamError(reason, objId) {
    if (this.evaluatorOptions.ignoreErrors) {`,
    replace: `  #onSubStreamError(reason, objId) {
    if (this.evaluatorOptions.ignoreErrors && !(reason instanceof StreamTooLargeError)) {`,
  },
  {
    why: 'a font file stopped at a limit is not replaced by a standard font',
    find: `    } catch (ex) {
      if (!this.options.ignoreErrors) {
        throw ex;
      }
      warn(\`translateFont - fetching "\${fontName.name}" font file: "\${ex}".\`);`,
    replace: `    } catch (ex) {
      if (!this.options.ignoreErrors || ex instanceof StreamTooLargeError) {
        throw ex;
      }
      warn(\`translateFont - fetching "\${fontName.name}" font file: "\${ex}".\`);`,
  },
  {
    why: 'a font file read whole (not by the web view\'s inflater) and stopped at a limit is not replaced by a system font',
    find: `    } catch (e) {
      warn(e);
      this.fallbackToSystemFont(properties);
      return;
    }
    amendFallbackToUnicode(properties);`,
    replace: `    } catch (e) {
      if (e instanceof StreamTooLargeError) {
        throw e;
      }
      warn(e);
      this.fallbackToSystemFont(properties);
      return;
    }
    amendFallbackToUnicode(properties);`,
  },
  {
    why: 'a font stopped at a limit remembers why',
    find: `      warn(\`loadFont - translateFont failed: "\${reason}".\`);
      resolve(new TranslatedFont({
        loadedName: font.loadedName,
        font: new ErrorFont(reason?.message),
        dict: font
      }));`,
    replace: `      warn(\`loadFont - translateFont failed: "\${reason}".\`);
      const errorFont = new ErrorFont(reason?.message);
      if (reason instanceof StreamTooLargeError) {
        errorFont.stoppedAtLimit = reason;
      }
      resolve(new TranslatedFont({
        loadedName: font.loadedName,
        font: errorFont,
        dict: font
      }));`,
  },
  {
    why: 'a page drawn with a font stopped at a limit fails',
    find: `    const translated = await this.loadFont(fontName, fontRef, resources, task, fallbackFontDict, cssFontInfo);`,
    replace: `    const translated = await this.loadFont(fontName, fontRef, resources, task, fallbackFontDict, cssFontInfo);
    if (translated.font.stoppedAtLimit) {
      throw translated.font.stoppedAtLimit;
    }`,
  },
  {
    why: 'the text of a page in a font stopped at a limit fails',
    find: `      const translated = await self.loadFont(fontName, fontRef, resources, task);
      textState.loadedName = translated.loadedName;`,
    replace: `      const translated = await self.loadFont(fontName, fontRef, resources, task);
      if (translated.font.stoppedAtLimit) {
        throw translated.font.stoppedAtLimit;
      }
      textState.loadedName = translated.loadedName;`,
  },
];

// The library finds page n by walking the page tree from its root: it lays
// every kid of the root on a stack and steps over the ones before page n.
// With all pages as kids of the root (a flat tree, as many writers make it)
// each page costs a walk over the whole document: 20,000 pages took 277 s to
// measure in Node, 100,000 pages hours, and each page shown took a walk.
// Kids at the start of the root that are pages themselves are now counted
// once, and page n among them is the root's n-th kid, which the walk would
// find; any other tree, or a page past the first kid that is not a page,
// takes the walk as before.
const FLAT_PAGE_TREE: WorkerPatch[] = [
  {
    why: 'a page among the leading page kids of the root is found without a walk',
    find: `  async getPageDict(pageIndex) {
    const nodesToVisit = [this.toplevelPagesDict];`,
    replace: `  #leadingPageKids = 0;
  async #leadingPageKid(pageIndex) {
    const root = this.toplevelPagesDict;
    const kids = root.getRaw("Kids");
    const count = root.getRaw("Count");
    if (!Array.isArray(kids) || !Number.isInteger(count) || pageIndex >= count || pageIndex >= kids.length) {
      return null;
    }
    const {
      xref,
      pageKidsCountCache,
      pageIndexCache,
      pageDictCache
    } = this;
    const fetchKid = kid => pageDictCache.get(kid) || xref.fetchAsync(kid);
    for (let index = this.#leadingPageKids; index <= pageIndex; index++) {
      const kid = kids[index];
      if (!(kid instanceof Ref)) {
        return null;
      }
      const obj = await fetchKid(kid);
      if (!(obj instanceof Dict)) {
        return null;
      }
      let type = obj.getRaw("Type");
      if (type instanceof Ref) {
        type = await xref.fetchAsync(type);
      }
      if (!isName(type, "Page") && obj.has("Kids")) {
        return null;
      }
      if (!pageKidsCountCache.has(kid)) {
        pageKidsCountCache.put(kid, 1);
      }
      if (!pageIndexCache.has(kid)) {
        pageIndexCache.put(kid, index);
      }
      this.#leadingPageKids = Math.max(this.#leadingPageKids, index + 1);
    }
    const kid = kids[pageIndex];
    return [await fetchKid(kid), kid];
  }
  async getPageDict(pageIndex) {
    const leading = await this.#leadingPageKid(pageIndex);
    if (leading) {
      return leading;
    }
    const nodesToVisit = [this.toplevelPagesDict];`,
  },
];

// The library takes the page count from the root of the page tree and
// believes it once the last page it names can be found. The count is a
// claim: with counts that lie in the branches, the last page is "found"
// while the tree holds a handful of pages, and a document of two pages
// opened as a billion (the reader's page list alone took gigabytes). A tree
// whose root counts no more pages than it has kids (a flat tree, as most
// writers make it) holds at least what it claims; any other tree is walked
// once, each node once, and when the pages it holds are not what its root
// claims, the document is read by what it holds: the library's own reading
// of a tree with a wrong count, which lists the pages found in the tree. A
// branch met twice (a loop) ends that walk where it closes; a page may stand
// in several places, as the library allows, but each branch counts once, so
// what a tree holds is bounded by the file.
const PAGE_TREE_COUNTS: WorkerPatch[] = [
  {
    why: 'the pages a tree holds are counted, each node once',
    find: `class PDFDocument {`,
    replace: `async function pagesHeld(catalog, xref, claimed) {
  const root = catalog.toplevelPagesDict;
  const rootKids = root.getRaw("Kids");
  if (Array.isArray(rootKids) && claimed <= rootKids.length) {
    return claimed;
  }
  const visited = new RefSet();
  const stack = [root];
  let held = 0;
  while (stack.length > 0) {
    const kid = stack.pop();
    const node = kid instanceof Ref ? await xref.fetchAsync(kid) : kid;
    if (!(node instanceof Dict)) {
      return -1;
    }
    let type = node.getRaw("Type");
    if (type instanceof Ref) {
      type = await xref.fetchAsync(type);
    }
    if (node !== root && (isName(type, "Page") || !node.has("Kids"))) {
      if (++held > claimed) {
        return held;
      }
      continue;
    }
    if (kid instanceof Ref) {
      if (visited.has(kid)) {
        return -1;
      }
      visited.put(kid);
    }
    let kids = node.getRaw("Kids");
    if (kids instanceof Ref) {
      kids = await xref.fetchAsync(kids);
    }
    if (!Array.isArray(kids)) {
      return -1;
    }
    for (let k = kids.length - 1; k >= 0; k--) {
      stack.push(kids[k]);
    }
  }
  return held;
}
class PDFDocument {`,
  },
  {
    why: 'a tree whose root claims pages it does not hold is read by what it holds',
    find: `      } else if (numPages <= 1) {
        return;
      }
      await this.getPage(numPages - 1);`,
    replace: `      } else if (numPages <= 1) {
        return;
      }
      if (await pagesHeld(catalog, this.xref, numPages) !== numPages) {
        throw new FormatError("The page tree does not hold the pages its root counts.");
      }
      await this.getPage(numPages - 1);`,
  },
];

const PATCHES: WorkerPatch[] = [...TEXT_POSITIONS, ...TEXT_STATE_COPIES, ...TEXT_BATCHES, ...GLYPH_STRINGS, ...STREAM_LIMIT, ...PICTURES, ...PICTURES_AS_READ, ...PARTS_AT_THE_LIMIT, ...FLAT_PAGE_TREE, ...PAGE_TREE_COUNTS];

function occurrences(source: string, passage: string): number {
  let count = 0;
  for (let at = source.indexOf(passage); at !== -1; at = source.indexOf(passage, at + passage.length)) count++;
  return count;
}

/** The worker's source with every change made; throws, naming the change,
 *  where a passage is not found exactly once. */
export function patchPdfWorker(source: string): string {
  return applyPatches(source, PATCHES);
}

function applyPatches(source: string, patches: WorkerPatch[]): string {
  let patched = source;
  for (const patch of patches) {
    const found = occurrences(patched, patch.find);
    if (found !== 1) {
      throw new Error(`PDF worker change "${patch.why}": its passage was found ${found} times, not once`);
    }
    patched = patched.replace(patch.find, () => patch.replace);
  }
  return patched;
}

// The page's side of the library starts drawing a page as soon as the
// worker has begun its list of drawing operations, and when the list then
// ends in an error, it ends the drawing as if the list were complete: a page
// whose form, picture or font stopped at a limit after the drawing began was
// shown without that part and without a word. A drawing whose list ends at a
// limit fails with the limit's message instead, and so does a request for
// the list itself (which would have answered the operations it had). The
// list that ended so is not kept for the page: a drawing of the page started
// later (the first one having been cancelled as the view moved on) would
// otherwise take it as the page's whole drawing and show the page blank.
const LIBRARY_PATCHES: WorkerPatch[] = [
  {
    why: 'a drawing whose operations end at a limit fails with the limit',
    find: `        if (intentState.operatorList) {
          intentState.operatorList.lastChunk = true;
          for (const internalRenderTask of intentState.renderTasks) {
            internalRenderTask.operatorListChanged();
          }
          this.#tryCleanup();
        }`,
    replace: `        const atLimit = [${[INFLATE_LIMIT_MESSAGE, PICTURE_OVERFLOW_MESSAGE, PICTURE_LIMIT_MESSAGE].map((text) => JSON.stringify(text)).join(', ')}].some(text => String(reason?.message ?? reason).includes(text));
        if (atLimit) {
          for (const [key, state] of this._intentStates) {
            if (state === intentState) {
              this._intentStates.delete(key);
              break;
            }
          }
        }
        if (intentState.operatorList) {
          intentState.operatorList.lastChunk = true;
          for (const internalRenderTask of intentState.renderTasks) {
            if (!atLimit) {
              internalRenderTask.operatorListChanged();
            } else if (internalRenderTask.callback) {
              internalRenderTask.cancel(reason);
            }
          }
          this.#tryCleanup();
        }`,
  },
];

/** The library's source with the changes to its page's side made; throws,
 *  naming the change, where a passage is not found exactly once. */
export function patchPdfLibrary(source: string): string {
  return applyPatches(source, LIBRARY_PATCHES);
}

/** The library's readable page-side build, as the page imports it. */
const PDF_LIBRARY_MODULE = /[\\/]pdfjs-dist[\\/]build[\\/]pdf\.mjs$/;

/** Makes the changes to the library's page side in the page's bundle. */
export function pdfLibraryPatches(): Plugin {
  return {
    name: 'pdf-library-patches',
    transform(code, id) {
      if (!PDF_LIBRARY_MODULE.test(id.split('?')[0])) return null;
      return { code: patchPdfLibrary(code), map: null };
    },
  };
}

/** The library's readable worker build, as the page's worker imports it. */
const PDF_WORKER_MODULE = /[\\/]pdfjs-dist[\\/]build[\\/]pdf\.worker\.mjs$/;

/** Makes the changes in the worker's bundle. */
export function pdfWorkerPatches(): Plugin {
  return {
    name: 'pdf-worker-patches',
    transform(code, id) {
      if (!PDF_WORKER_MODULE.test(id.split('?')[0])) return null;
      return { code: patchPdfWorker(code), map: null };
    },
  };
}
