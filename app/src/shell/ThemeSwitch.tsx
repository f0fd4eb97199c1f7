import { Monitor, Moon, Sun, type LucideIcon } from 'lucide-react';
import { useTheme } from './useTheme';
import { useI18n } from '../i18n/useI18n';
import type { ThemePreference } from '../utils/themePreference';

const options: readonly (readonly [ThemePreference, LucideIcon])[] = [
  ['light', Sun],
  ['dark', Moon],
  ['system', Monitor],
];

/** Three buttons for the light, dark and system looks. */
export function ThemeSwitch() {
  const { m } = useI18n();
  const { preference, setPreference } = useTheme();
  return (
    <div className="sidebar-segment" role="group" aria-label={m.prefs.theme.label(m.prefs.theme[preference])}>
      {options.map(([value, Icon]) => {
        const active = value === preference;
        const name = m.prefs.theme[value];
        return (
          <button
            key={value}
            type="button"
            className={active ? 'sidebar-segment-option active' : 'sidebar-segment-option'}
            aria-pressed={active}
            title={name}
            aria-label={name}
            onClick={() => setPreference(value)}
          >
            <Icon size={16} aria-hidden="true" />
          </button>
        );
      })}
    </div>
  );
}
