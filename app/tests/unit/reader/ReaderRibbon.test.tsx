// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { ReaderRibbon, type ReaderRibbonProps } from '../../../src/tools/reader/ReaderRibbon';

beforeAll(() => setLanguage('en'));
afterEach(cleanup);

function props(change: Partial<ReaderRibbonProps> = {}): ReaderRibbonProps {
  const none = () => undefined;
  return {
    cursorMode: 'select',
    onCursorModeChange: none,
    onCopyClipboard: none,
    onBackToHome: none,
    onHandoffTool: none,
    onZoomIn: none,
    onZoomOut: none,
    onZoomFitWidth: none,
    onZoomFitPage: none,
    onRotateLeft: none,
    onRotateRight: none,
    onToggleBookmarks: none,
    onSearch: none,
    onSearchNext: none,
    onSearchPrev: none,
    searchMatch: { current: 0, total: 0 },
    onOpenFile: none,
    ...change,
  };
}

const texts = (root: ParentNode, selector: string) => [...root.querySelectorAll(selector)].map((node) => node.textContent);
const button = (root: ParentNode, title: string) => root.querySelector<HTMLButtonElement>(`.quillo-ribbon-btn[title="${title}"]`)!;

describe('the reader ribbon', () => {
  it('leaves out every hand-off in reader-only mode, and nothing else', () => {
    const full = render(<ReaderRibbon {...props()} />).container;
    expect(texts(full, '.quillo-tab-btn')).toEqual(['File', 'Home', 'Convert', 'Edit', 'Organize', 'Comment', 'View', 'Form', 'Protect', 'Help']);
    expect(texts(full, '.quillo-group-caption')).toEqual(['Select', 'View', 'Comment', 'Pages']);
    cleanup();
    const limited = render(<ReaderRibbon {...props({ onHandoffTool: undefined })} />).container;
    expect(texts(limited, '.quillo-tab-btn')).toEqual(['File', 'Home', 'Comment', 'View', 'Form', 'Help']);
    expect(texts(limited, '.quillo-group-caption')).toEqual(['Select', 'View', 'Comment']);
    expect(button(limited, 'Edit Text')).toBeNull();
    expect(button(limited, 'Typewriter')).not.toBeNull();
  });

  it('hands off from the tabs and the Pages group, and marks the chosen tab', () => {
    const onHandoffTool = vi.fn();
    const { container } = render(<ReaderRibbon {...props({ onHandoffTool })} />);
    fireEvent.click([...container.querySelectorAll('.quillo-tab-btn')].find((tab) => tab.textContent === 'Protect')!);
    fireEvent.click(button(container, 'Insert'));
    fireEvent.click(button(container, 'Quick OCR'));
    expect(onHandoffTool.mock.calls.map((call) => call[0])).toEqual(['protect-pdf', 'merge', 'pdf-ocr']);
    expect(texts(container, '.quillo-tab-btn.is-active')).toEqual(['Protect']);
  });

  it('keeps one menu open at a time and closes it with Escape or after an item', () => {
    const onRotateLeft = vi.fn();
    const { container } = render(<ReaderRibbon {...props({ onRotateLeft })} />);
    const menus = () => texts(document.body, '.quillo-dropdown-menu.is-floating button');
    fireEvent.click(button(container, 'Rotate View'));
    expect(menus()).toEqual(['Rotate Right 90°', 'Rotate Left 90°']);
    fireEvent.click(button(container, 'Zoom'));
    expect(menus()).toEqual(['+ Zoom in', '- Zoom out', 'Fit Width', 'Fit Page']);
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    expect(menus()).toEqual([]);
    fireEvent.click(button(container, 'Rotate View'));
    fireEvent.click([...document.querySelectorAll('.quillo-dropdown-menu button')].find((item) => item.textContent === 'Rotate Left 90°')!);
    expect(onRotateLeft).toHaveBeenCalledOnce();
    expect(menus()).toEqual([]);
  });

  it('searches a new query on Enter, steps through the hits of the searched one, and clears on close', () => {
    const onSearch = vi.fn();
    const onSearchNext = vi.fn();
    const onSearchPrev = vi.fn();
    const view = render(<ReaderRibbon {...props({ onSearch, onSearchNext, onSearchPrev })} />);
    fireEvent.keyDown(window, { key: 'f', ctrlKey: true });
    const field = view.container.querySelector<HTMLInputElement>('.quillo-search-input')!;
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: ' Abc ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onSearch).toHaveBeenLastCalledWith('Abc');
    view.rerender(<ReaderRibbon {...props({ onSearch, onSearchNext, onSearchPrev, searchMatch: { current: 1, total: 3, needle: 'abc' } })} />);
    expect(view.container.querySelector('.quillo-search-matches')?.textContent).toBe('1/3');
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.keyDown(field, { key: 'Enter', shiftKey: true });
    expect([onSearchNext.mock.calls.length, onSearchPrev.mock.calls.length]).toEqual([1, 1]);
    fireEvent.click(view.container.querySelector('.quillo-search-close-btn')!);
    expect(onSearch).toHaveBeenLastCalledWith('');
    expect(view.container.querySelector('.quillo-search-bar-active')).toBeNull();
  });
});
