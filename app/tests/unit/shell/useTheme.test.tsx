// @vitest-environment jsdom
import { act, cleanup, render, screen, fireEvent } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { ThemeSwitch } from '../../../src/shell/ThemeSwitch';

type Listener = (event: { matches: boolean }) => void;

/** A system colour scheme the test can switch. */
function stubSystemScheme(dark: boolean) {
  const listeners = new Set<Listener>();
  const query = {
    matches: dark,
    addEventListener: (_: string, l: Listener) => listeners.add(l),
    removeEventListener: (_: string, l: Listener) => listeners.delete(l),
  };
  vi.stubGlobal('matchMedia', () => query);
  return {
    listeners,
    switchTo(next: boolean) {
      query.matches = next;
      for (const l of [...listeners]) l({ matches: next });
    },
  };
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  setLanguage('en', { persist: false });
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  setLanguage('vi', { persist: false });
});

const theme = () => document.documentElement.getAttribute('data-theme');
const pressed = () => screen.getAllByRole('button').filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.title);

describe('useTheme through the theme switch', () => {
  it('follows a dark system with no stored value and stores "system"', () => {
    stubSystemScheme(true);
    render(<ThemeSwitch />);
    expect(theme()).toBe('dark');
    expect(localStorage.getItem('zarvo-theme')).toBe('system');
    expect(pressed()).toEqual(['System']);
  });

  it.each([
    ['light', true, 'light'],
    ['dark', false, 'dark'],
    ['blue', true, 'dark'],
  ])('stored "%s" with a dark system %s applies %s', (stored, dark, applied) => {
    localStorage.setItem('zarvo-theme', stored);
    stubSystemScheme(dark);
    render(<ThemeSwitch />);
    expect(theme()).toBe(applied);
  });

  it('turns dark at once when the system switches while the preference is "system"', () => {
    const system = stubSystemScheme(false);
    render(<ThemeSwitch />);
    expect(theme()).toBe('light');
    act(() => system.switchTo(true));
    expect(theme()).toBe('dark');
  });

  it('stores a chosen theme and names it in the group label', () => {
    stubSystemScheme(true);
    render(<ThemeSwitch />);
    fireEvent.click(screen.getByRole('button', { name: 'Light' }));
    expect(theme()).toBe('light');
    expect(localStorage.getItem('zarvo-theme')).toBe('light');
    expect(screen.getByRole('group').getAttribute('aria-label')).toBe('Theme: Light');
    expect(screen.getAllByRole('button').map((b) => b.title)).toEqual(['Light', 'Dark', 'System']);
  });

  it('counts a web view without media queries as light and keeps working without storage', () => {
    vi.stubGlobal('matchMedia', undefined);
    const getItem = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    render(<ThemeSwitch />);
    expect(theme()).toBe('light');
    fireEvent.click(screen.getByRole('button', { name: 'Dark' }));
    expect(theme()).toBe('dark');
    getItem.mockRestore();
    setItem.mockRestore();
  });
});
