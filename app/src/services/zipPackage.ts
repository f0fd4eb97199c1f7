// Reading the packages that office documents and e-books come in (DOCX,
// PPTX, XLSX, ODF, EPUB): the central directory is read at once, entries are
// inflated only when asked for. A package may hold at most MAX_ZIP_ENTRIES
// entries and unpack to at most MAX_ZIP_BYTES in all: the declared sizes are
// checked on opening and the bytes really produced while inflating, so a
// package that lies about its sizes is stopped as well.
import { Inflate } from 'fflate';
import { currentMessages } from '../i18n/language';

/** Entries a package may hold. */
export const MAX_ZIP_ENTRIES = 10_000;
/** Bytes a package may unpack to, all entries together (256 MiB). */
export const MAX_ZIP_BYTES = 256 * 1024 * 1024;

export interface ZipLimits {
  entries: number;
  bytes: number;
}

interface Entry {
  method: number;
  flags: number;
  compressedSize: number;
  size: number;
  localOffset: number;
}

export interface ZipPackage {
  /** Entry paths in directory order. */
  readonly paths: readonly string[];
  has(path: string): boolean;
  /** The entry's bytes, or undefined when the package has no such entry. */
  readBytes(path: string): Uint8Array | undefined;
  /** The entry as UTF-8 text, or undefined when the package has no such entry. */
  readText(path: string): string | undefined;
}

const EOCD = 0x06054b50;
const EOCD64_LOCATOR = 0x07064b50;
const EOCD64 = 0x06064b50;
const CENTRAL = 0x02014b50;
const LOCAL = 0x04034b50;
const CHUNK = 64 * 1024;

class ZipError extends Error {}

function damaged(name: string): Error {
  return new Error(currentMessages().services.toPdf.archiveDamaged(name));
}

function tooLarge(name: string): Error {
  return new Error(currentMessages().services.toPdf.archiveTooLarge(name));
}

function u64(view: DataView, at: number): number {
  const value = view.getBigUint64(at, true);
  if (value > BigInt(Number.MAX_SAFE_INTEGER)) throw new ZipError();
  return Number(value);
}

function findEndRecord(view: DataView): number {
  const last = view.byteLength - 22;
  const first = Math.max(0, last - 0xffff);
  for (let at = last; at >= first; at--) if (view.getUint32(at, true) === EOCD) return at;
  throw new ZipError();
}

/** Count, offset and size of the central directory, ZIP64 records honoured. */
function centralDirectory(view: DataView): { count: number; offset: number } {
  const end = findEndRecord(view);
  let count = view.getUint16(end + 10, true);
  let offset = view.getUint32(end + 16, true);
  if ((count === 0xffff || offset === 0xffffffff) && end >= 20 && view.getUint32(end - 20, true) === EOCD64_LOCATOR) {
    const at = u64(view, end - 12);
    if (at + 56 > view.byteLength || view.getUint32(at, true) !== EOCD64) throw new ZipError();
    count = u64(view, at + 32);
    offset = u64(view, at + 48);
  }
  return { count, offset };
}

/** Sizes and offset from a ZIP64 extra field where the central record holds 0xffffffff. */
function applyZip64(view: DataView, from: number, to: number, entry: Entry): void {
  let at = from;
  while (at + 4 <= to) {
    const id = view.getUint16(at, true);
    const length = view.getUint16(at + 2, true);
    if (id === 0x0001) {
      let p = at + 4;
      const end = p + length;
      if (entry.size === 0xffffffff && p + 8 <= end) (entry.size = u64(view, p)), (p += 8);
      if (entry.compressedSize === 0xffffffff && p + 8 <= end) (entry.compressedSize = u64(view, p)), (p += 8);
      if (entry.localOffset === 0xffffffff && p + 8 <= end) entry.localOffset = u64(view, p);
      return;
    }
    at += 4 + length;
  }
}

/**
 * Opens a package from its bytes. `name` is the file's name, used in the
 * failure texts: a package that is no ZIP or is cut short fails as damaged,
 * one past the limits as too large.
 */
export function openZipPackage(
  bytes: Uint8Array,
  name: string,
  limits: ZipLimits = { entries: MAX_ZIP_ENTRIES, bytes: MAX_ZIP_BYTES },
): ZipPackage {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = new Map<string, Entry>();
  const decoder = new TextDecoder('utf-8');
  try {
    if (bytes.byteLength < 22) throw new ZipError();
    const { count, offset } = centralDirectory(view);
    if (count > limits.entries) throw tooLarge(name);
    let declared = 0;
    let at = offset;
    for (let i = 0; i < count; i++) {
      if (at + 46 > bytes.byteLength || view.getUint32(at, true) !== CENTRAL) throw new ZipError();
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const end = at + 46 + nameLength + extraLength + commentLength;
      if (end > bytes.byteLength) throw new ZipError();
      const entry: Entry = {
        flags: view.getUint16(at + 8, true),
        method: view.getUint16(at + 10, true),
        compressedSize: view.getUint32(at + 20, true),
        size: view.getUint32(at + 24, true),
        localOffset: view.getUint32(at + 42, true),
      };
      applyZip64(view, at + 46 + nameLength, at + 46 + nameLength + extraLength, entry);
      const path = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
      declared += entry.size;
      if (declared > limits.bytes) throw tooLarge(name);
      if (!entries.has(path)) entries.set(path, entry);
      at = end;
    }
  } catch (error) {
    if (error instanceof ZipError || error instanceof RangeError) throw damaged(name);
    throw error;
  }

  // Bytes still allowed to come out of the package, over every read.
  let budget = limits.bytes;
  const read = (path: string): Uint8Array | undefined => {
    const entry = entries.get(path);
    if (!entry) return undefined;
    try {
      // Encrypted entries cannot be read.
      if (entry.flags & 1) throw new ZipError();
      const at = entry.localOffset;
      if (at + 30 > bytes.byteLength || view.getUint32(at, true) !== LOCAL) throw new ZipError();
      const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
      const end = start + entry.compressedSize;
      if (end > bytes.byteLength) throw new ZipError();
      const data = bytes.subarray(start, end);
      if (entry.method === 0) {
        if (entry.compressedSize !== entry.size) throw new ZipError();
        if (data.byteLength > budget) throw tooLarge(name);
        budget -= data.byteLength;
        return data.slice();
      }
      if (entry.method !== 8) throw new ZipError();
      // The entry may unpack to its declared size and no further.
      const allowed = Math.min(entry.size, budget);
      const out = new Uint8Array(allowed);
      let filled = 0;
      const inflater = new Inflate((chunk) => {
        if (filled + chunk.byteLength > allowed) throw filled + chunk.byteLength > entry.size ? new ZipError() : tooLarge(name);
        out.set(chunk, filled);
        filled += chunk.byteLength;
      });
      for (let p = 0; p < data.byteLength; p += CHUNK) {
        inflater.push(data.subarray(p, Math.min(p + CHUNK, data.byteLength)), p + CHUNK >= data.byteLength);
      }
      if (data.byteLength === 0) inflater.push(new Uint8Array(0), true);
      if (filled !== entry.size) throw new ZipError();
      budget -= filled;
      return out;
    } catch (error) {
      if (error instanceof ZipError || error instanceof RangeError || !(error instanceof Error) || 'code' in error) {
        throw damaged(name);
      }
      throw error;
    }
  };

  return {
    paths: [...entries.keys()],
    has: (path) => entries.has(path),
    readBytes: read,
    readText: (path) => {
      const data = read(path);
      return data === undefined ? undefined : decoder.decode(data);
    },
  };
}

/**
 * Checks that a package stays within the limits when every entry is
 * unpacked, for packages handed whole to a library that unpacks them itself.
 * Bytes that are no ZIP at all are left to that library.
 */
export function checkZipLimits(bytes: Uint8Array, name: string, limits?: ZipLimits): void {
  if (bytes.byteLength < 4 || bytes[0] !== 0x50 || bytes[1] !== 0x4b) return;
  const zip = openZipPackage(bytes, name, limits);
  for (const path of zip.paths) zip.readBytes(path);
}
