// JPEG pictures decoded a row of blocks at a time, at the size they are
// drawn. The library decodes a JPEG whole before it scales it: every sample
// of every component as two bytes (an A0 scan at 400 dpi, 248 million
// pixels, held 1.5 GB in RGB) and only then picks the pixels drawn. A
// sequential JPEG whose scan holds all its components (as cameras, scanners
// and ghostscript write them) arrives a row of blocks at a time: each row is
// now turned into pixels as soon as it is complete, the rows and columns the
// drawing takes are kept (the same nearest pixels the library's scaling
// picks, so what the page shows is the same), and its blocks are reused for
// the next row. A progressive JPEG, or one whose components come in scans of
// their own, needs all its blocks until its last scan: it is decoded whole as
// before, within the limit of a picture read whole (pictures.ts), beyond which
// its page says that the picture is too large. A JPEG declaring more than
// that limit is drawn only when it is read in rows and its data reaches its
// last row: where its data ends sooner, the reading stops there and its page
// says that the picture is too large (a few bytes declaring 65000 x 65000
// took seconds to turn rows of empty blocks into pixels, only to be refused).
// A smaller JPEG whose data ends early is drawn as the library draws it: the
// rows its data did not reach take the colour of an empty block, set at once
// instead of decoded block by block. A JPEG drawn at its own size is decoded
// by the library as it stands.
import { PICTURE_LIMIT_MESSAGE } from '../../src/services/inflateLimit';
import type { LibraryPatch } from './patch';

export const JPEG_IN_ROWS: LibraryPatch[] = [
  {
    why: 'the blocks of a JPEG read in rows are kept for one row at a time',
    find: `function getBlockBufferOffset(component, row, col) {
  return 64 * ((component.blocksPerLine + 1) * row + col);
}`,
    replace: `function getBlockBufferOffset(component, row, col) {
  return 64 * ((component.blocksPerLine + 1) * (component.windowRows ? row % component.windowRows : row) + col);
}
class JpegNotInRows extends Error {}
class JpegRows {
  constructor(frame, width, height) {
    this.frame = frame;
    this.width = width;
    this.height = height;
    this.data = new Uint8ClampedArray(width * height * frame.components.length);
    this.rowsDone = 0;
    this.cutShort = false;
    this.scratch = new Int16Array(64);
    this.parts = frame.components.map((component, index) => {
      const scaleX = component.h / frame.maxH * (frame.samplesPerLine / width);
      const columns = new Uint32Array(width);
      for (let x = 0; x < width; x++) {
        const j = 0 | x * scaleX;
        columns[x] = (j & 0xfffffff8) << 3 | j & 7;
      }
      return {
        component,
        index,
        columns,
        scaleY: component.v / frame.maxV * (frame.scanLines / height),
        nextY: 0
      };
    });
  }
  get rowCount() {
    return this.parts.length === 1 ? this.parts[0].component.blocksPerColumn : this.frame.mcusPerColumn;
  }
  blockRows(part, first, end) {
    const {
      component,
      columns
    } = part;
    const output = component.blockData;
    for (let row = first, last = Math.min(end, component.blocksPerColumn); row < last; row++) {
      for (let col = 0; col < component.blocksPerLine; col++) {
        quantizeAndInverse(component, getBlockBufferOffset(component, row, col), this.scratch);
      }
    }
    const stride = component.blocksPerLine + 1 << 3;
    const count = this.parts.length;
    for (; part.nextY < this.height; part.nextY++) {
      const j = 0 | part.nextY * part.scaleY;
      if (j >= end << 3) {
        break;
      }
      const from = stride * ((j >> 3) % component.windowRows << 3) + ((j & 7) << 3);
      for (let x = 0, o = part.nextY * this.width * count + part.index; x < this.width; x++, o += count) {
        this.data[o] = output[from + columns[x]];
      }
    }
    if (end - first >= component.windowRows) {
      output.fill(0);
    } else {
      const slot = first % component.windowRows;
      const size = 64 * (component.blocksPerLine + 1);
      output.fill(0, slot * size, slot === component.windowRows - 1 ? output.length : (slot + 1) * size);
    }
  }
  rowDone() {
    const row = this.rowsDone++;
    if (this.parts.length === 1) {
      this.blockRows(this.parts[0], row, row + 1);
      return;
    }
    for (const part of this.parts) {
      this.blockRows(part, row * part.component.v, (row + 1) * part.component.v);
    }
  }
  rowRead(offset, length) {
    this.rowDone();
    if (offset > length) {
      throw new EOIMarkerError("the data ends before the picture's last row");
    }
  }
  finish() {
    this.cutShort = this.rowsDone < this.rowCount;
    if (!this.cutShort) {
      return this;
    }
    if (this.wholeNeeded) {
      throw new StreamTooLargeError(${JSON.stringify(PICTURE_LIMIT_MESSAGE)});
    }
    this.rowDone();
    for (const part of this.parts) {
      const empty = {
        quantizationTable: part.component.quantizationTable,
        blockData: new Int16Array(64)
      };
      quantizeAndInverse(empty, 0, this.scratch);
      const count = this.parts.length;
      for (let o = part.nextY * this.width * count + part.index; o < this.data.length; o += count) {
        this.data[o] = empty.blockData[0];
      }
      part.nextY = this.height;
    }
    this.rowsDone = this.rowCount;
    return this;
  }
}`,
  },
  {
    why: 'a JPEG read in rows turns each row of one component into pixels as it is complete',
    find: `          decodeBlock(component, decodeFn, mcu);
          mcu++;`,
    replace: `          decodeBlock(component, decodeFn, mcu);
          mcu++;
          if (frame.drawn && mcu % component.blocksPerLine === 0) {
            frame.drawn.rowRead(offset, data.length);
          }`,
  },
  {
    why: 'a JPEG read in rows turns each row of blocks into pixels as it is complete',
    find: `          mcu++;
        }
      }
    }
    bitsCount = 0;`,
    replace: `          mcu++;
          if (frame.drawn && mcu % mcusPerLine === 0) {
            frame.drawn.rowRead(offset, data.length);
          }
        }
      }
    }
    bitsCount = 0;`,
  },
  {
    why: 'a sequential JPEG drawn at a size is read in rows',
    find: `          frame.maxH = maxH;
          frame.maxV = maxV;
          prepareComponents(frame);`,
    replace: `          frame.maxH = maxH;
          frame.maxV = maxV;
          if (this.drawnSize && this.drawnSize.width * this.drawnSize.height < frame.samplesPerLine * frame.scanLines) {
            if (frame.progressive) {
              throw new JpegNotInRows();
            }
            frame.drawn = true;
          }
          prepareComponents(frame);
          if (frame.drawn) {
            frame.drawn = new JpegRows(frame, this.drawnSize.width, this.drawnSize.height);
            frame.drawn.wholeNeeded = !!this.drawnSize.wholeNeeded;
          }`,
  },
  {
    why: 'a JPEG read in rows holds the blocks of one row',
    find: `    const blocksBufferSize = 64 * blocksPerColumnForMcu * (blocksPerLineForMcu + 1);
    component.blockData = new Int16Array(blocksBufferSize);`,
    replace: `    const blocksBufferSize = 64 * (frame.drawn ? component.v + 1 : blocksPerColumnForMcu) * (blocksPerLineForMcu + 1);
    component.blockData = new Int16Array(blocksBufferSize);
    component.windowRows = frame.drawn ? component.v : 0;`,
  },
  {
    why: 'a JPEG is read in rows only when its one scan holds all its components',
    find: `          try {
            const processed = decodeScan(`,
    replace: `          if (frame.drawn) {
            if (numSOSMarkers > 1 || selectorsCount !== frame.components.length) {
              throw new JpegNotInRows();
            }
            for (const component of frame.components) {
              component.quantizationTable = quantizationTables[component.quantizationId] || component.quantizationTable;
            }
          }
          try {
            const processed = decodeScan(`,
  },
  {
    why: 'the rows of a JPEG read in rows that its data did not reach are drawn as the library draws them',
    find: `    this.width = frame.samplesPerLine;
    this.height = frame.scanLines;`,
    replace: `    if (frame.drawn) {
      this.drawn = frame.drawn.finish();
    }
    this.width = frame.samplesPerLine;
    this.height = frame.scanLines;`,
  },
  {
    why: 'a JPEG read in rows keeps no blocks',
    find: `        output: buildComponentData(frame, component),`,
    replace: `        output: frame.drawn ? null : buildComponentData(frame, component),`,
  },
  {
    why: 'a JPEG read in rows gives the pixels it kept',
    find: `    const data = new Uint8ClampedArray(dataLength);
    const xScaleBlockOffset = new Uint32Array(width);`,
    replace: `    const drawn = this.drawn?.width === width && this.drawn.height === height ? this.drawn.data : null;
    this.drawn = null;
    const data = drawn ?? new Uint8ClampedArray(dataLength);
    const xScaleBlockOffset = new Uint32Array(width);`,
  },
  {
    why: 'the pixels of a JPEG read in rows are not picked again',
    find: `    for (i = 0; i < numComponents; i++) {
      component = this.components[i];`,
    replace: `    for (i = 0; i < (drawn ? 0 : numComponents); i++) {
      component = this.components[i];`,
  },
  {
    why: 'a JPEG is read in rows at the size it is drawn, or whole when it cannot be',
    find: `    const jpegImage = new JpegImage(this.jpegOptions);
    jpegImage.parse(bytes);`,
    replace: `    let jpegImage = new JpegImage(this.jpegOptions);
    if (this.drawWidth > 0 && this.drawHeight > 0) {
      jpegImage.drawnSize = {
        width: this.drawWidth,
        height: this.drawHeight,
        wholeNeeded: this.readInRowsOnly
      };
    }
    try {
      jpegImage.parse(bytes);
      if (this.readInRowsOnly && !(jpegImage.drawn && !jpegImage.drawn.cutShort)) {
        throw new JpegNotInRows();
      }
    } catch (reason) {
      if (reason instanceof StreamTooLargeError) {
        throw reason;
      }
      if (this.readInRowsOnly) {
        throw new StreamTooLargeError(${JSON.stringify(PICTURE_LIMIT_MESSAGE)});
      }
      if (!(reason instanceof JpegNotInRows)) {
        throw reason;
      }
      jpegImage = new JpegImage(this.jpegOptions);
      jpegImage.parse(bytes);
    }`,
  },
];
