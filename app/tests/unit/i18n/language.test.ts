// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type LanguageModule = typeof import('../../../src/i18n/language');

const realLocalStorage = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');

/** A fresh language module, loaded with the given stored value and preferred-language list. */
async function loadLanguage(stored: string | null, languages: readonly string[] | undefined): Promise<LanguageModule> {
  localStorage.clear();
  if (stored !== null) localStorage.setItem('zarvo-lang', stored);
  vi.stubGlobal('navigator', languages === undefined ? {} : { languages });
  vi.resetModules();
  return import('../../../src/i18n/language');
}

/** Makes every access to local storage fail, as a page with storage disabled does. */
function refuseStorage(): void {
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    get() {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    },
  });
}

beforeEach(() => {
  document.documentElement.lang = 'vi';
});

afterEach(() => {
  if (realLocalStorage) Object.defineProperty(globalThis, 'localStorage', realLocalStorage);
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('start language', () => {
  it.each([
    ['stored "en" beats a Vietnamese list', 'en', ['vi-VN'], 'en'],
    ['stored "vi" beats an English list', 'vi', ['en-US'], 'vi'],
    ['nothing stored, Vietnamese anywhere in the list', null, ['en-US', 'vi'], 'vi'],
    ['nothing stored, no Vietnamese in the list', null, ['en-US', 'fr'], 'en'],
    ['nothing stored, empty list', null, [], 'vi'],
    ['nothing stored, no list at all', null, undefined, 'vi'],
    ['stored "VI" is not accepted; the list decides', 'VI', ['en-GB'], 'en'],
    ['stored "VI" with a Vietnamese list in capitals', 'VI', ['fr', 'VI-vn'], 'vi'],
    ['stored "fr" is ignored', 'fr', ['de'], 'en'],
    ['stored empty text is ignored', '', ['en'], 'en'],
  ] as const)('%s', async (_case, stored, languages, expected) => {
    const language = await loadLanguage(stored, languages);
    expect(language.currentLanguage()).toBe(expected);
    // Nothing is written or corrected at start, and the page is left alone.
    expect(localStorage.getItem('zarvo-lang')).toBe(stored);
    expect(document.documentElement.lang).toBe('vi');
  });

  it('follows the list when local storage refuses access, and switching still works', async () => {
    refuseStorage();
    vi.stubGlobal('navigator', { languages: ['en-US'] });
    vi.resetModules();
    const language = await import('../../../src/i18n/language');
    expect(language.currentLanguage()).toBe('en');

    const listener = vi.fn();
    language.subscribeLanguage(listener);
    expect(() => language.setLanguage('vi')).not.toThrow();
    expect(language.currentLanguage()).toBe('vi');
    expect(listener).toHaveBeenCalledTimes(1);
    expect(language.currentMessages()).toBe(language.MessageCatalog.vi);
  });
});

describe('setLanguage', () => {
  it('stores the choice, switches, sets the root language and tells listeners in order', async () => {
    const language = await loadLanguage(null, ['vi-VN']);
    const calls: string[] = [];
    language.subscribeLanguage(() => calls.push(`first:${language.currentLanguage()}`));
    language.subscribeLanguage(() => calls.push(`second:${language.currentLanguage()}`));

    language.setLanguage('en');

    expect(localStorage.getItem('zarvo-lang')).toBe('en');
    expect(document.documentElement.lang).toBe('en');
    expect(calls).toEqual(['first:en', 'second:en']);
    expect(language.currentMessages()).toBe(language.MessageCatalog.en);
    expect(language.currentMessages().app.close).toBe('Close');
  });

  it('writes the current language again without telling anyone', async () => {
    const language = await loadLanguage(null, ['en']);
    const listener = vi.fn();
    language.subscribeLanguage(listener);
    document.documentElement.lang = 'xx';

    language.setLanguage('en');

    expect(localStorage.getItem('zarvo-lang')).toBe('en');
    expect(listener).not.toHaveBeenCalled();
    expect(document.documentElement.lang).toBe('xx');
  });

  it('switches without storing when persist is false', async () => {
    const language = await loadLanguage(null, ['en']);
    language.setLanguage('vi', { persist: false });
    expect(language.currentLanguage()).toBe('vi');
    expect(localStorage.getItem('zarvo-lang')).toBeNull();
  });

  it.each(['fr', 'VI', '', undefined, null])('ignores %j', async (value) => {
    const language = await loadLanguage(null, ['en']);
    const listener = vi.fn();
    language.subscribeLanguage(listener);

    language.setLanguage(value as never);

    expect(language.currentLanguage()).toBe('en');
    expect(localStorage.getItem('zarvo-lang')).toBeNull();
    expect(listener).not.toHaveBeenCalled();
  });

  it('stops calling a listener once it is removed', async () => {
    const language = await loadLanguage(null, ['en']);
    const kept = vi.fn();
    const removed = vi.fn();
    language.subscribeLanguage(kept);
    const unsubscribe = language.subscribeLanguage(removed);

    unsubscribe();
    language.setLanguage('vi');

    expect(kept).toHaveBeenCalledTimes(1);
    expect(removed).not.toHaveBeenCalled();
  });
});
