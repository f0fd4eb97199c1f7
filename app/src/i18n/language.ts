import { MessageCatalog, type Messages } from './messages';

export { MessageCatalog };
export type { Messages };

export type Language = 'vi' | 'en';

export interface SetLanguageOptions {
  /** Store the choice for the next start (default true). */
  persist?: boolean;
}

export const LANGUAGE_STORAGE_KEY = 'zarvo-lang';

function isLanguage(value: unknown): value is Language {
  return value === 'vi' || value === 'en';
}

function readStoredLanguage(): string | null {
  try {
    if (typeof localStorage === 'undefined') return null;
    return localStorage.getItem(LANGUAGE_STORAGE_KEY);
  } catch {
    return null;
  }
}

function writeStoredLanguage(lang: Language): void {
  try {
    if (typeof localStorage === 'undefined') return;
    localStorage.setItem(LANGUAGE_STORAGE_KEY, lang);
  } catch {
    // Storage refused or full: the switch still applies to the running page.
  }
}

function preferredLanguages(): readonly string[] | undefined {
  try {
    if (typeof navigator === 'undefined') return undefined;
    return navigator.languages;
  } catch {
    return undefined;
  }
}

/**
 * The language the interface starts in: a stored "vi" or "en" (exactly), else
 * Vietnamese when the preferred-language list is missing, empty or names any
 * Vietnamese variant, else English.
 */
export function resolveStartLanguage(
  stored: string | null | undefined,
  preferred: readonly string[] | null | undefined,
): Language {
  if (isLanguage(stored)) return stored;
  if (!preferred || preferred.length === 0) return 'vi';
  return preferred.some((entry) => String(entry).toLowerCase().startsWith('vi')) ? 'vi' : 'en';
}

let current: Language = resolveStartLanguage(readStoredLanguage(), preferredLanguages());
const listeners = new Set<() => void>();

export function currentLanguage(): Language {
  return current;
}

export function currentMessages(): Messages {
  return MessageCatalog[current];
}

export function setLanguage(lang: Language, options?: SetLanguageOptions): void {
  // Callers outside the type system (stored values, untyped code) may pass anything.
  if (!isLanguage(lang)) return;
  if (options?.persist ?? true) writeStoredLanguage(lang);
  if (lang === current) return;
  current = lang;
  if (typeof document !== 'undefined' && document.documentElement) {
    document.documentElement.lang = lang;
  }
  for (const listener of [...listeners]) listener();
}

export function subscribeLanguage(listener: () => void): () => void {
  // Wrap so that the same function subscribed twice is called twice and removed once per call.
  const entry = () => listener();
  listeners.add(entry);
  return () => {
    listeners.delete(entry);
  };
}
