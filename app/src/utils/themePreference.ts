// The theme preference: "system" follows the operating system's colour
// scheme; "light" and "dark" pin the look. The root element's `data-theme`
// carries the applied theme, which the style sheet keys every colour on.

export type ThemePreference = 'system' | 'light' | 'dark';
export type AppliedTheme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'zarvo-theme';
export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

const cycle: readonly ThemePreference[] = ['system', 'light', 'dark'];

/** The value itself when it is a preference, else "system". */
export function normalizePreference(value: unknown): ThemePreference {
  return value === 'light' || value === 'dark' || value === 'system' ? value : 'system';
}

export function resolveTheme(preference: ThemePreference, systemIsDark: boolean): AppliedTheme {
  if (preference === 'system') return systemIsDark ? 'dark' : 'light';
  return preference;
}

/** The preference after this one in the order system, light, dark. */
export function nextPreference(preference: unknown): ThemePreference {
  const index = cycle.indexOf(preference as ThemePreference);
  return index < 0 ? 'system' : cycle[(index + 1) % cycle.length];
}

export function readStoredPreference(): ThemePreference {
  try {
    return normalizePreference(localStorage.getItem(THEME_STORAGE_KEY));
  } catch {
    return 'system';
  }
}

export function storePreference(preference: ThemePreference): void {
  try {
    localStorage.setItem(THEME_STORAGE_KEY, preference);
  } catch {
    // Storage refused: the choice lasts until the page ends.
  }
}

/** The system's scheme query, or null where the web view has no media queries. */
export function darkSchemeQuery(): MediaQueryList | null {
  try {
    return typeof window.matchMedia === 'function' ? window.matchMedia(DARK_SCHEME_QUERY) : null;
  } catch {
    return null;
  }
}

export function applyTheme(theme: AppliedTheme): void {
  document.documentElement.setAttribute('data-theme', theme);
}
