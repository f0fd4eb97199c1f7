// Changes made to the PDF library's worker as the page's bundle is built.
// Each one replaces one exact passage of the library's readable build; a
// passage that is not found exactly once fails the build, so that a new
// version of the library is looked at again instead of quietly shipped
// without the change. The tests run every change on the library's Node build
// and compare what it reads with the unchanged library's.
import type { Plugin } from 'vite';
import { INFLATE_LIMIT_MESSAGE, MAX_INFLATED_BYTES } from '../src/services/inflateLimit';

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
const STREAM_LIMIT: WorkerPatch[] = [
  {
    why: 'a stream that unpacks beyond the limit stops with its own error',
    find: `const emptyBuffer = new Uint8Array(0);
class DecodeStream extends BaseStream {`,
    replace: `const emptyBuffer = new Uint8Array(0);
const MAX_INFLATED_BYTES = ${MAX_INFLATED_BYTES};
class StreamTooLargeError extends Error {
  constructor() {
    super(${JSON.stringify(INFLATE_LIMIT_MESSAGE)});
    this.name = "StreamTooLargeError";
  }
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
    let size = this.minBufferLength;`,
    replace: `  ensureBuffer(requested) {
    const buffer = this.buffer;
    if (requested <= buffer.byteLength) {
      return buffer;
    }
    if (requested > MAX_INFLATED_BYTES) {
      throw new StreamTooLargeError();
    }
    let size = this.minBufferLength;`,
  },
  {
    why: "the web view's inflater stops at the limit",
    find: `      for await (const chunk of readable) {
        chunks.push(chunk);
        totalLength += chunk.byteLength;
      }`,
    replace: `      for await (const chunk of readable) {
        totalLength += chunk.byteLength;
        if (totalLength > MAX_INFLATED_BYTES) {
          throw new StreamTooLargeError();
        }
        chunks.push(chunk);
      }`,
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
      (async () => {
        for (let at = 0; at < bytes.length; at += 16384) {
          await writer.ready;
          await writer.write(bytes.subarray(at, at + 16384));
        }
        await writer.ready;
        await writer.close();
      })().catch(() => {});`,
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
    why: 'a page whose stream stopped at the limit fails instead of being drawn without it',
    find: `      if (this.options.ignoreErrors) {
        warn(\`getOperatorList - ignoring errors during "\${task.name}" \` + \`task: "\${reason}".\`);`,
    replace: `      if (this.options.ignoreErrors && !(reason instanceof StreamTooLargeError)) {
        warn(\`getOperatorList - ignoring errors during "\${task.name}" \` + \`task: "\${reason}".\`);`,
  },
  {
    why: 'a part of a page\'s content that stopped at the limit is not skipped',
    find: `  #onSubStreamError(reason, objId) {
    if (this.evaluatorOptions.ignoreErrors) {`,
    replace: `  #onSubStreamError(reason, objId) {
    if (this.evaluatorOptions.ignoreErrors && !(reason instanceof StreamTooLargeError)) {`,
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

const PATCHES: WorkerPatch[] = [...TEXT_POSITIONS, ...TEXT_STATE_COPIES, ...TEXT_BATCHES, ...GLYPH_STRINGS, ...STREAM_LIMIT, ...FLAT_PAGE_TREE];

function occurrences(source: string, passage: string): number {
  let count = 0;
  for (let at = source.indexOf(passage); at !== -1; at = source.indexOf(passage, at + passage.length)) count++;
  return count;
}

/** The worker's source with every change made; throws, naming the change,
 *  where a passage is not found exactly once. */
export function patchPdfWorker(source: string): string {
  let patched = source;
  for (const patch of PATCHES) {
    const found = occurrences(patched, patch.find);
    if (found !== 1) {
      throw new Error(`PDF worker change "${patch.why}": its passage was found ${found} times, not once`);
    }
    patched = patched.replace(patch.find, () => patch.replace);
  }
  return patched;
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
