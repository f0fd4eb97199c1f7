import type { Language } from '../i18n/language';
import { useI18n } from '../i18n/useI18n';

const options: readonly { lang: Language; label: string; title: string }[] = [
  { lang: 'vi', label: 'VI', title: 'Tiếng Việt' },
  { lang: 'en', label: 'EN', title: 'English' },
];

/** Two buttons that switch the interface between Vietnamese and English. */
export function LanguageSwitch() {
  const { lang, m, setLanguage } = useI18n();
  return (
    <div className="sidebar-segment" role="group" aria-label={m.prefs.language}>
      {options.map((option) => {
        const active = option.lang === lang;
        return (
          <button
            key={option.lang}
            type="button"
            lang={option.lang}
            title={option.title}
            className={active ? 'sidebar-segment-option active' : 'sidebar-segment-option'}
            aria-pressed={active}
            onClick={() => setLanguage(option.lang)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
