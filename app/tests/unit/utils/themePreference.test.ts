import { describe, expect, it } from 'vitest';
import { nextPreference, normalizePreference, resolveTheme } from '../../../src/utils/themePreference';

describe('theme preference', () => {
  it.each([
    ['system', 'system'],
    ['light', 'light'],
    ['dark', 'dark'],
    ['blue', 'system'],
    ['Dark', 'system'],
    ['', 'system'],
    [null, 'system'],
    [undefined, 'system'],
  ])('normalizePreference(%s) is %s', (value, expected) => {
    expect(normalizePreference(value)).toBe(expected);
  });

  it.each([
    ['system', false, 'light'],
    ['system', true, 'dark'],
    ['light', true, 'light'],
    ['dark', false, 'dark'],
  ] as const)('resolveTheme(%s, system dark %s) is %s', (preference, systemIsDark, expected) => {
    expect(resolveTheme(preference, systemIsDark)).toBe(expected);
  });

  it.each([
    ['system', 'light'],
    ['light', 'dark'],
    ['dark', 'system'],
    ['blue', 'system'],
  ])('nextPreference(%s) is %s', (value, expected) => {
    expect(nextPreference(value)).toBe(expected);
  });
});
