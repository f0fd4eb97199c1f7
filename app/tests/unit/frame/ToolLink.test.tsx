// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ActiveToolContext, useActiveTool } from '../../../src/frame/activeTool';
import { ToolLink } from '../../../src/frame/ToolLink';
import { pathOf } from '../../../src/utils/toolRoute';

afterEach(cleanup);

describe('pathOf', () => {
  it.each([
    ['overview', '', '/'],
    ['overview', '/', '/'],
    ['merge', '/', '/merge'],
    ['merge', '/app', '/app/merge'],
    ['all-tools', '/app/', '/app/all-tools'],
    ['overview', '/app', '/app/'],
  ])('%s under "%s" is %s', (id, base, expected) => {
    expect(pathOf(id, base)).toBe(expected);
  });
});

describe('ToolLink', () => {
  function renderLink() {
    const onSelect = vi.fn();
    const onNavigate = vi.fn();
    render(
      <ToolLink tool="merge" onSelect={onSelect} onNavigate={onNavigate} className="overview-tile" title="Merge">
        <span>Merge</span>
      </ToolLink>,
    );
    return { link: screen.getByRole('link'), onSelect, onNavigate };
  }

  it('is a real link to the place and takes over a plain left click', () => {
    const { link, onSelect, onNavigate } = renderLink();
    expect(link.getAttribute('href')).toBe('/merge');
    const accepted = fireEvent.click(link, { button: 0 });
    expect(accepted).toBe(false); // default prevented
    expect(onNavigate).toHaveBeenCalledBefore(onSelect);
    expect(onSelect).toHaveBeenCalledWith('merge');
  });

  it.each([
    ['Ctrl', { ctrlKey: true }],
    ['Meta', { metaKey: true }],
    ['Shift', { shiftKey: true }],
    ['Alt', { altKey: true }],
    ['middle button', { button: 1 }],
  ])('leaves a click with %s to the link', (_name, init) => {
    const { link, onSelect, onNavigate } = renderLink();
    link.addEventListener('click', (event) => event.preventDefault()); // keep jsdom from navigating
    fireEvent.click(link, { button: 0, ...init });
    expect(onSelect).not.toHaveBeenCalled();
    expect(onNavigate).not.toHaveBeenCalled();
  });

  it('leaves a click that an inner element already prevented', () => {
    const { link, onSelect } = renderLink();
    const inner = link.querySelector('span')!;
    inner.addEventListener('click', (event) => event.preventDefault());
    fireEvent.click(inner, { button: 0 });
    expect(onSelect).not.toHaveBeenCalled();
  });
});

describe('useActiveTool', () => {
  function Probe() {
    return <output>{String(useActiveTool())}</output>;
  }

  it('is null outside the screen area and the current place inside it', () => {
    render(
      <>
        <Probe />
        <ActiveToolContext.Provider value="compress">
          <Probe />
        </ActiveToolContext.Provider>
      </>,
    );
    expect(screen.getAllByRole('status').map((el) => el.textContent)).toEqual(['null', 'compress']);
  });
});
