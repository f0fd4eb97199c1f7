// Bytes already in the page for a file that was made from them (a file the
// shell handed over arrives as bytes): the first reader of the file takes
// them instead of reading the file back, which would copy every byte again
// through the web view's file store. Taken once; what is never taken goes
// with its file.
const held = new WeakMap<Blob, ArrayBuffer>();

/** Keeps `bytes`, the content of `file`, for the file's first reader. */
export function holdFileBytes(file: Blob, bytes: ArrayBuffer): void {
  held.set(file, bytes);
}

/** The bytes held for `file`, once; nothing when none are held. */
export function takeFileBytes(file: Blob): ArrayBuffer | undefined {
  const bytes = held.get(file);
  held.delete(file);
  return bytes !== undefined && bytes.byteLength === file.size ? bytes : undefined;
}
