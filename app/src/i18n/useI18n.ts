import { useEffect, useSyncExternalStore } from 'react';
import { currentLanguage, MessageCatalog, setLanguage, subscribeLanguage, type Language, type Messages } from './language';

export interface I18n {
  lang: Language;
  m: Messages;
  setLanguage: typeof setLanguage;
}

/** The current language and its message tree; the caller redraws after every change of language. */
export function useI18n(): I18n {
  const lang = useSyncExternalStore(subscribeLanguage, currentLanguage, currentLanguage);
  return { lang, m: MessageCatalog[lang], setLanguage };
}

/** Keeps the page's language attribute, title and description in step with the language. */
export function useDocumentLanguage(): void {
  const { lang, m } = useI18n();
  useEffect(() => {
    document.documentElement.lang = lang;
    document.title = m.prefs.document.title;
    const description = document.querySelector('meta[name="description"]');
    if (description) description.setAttribute('content', m.prefs.document.description);
  }, [lang, m]);
}
