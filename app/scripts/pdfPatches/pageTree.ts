// The page tree: page n of a flat tree is found by its place instead of a
// walk over the whole document, and a tree whose root claims more pages than
// it holds is read by the pages it holds, so that a small file cannot open
// as a billion pages.
import type { LibraryPatch } from './patch';

// The library finds page n by walking the page tree from its root: it lays
// every kid of the root on a stack and steps over the ones before page n.
// With all pages as kids of the root (a flat tree, as many writers make it)
// each page costs a walk over the whole document: 20,000 pages took 277 s to
// measure in Node, 100,000 pages hours, and each page shown took a walk.
// Kids at the start of the root that are pages themselves are now counted
// once, and page n among them is the root's n-th kid, which the walk would
// find; any other tree, or a page past the first kid that is not a page,
// takes the walk as before. The pages counted on the way to page n are read
// only to see that they are pages: they are not kept read (the library
// keeps every object it reads), so that opening a document, which finds its
// last page, does not hold every page's dictionary, with the resources
// written into it, for as long as the document is open.
const FLAT_PAGE_TREE: LibraryPatch[] = [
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
      const held = xref._cacheMap.has(kid.num);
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
      if (!held && index < pageIndex) {
        xref._cacheMap.delete(kid.num);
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
const PAGE_TREE_COUNTS: LibraryPatch[] = [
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

export const PAGE_TREE: LibraryPatch[] = [...FLAT_PAGE_TREE, ...PAGE_TREE_COUNTS];
