// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { currentLanguage, setLanguage } from '../../../src/i18n/language';
import { LanguageSwitch } from '../../../src/shell/LanguageSwitch';

beforeEach(() => {
  localStorage.clear();
  setLanguage('vi', { persist: false });
});
afterEach(cleanup);

describe('LanguageSwitch', () => {
  it('marks the current language and switches and stores the chosen one', () => {
    render(<LanguageSwitch />);
    expect(screen.getByRole('group').getAttribute('aria-label')).toBe('Ngôn ngữ');
    const [vi, en] = screen.getAllByRole('button');
    expect([vi.textContent, vi.title, vi.lang, vi.getAttribute('aria-pressed')]).toEqual(['VI', 'Tiếng Việt', 'vi', 'true']);
    expect([en.textContent, en.title, en.lang, en.getAttribute('aria-pressed')]).toEqual(['EN', 'English', 'en', 'false']);
    fireEvent.click(en);
    expect(currentLanguage()).toBe('en');
    expect(localStorage.getItem('zarvo-lang')).toBe('en');
    expect(screen.getByRole('group').getAttribute('aria-label')).toBe('Language');
    expect(screen.getByRole('button', { name: 'EN' }).classList.contains('active')).toBe(true);
  });
});
