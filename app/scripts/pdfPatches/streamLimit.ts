// A limit on what a stream of the document may unpack to, so that a small
// packed stream cannot take gigabytes of the web process. This change also
// puts into the worker what the other limits build on: the error a stream
// stops with (`StreamTooLargeError`), a stream's own limit and message
// (`unpackLimit`, `unpackLimitMessage`, used by pictures.ts) and the feeding
// of the web view's inflater a slice at a time (`writeInSlices`).
import {
  INFLATE_LIMIT_MESSAGE,
  MAX_INFLATED_BYTES,
} from '../../src/services/inflateLimit';
import type { LibraryPatch } from './patch';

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
// picture, pictures.ts): it then stops there instead, and its buffer is taken at
// the expected length at once instead of doubling past it.
export const STREAM_LIMIT: LibraryPatch[] = [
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
