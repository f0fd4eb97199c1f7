// ZIP archives assembled in the page (page pictures, SVG pages, split parts,
// e-books): entries are kept in the order added, names are written in UTF-8
// and each entry is dated when it was added. Entries are marked as made on
// Unix, as regular files readable by all: unzip tools read the names of
// entries made on MS-DOS in an old DOS code page and garble every name that
// is not plain ASCII, UTF-8 flag or not.
import { zipSync, type Zippable } from 'fflate';

/** "Made by" host of every entry: Unix. */
const MADE_ON_UNIX = 3;
/** External attributes of every entry: a regular file, mode 0644, in the high 16 bits. */
const REGULAR_FILE_0644 = (0o100644 << 16) >>> 0;

/** Characters an entry named after a person's file may not hold: the path
 *  separators of every unzip tool, and control characters. */
const NOT_IN_ENTRY_NAME = /[/\\\p{Cc}]/gu;

/**
 * The name of an archive entry made from a file's name: one entry at the
 * archive's top, whatever the name holds. Each separator ("/" or a backslash) and
 * control character becomes "_", as does the colon of a leading drive letter
 * ("C:"), so no unzip tool reads the name as a path out of its folder; a name
 * that would be empty, "." or ".." becomes "_". Every other character stays,
 * letters with diacritics included.
 */
export function archiveEntryName(name: string): string {
  const flat = name.replace(NOT_IN_ENTRY_NAME, '_').replace(/^([A-Za-z]):/, '$1_');
  return flat === '' || flat === '.' || flat === '..' ? '_' : flat;
}

/** True when an entry path stays inside the archive: relative, "/" between
 *  non-empty parts, no "." or ".." part, no backslash or control character. */
function staysInside(path: string): boolean {
  if (/[\\\p{Cc}]/u.test(path) || /^[A-Za-z]:/.test(path)) return false;
  return path.split('/').every((part) => part !== '' && part !== '.' && part !== '..');
}

export type ZipCompression = 'STORE' | 'DEFLATE';

export interface ZipGenerateOptions {
  /** "STORE" (the default) keeps entries uncompressed. */
  compression?: ZipCompression;
  /** Deflate level 1-9 for "DEFLATE"; 6 when not given. */
  level?: number;
  /** Media type of the produced blob; "application/zip" by default. */
  type?: string;
}

interface Entry {
  data: Uint8Array;
  mtime: Date;
}

export class ZipArchiveWriter {
  private readonly entries = new Map<string, Entry>();

  /** Adds an entry; a later entry under the same name replaces the earlier.
   *  A path that would reach outside the archive is refused: names made from
   *  a person's files go through `archiveEntryName` first. */
  file(name: string, data: Uint8Array | ArrayBuffer | string): this {
    if (!staysInside(name)) throw new Error(`not an archive entry path: ${JSON.stringify(name)}`);
    const bytes =
      typeof data === 'string' ? new TextEncoder().encode(data) : data instanceof Uint8Array ? data : new Uint8Array(data);
    this.entries.delete(name);
    this.entries.set(name, { data: bytes, mtime: new Date() });
    return this;
  }

  get size(): number {
    return this.entries.size;
  }

  /** The archive's bytes. */
  toBytes(options: ZipGenerateOptions = {}): Uint8Array {
    const level = options.compression === 'DEFLATE' ? clampLevel(options.level ?? 6) : 0;
    const zippable: Zippable = {};
    for (const [name, entry] of this.entries) {
      zippable[name] = [entry.data, { level, mtime: entry.mtime, os: MADE_ON_UNIX, attrs: REGULAR_FILE_0644 }];
    }
    return zipSync(zippable);
  }

  /** The archive as a blob. */
  async generate(options: ZipGenerateOptions = {}): Promise<Blob> {
    return new Blob([this.toBytes(options) as Uint8Array<ArrayBuffer>], { type: options.type ?? 'application/zip' });
  }
}

function clampLevel(level: number): 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 {
  return Math.min(9, Math.max(1, Math.round(level))) as 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9;
}
