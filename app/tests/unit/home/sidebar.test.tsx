// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setReaderOnly } from '../../../src/catalog/toolCatalog';
import { setLanguage } from '../../../src/i18n/language';
import { Sidebar } from '../../../src/shell/Sidebar';
import { SidebarFlyout } from '../../../src/shell/SidebarFlyout';
import { convertItems, opensUpward, sidebarItem } from '../../../src/shell/sidebarItems';

afterEach(() => {
  cleanup();
  setReaderOnly(false);
  vi.useRealTimers();
});

const noop = () => undefined;

function renderSidebar(activeTool: Parameters<typeof Sidebar>[0]['activeTool'] = 'overview', onSelectTool = vi.fn(), onCloseMobile = vi.fn()) {
  return render(
    <Sidebar
      activeTool={activeTool}
      onSelectTool={onSelectTool}
      isOpenOnMobile={false}
      onCloseMobile={onCloseMobile}
      isCollapsed={false}
      onToggleCollapse={noop}
    />,
  );
}

describe('sidebar items', () => {
  it('refuses an id the catalogue lacks, with the missing-tool text', () => {
    setLanguage('en', { persist: false });
    expect(() => sidebarItem('pdf-to-nothing', 'x')).toThrow('No metadata found for the tool "pdf-to-nothing".');
  });

  it.each([
    [100, 1000, false],
    [480, 1000, false],
    [481, 1000, true],
    [900, 1000, true],
  ])('a group whose top is at %i of %i opens upward: %s', (top, height, upward) => {
    expect(opensUpward(top, height)).toBe(upward);
  });
});

describe('Sidebar', () => {
  it('shows its groups in full mode and only the overview in reader-only mode', () => {
    setLanguage('en', { persist: false });
    const full = renderSidebar();
    const labels = [...full.container.querySelectorAll('.sidebar-nav > a .nav-label, .nav-tree-section .nav-label, .nav-group-title')].map((e) => e.textContent);
    expect(labels).toEqual([
      'Overview',
      'All tools',
      'Convert',
      'Convert',
      'Merge and edit',
      'Merge PDF',
      'Organize pages',
      'Compress and cut',
      'Edit text',
      'Remove background',
      'Security',
      'PDF security',
    ]);
    cleanup();

    setReaderOnly(true);
    const limited = renderSidebar();
    expect([...limited.container.querySelectorAll('a.sidebar-nav-item')].map((a) => a.getAttribute('href'))).toEqual(['/']);
    expect(limited.container.querySelector('.nav-tree-section')).toBeNull();
    expect(limited.container.querySelector('.sidebar-prefs')).not.toBeNull();
  });

  it('draws nothing beside the reader', () => {
    expect(renderSidebar('view-pdf').container.innerHTML).toBe('');
  });

  it('selects a direct link, then closes the drawer', () => {
    const calls: string[] = [];
    const view = renderSidebar('overview', vi.fn((id) => calls.push(`select ${id}`)), vi.fn(() => calls.push('close')));
    fireEvent.click(view.container.querySelector('a[href="/merge"]')!, { button: 0 });
    expect(calls).toEqual(['select merge', 'close']);
  });
});

describe('SidebarFlyout', () => {
  it('opens on pointer entry, upward near the bottom, and closes 150 ms after the pointer leaves', () => {
    vi.useFakeTimers();
    const view = render(
      <SidebarFlyout label="Convert" icon={null} items={convertItems} activeTool="pdf-to-word" onSelectTool={noop} />,
    );
    const group = view.container.querySelector('.sidebar-flyout-group')!;
    vi.spyOn(group, 'getBoundingClientRect').mockReturnValue({ top: window.innerHeight * 0.6 } as DOMRect);
    const trigger = view.getByRole('button');
    expect(trigger.className).toContain('active');
    fireEvent.pointerEnter(group);
    const menu = view.getByRole('menu');
    expect(menu.className).toBe('sidebar-flyout-menu open-upward');
    expect(trigger.getAttribute('aria-controls')).toBe(menu.id);
    expect(view.getAllByRole('menuitem')).toHaveLength(8);

    fireEvent.pointerLeave(group);
    act(() => vi.advanceTimersByTime(100));
    fireEvent.pointerEnter(group);
    act(() => vi.advanceTimersByTime(200));
    expect(view.queryByRole('menu')).not.toBeNull();
    fireEvent.pointerLeave(group);
    act(() => vi.advanceTimersByTime(150));
    expect(view.queryByRole('menu')).toBeNull();
  });

  it('stays open when the trigger is clicked just after the pointer opened it; the next click closes it', () => {
    const view = render(
      <SidebarFlyout label="Convert" icon={null} items={convertItems} activeTool="overview" onSelectTool={noop} />,
    );
    fireEvent.pointerEnter(view.container.querySelector('.sidebar-flyout-group')!);
    fireEvent.click(view.getByRole('button'));
    expect(view.queryByRole('menu')).not.toBeNull();
    expect(view.getByRole('button').getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(view.getByRole('button'));
    expect(view.queryByRole('menu')).toBeNull();
    fireEvent.click(view.getByRole('button'));
    expect(view.queryByRole('menu')).not.toBeNull();
  });

  it('closes when an entry is followed', () => {
    const onSelectTool = vi.fn();
    const view = render(
      <SidebarFlyout label="Convert" icon={null} items={convertItems} activeTool="overview" onSelectTool={onSelectTool} />,
    );
    fireEvent.click(view.getByRole('button'));
    fireEvent.click(view.container.querySelector('a[href="/pdf-ocr"]')!, { button: 0 });
    expect(onSelectTool).toHaveBeenCalledWith('pdf-ocr');
    expect(view.queryByRole('menu')).toBeNull();
  });
});
