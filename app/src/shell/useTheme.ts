import { useCallback, useEffect, useState } from 'react';
import {
  applyTheme,
  darkSchemeQuery,
  nextPreference,
  readStoredPreference,
  resolveTheme,
  storePreference,
  type AppliedTheme,
  type ThemePreference,
} from '../utils/themePreference';

export interface ThemeState {
  preference: ThemePreference;
  theme: AppliedTheme;
  cyclePreference: () => void;
  setPreference: (preference: ThemePreference) => void;
}

/**
 * The theme preference while the caller is mounted: follows the system's
 * scheme, writes the applied theme to the root and stores the preference.
 */
export function useTheme(): ThemeState {
  const [preference, setPreference] = useState<ThemePreference>(readStoredPreference);
  const [systemIsDark, setSystemIsDark] = useState<boolean>(() => darkSchemeQuery()?.matches ?? false);

  useEffect(() => {
    const query = darkSchemeQuery();
    if (!query) return;
    const onChange = (event: MediaQueryListEvent) => setSystemIsDark(event.matches);
    setSystemIsDark(query.matches);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, []);

  const theme = resolveTheme(preference, systemIsDark);
  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => storePreference(preference), [preference]);

  const cyclePreference = useCallback(() => setPreference((current) => nextPreference(current)), []);
  return { preference, theme, cyclePreference, setPreference };
}
