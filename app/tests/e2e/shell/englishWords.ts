// The English words a screen in Vietnamese still shows: the words of the
// English catalogue that are not Vietnamese words too, beside names of
// formats and products and texts kept on purpose in every language.
import type { Page } from 'playwright-core';
import { MessageCatalog } from '../../../src/i18n/messages';

/** Names that stay as they are in Vietnamese, and texts kept in every language. */
const ALLOWED = new Set(
  [
    'pdf', 'word', 'excel', 'powerpoint', 'publisher', 'svg', 'png', 'jpg', 'jpeg', 'webp', 'heic', 'tiff', 'docx', 'pptx',
    'xlsx', 'doc', 'ppt', 'xls', 'odt', 'ods', 'odp', 'odg', 'rtf', 'epub', 'html', 'markdown', 'txt', 'csv', 'zip', 'ocr',
    'zarvo', 'watermark', 'unicode', 'office', 'online', 'email', 'logo', 'scan', 'pro', 'zoom', 'pixel', 'vector', 'font',
    'collapse', 'sidebar', 'english',
  ],
);

/** Lower-case words of at least three plain letters in every text of a catalogue. */
function vocabulary(value: unknown, into = new Set<string>()): Set<string> {
  if (typeof value === 'string') {
    for (const word of value.toLowerCase().match(/[a-z]{3,}/g) ?? []) into.add(word);
  } else if (typeof value === 'function') {
    try {
      vocabulary((value as (...a: unknown[]) => unknown)(1, 2, 3), into);
    } catch {
      // A text that needs richer arguments says nothing here.
    }
  } else if (value && typeof value === 'object') {
    for (const entry of Object.values(value)) vocabulary(entry, into);
  }
  return into;
}

const vietnamese = vocabulary(MessageCatalog.vi);
const english = [...vocabulary(MessageCatalog.en)].filter((w) => !vietnamese.has(w) && !ALLOWED.has(w));
const englishWords = new Set([...english, 'error', 'failed', 'engine', 'load', 'undefined']);

/** Every text the shown screen gives the user: its text and its attribute texts. */
export async function screenTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const texts = [document.body.innerText];
    for (const e of document.querySelectorAll('body *')) {
      for (const name of ['title', 'placeholder', 'aria-label', 'alt']) {
        const value = e.getAttribute(name);
        if (value) texts.push(value);
      }
    }
    return texts;
  });
}

export function englishLeft(texts: string[]): string[] {
  const left = new Set<string>();
  for (const text of texts) {
    for (const word of text.match(/[A-Za-z]{3,}/g) ?? []) if (englishWords.has(word.toLowerCase())) left.add(word);
  }
  return [...left].sort();
}

