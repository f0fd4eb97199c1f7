// Result names: a name is split at its last dot into the stem the user may
// edit and the extension that stays; the download name is built from the
// edited stem.
import { splitName as splitAtLastDot } from '../catalog/fileTypes';

export interface NameSplit {
  readonly stem: string;
  /** The extension with its dot, or "". */
  readonly extension: string;
}

/** "archive.tar.gz" → "archive.tar" + ".gz"; ".pdf" and "notes" are all stem. */
export function splitName(name: string): NameSplit {
  const { stem, extension } = splitAtLastDot(name);
  return stem === name ? { stem: name, extension: '' } : { stem, extension: `.${extension}` };
}

const forbidden = /[\\/:*?"<>|]/g;

/** The typed text without the characters names may not hold; spaces stay as typed. */
export function cleanStemInput(text: string): string {
  return text.replace(forbidden, '');
}

/**
 * The name to save under: the stem cleaned, white-space runs made one space
 * and trimmed (the default stem when nothing is left), then the extension.
 */
export function downloadNameOf(stem: string, defaultName: string): string {
  const defaults = splitName(defaultName);
  const cleaned = cleanStemInput(stem).replace(/\s+/g, ' ').trim();
  return `${cleaned === '' ? defaults.stem : cleaned}${defaults.extension}`;
}
