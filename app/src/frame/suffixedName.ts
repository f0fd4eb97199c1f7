// Result names made of an input's stem and a tool's suffix. A file name may
// hold at most 255 bytes on the file systems the program saves to; when the
// whole name would be longer, the stem is shortened and the suffix (which
// tells the result apart: its count, its level, its extension) is kept.

export const MAX_NAME_BYTES = 255;

const encoder = new TextEncoder();

function byteLength(text: string): number {
  return encoder.encode(text).length;
}

/** `stem` + `suffix`, the stem cut (whole characters only) so the name fits in `maxBytes`. */
export function suffixedName(stem: string, suffix: string, maxBytes: number = MAX_NAME_BYTES): string {
  if (byteLength(stem) + byteLength(suffix) <= maxBytes) return stem + suffix;
  const room = maxBytes - byteLength(suffix);
  if (room <= 0) return suffix;
  let kept = '';
  let used = 0;
  // Iterating a string walks code points, so a pair is never split.
  for (const char of stem) {
    const size = byteLength(char);
    if (used + size > room) break;
    kept += char;
    used += size;
  }
  return kept + suffix;
}
