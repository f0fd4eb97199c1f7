/** What identifies an opened file: its name, size and last-modified time. */
export type FileIdentity = Pick<File, 'name' | 'size' | 'lastModified'>;

/** True when both files have the same name, size in bytes and last-modified time; contents are not compared. */
export function isSameFile(a: FileIdentity, b: FileIdentity): boolean {
  return a.name === b.name && a.size === b.size && a.lastModified === b.lastModified;
}
