// Reading a page's text in the worker, made cheaper without changing what
// it reads: glyph positions computed into arrays kept for the page (the same
// numbers to the last bit), copies of the text state that share one
// prototype, text items posted to the page in larger batches, and a font
// that keeps the glyphs of short strings only. The comment over each says
// what it cost on long reports before.
import type { LibraryPatch } from './patch';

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
const TEXT_POSITIONS: LibraryPatch[] = [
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
const TEXT_STATE_COPIES: LibraryPatch[] = [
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
const TEXT_BATCHES: LibraryPatch[] = [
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
const GLYPH_STRINGS: LibraryPatch[] = [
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

export const TEXT_READING: LibraryPatch[] = [...TEXT_POSITIONS, ...TEXT_STATE_COPIES, ...TEXT_BATCHES, ...GLYPH_STRINGS];
