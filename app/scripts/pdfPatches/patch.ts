// How a change to the PDF library is made. Each change replaces one exact
// passage of the library's readable build; a passage that is not found
// exactly once fails the build, so that a new version of the library is
// looked at again instead of quietly shipped without the change.

export interface LibraryPatch {
  /** What the change is for. */
  why: string;
  find: string;
  replace: string;
}

function occurrences(source: string, passage: string): number {
  let count = 0;
  for (let at = source.indexOf(passage); at !== -1; at = source.indexOf(passage, at + passage.length)) count++;
  return count;
}

/** `source` with every change of `patches` made in turn; throws, naming the
 *  change, where a passage is not found exactly once. */
export function applyPatches(source: string, patches: LibraryPatch[]): string {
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
