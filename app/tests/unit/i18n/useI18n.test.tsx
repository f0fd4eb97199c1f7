// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

async function loadHooks(languages: readonly string[]) {
  localStorage.clear();
  vi.stubGlobal('navigator', { languages });
  vi.resetModules();
  const hooks = await import('../../../src/i18n/useI18n');
  const language = await import('../../../src/i18n/language');
  return { ...hooks, ...language };
}

beforeEach(() => {
  document.head.innerHTML = '<title>start</title><meta name="description" content="start">';
  document.documentElement.lang = 'vi';
});

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('useI18n', () => {
  it('redraws a screen with the new language', async () => {
    const { useI18n, setLanguage } = await loadHooks(['vi-VN']);
    function Screen() {
      const { lang, m } = useI18n();
      return (
        <p data-testid="text">
          {lang}: {m.reader.status.pageOf(3, 10)}
        </p>
      );
    }
    render(<Screen />);
    expect(screen.getByTestId('text').textContent).toBe('vi: Trang 3 / 10');

    act(() => setLanguage('en'));
    expect(screen.getByTestId('text').textContent).toBe('en: Page 3 of 10');
  });

  it('hands screens the store’s setLanguage', async () => {
    const { useI18n, currentLanguage } = await loadHooks(['vi']);
    function Switch() {
      const { setLanguage } = useI18n();
      return <button onClick={() => setLanguage('en')}>switch</button>;
    }
    render(<Switch />);
    act(() => screen.getByText('switch').click());
    expect(currentLanguage()).toBe('en');
    expect(localStorage.getItem('zarvo-lang')).toBe('en');
  });
});

describe('useDocumentLanguage', () => {
  function Shell({ hook }: { hook: () => void }) {
    hook();
    return null;
  }

  it('keeps the language attribute, title and description in step', async () => {
    const { useDocumentLanguage, setLanguage } = await loadHooks(['en-US']);
    render(<Shell hook={useDocumentLanguage} />);
    const description = () => document.querySelector('meta[name="description"]')?.getAttribute('content');

    expect(document.documentElement.lang).toBe('en');
    expect(document.title).toBe('Zarvo PDF • Smart online PDF tools');
    expect(description()).toMatch(/^Zarvo PDF - PDF tools in your browser/);

    act(() => setLanguage('vi'));
    expect(document.documentElement.lang).toBe('vi');
    expect(document.title).toBe('Zarvo PDF • Công cụ xử lý PDF trực tuyến thông minh');
    expect(description()).toMatch(/^Zarvo PDF - Nền tảng xử lý tài liệu PDF/);
  });

  it('sets only the attribute and title on a page without a description', async () => {
    document.head.innerHTML = '<title>start</title>';
    const { useDocumentLanguage } = await loadHooks(['vi']);
    render(<Shell hook={useDocumentLanguage} />);
    expect(document.title).toBe('Zarvo PDF • Công cụ xử lý PDF trực tuyến thông minh');
    expect(document.querySelector('meta[name="description"]')).toBeNull();
  });
});
