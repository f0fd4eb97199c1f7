// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { ImageGrid } from '../../../src/frame/ImageGrid';
import { PageGrid } from '../../../src/frame/PageGrid';
import { pageItemsFromCounts } from '../../../src/frame/pageItems';

beforeAll(() => setLanguage('en'));
afterEach(cleanup);

function pageGrid(extra: { onDuplicate?: (p: number) => void } = {}) {
  const handlers = { onReorder: vi.fn(), onMove: vi.fn(), onRotate: vi.fn(), onDelete: vi.fn() };
  const pages = pageItemsFromCounts([3]).map((item, i) => (i === 1 ? { ...item, rotation: 90 } : item));
  const view = render(<PageGrid pages={pages} documents={[]} {...handlers} {...extra} />);
  const items = view.container.querySelectorAll<HTMLElement>('.paper-page-item');
  return { handlers, items };
}

describe('PageGrid', () => {
  it('labels positions, shows turns and marks each item with its position', () => {
    const { items } = pageGrid();
    expect([...items].map((item) => item.querySelector('.paper-page-num')?.textContent)).toEqual(['Page 1', 'Page 290°', 'Page 3']);
    expect([...items].map((item) => item.dataset.reorderIndex)).toEqual(['0', '1', '2']);
    expect(items[0].querySelector('.paper-sheet')?.getAttribute('title')).toBe('Drag to move this page');
  });

  it.each([
    ['Rotate counter-clockwise (-90°)', 'onRotate', [1, -90]],
    ['Rotate clockwise (+90°)', 'onRotate', [1, 90]],
    ['Delete this page', 'onDelete', [1]],
    ['Move left', 'onMove', [1, 'left']],
    ['Move right', 'onMove', [1, 'right']],
  ] as const)('%s on the second page calls %s', (label, handler, args) => {
    const { handlers, items } = pageGrid();
    fireEvent.click(within(items[1]).getByRole('button', { name: label }));
    expect(handlers[handler]).toHaveBeenCalledWith(...args);
    expect(handlers.onReorder).not.toHaveBeenCalled();
  });

  it('cannot move the first page left or the last right; duplicates only when asked', () => {
    const { items } = pageGrid();
    expect(within(items[0]).getByRole('button', { name: 'Move left' })).toHaveProperty('disabled', true);
    expect(within(items[2]).getByRole('button', { name: 'Move right' })).toHaveProperty('disabled', true);
    expect(within(items[0]).queryByRole('button', { name: 'Duplicate this page' })).toBeNull();
    cleanup();
    const onDuplicate = vi.fn();
    const again = pageGrid({ onDuplicate });
    fireEvent.click(within(again.items[2]).getByRole('button', { name: 'Duplicate this page' }));
    expect(onDuplicate).toHaveBeenCalledWith(2);
  });
});

describe('PageGrid on many pages', () => {
  it.each([
    ['a short grid shows every card', 30, 30],
    ['a long grid shows only the cards near the view', 100_000, null],
  ])('%s', (_, count, cards) => {
    const handlers = { onReorder: vi.fn(), onMove: vi.fn(), onRotate: vi.fn(), onDelete: vi.fn() };
    const { container } = render(<PageGrid pages={pageItemsFromCounts([count])} documents={[]} {...handlers} />);
    const items = container.querySelectorAll<HTMLElement>('.paper-page-item');
    const spacers = container.querySelectorAll<HTMLElement>('.page-grid-spacer');
    if (cards !== null) {
      expect(items).toHaveLength(cards);
      expect(spacers).toHaveLength(0);
      return;
    }
    expect(items.length).toBeGreaterThan(0);
    expect(items.length).toBeLessThan(200);
    expect(spacers).toHaveLength(1);
    expect(parseFloat(spacers[0].style.height)).toBeGreaterThan(1_000_000);
    // The cards shown keep their places in the whole list.
    expect([...items].map((item) => item.dataset.reorderIndex).slice(0, 3)).toEqual(['0', '1', '2']);
    fireEvent.click(within(items[2]).getByRole('button', { name: 'Delete this page' }));
    expect(handlers.onDelete).toHaveBeenCalledWith(2);
  });
});

describe('PageGrid on many pages, as it comes into the page', () => {
  it('makes the first cards at once and the rest of its window in later turns, each card once and in order', async () => {
    const handlers = { onReorder: vi.fn(), onMove: vi.fn(), onRotate: vi.fn(), onDelete: vi.fn() };
    const { container } = render(<PageGrid pages={pageItemsFromCounts([100_000])} documents={[]} {...handlers} />);
    const positions = () => [...container.querySelectorAll<HTMLElement>('.paper-page-item')].map((item) => Number(item.dataset.reorderIndex));
    const first = positions();
    expect(first).toEqual(Array.from({ length: first.length }, (_, i) => i));
    expect(first.length).toBeGreaterThan(0);
    expect(first.length).toBeLessThanOrEqual(12);
    // The rows that stand for the cards not yet made keep the grid's height.
    const height = () =>
      [...container.querySelectorAll<HTMLElement>('.page-grid-spacer')].reduce((sum, spacer) => sum + parseFloat(spacer.style.height), 0);
    const before = height();
    expect(container.querySelector('.paper-grid')?.getAttribute('aria-busy')).toBe('true');
    await waitFor(() => expect(container.querySelector('.paper-grid')?.hasAttribute('aria-busy')).toBe(false));
    expect(positions().length).toBeGreaterThanOrEqual(4 * first.length);
    const all = positions();
    expect(all).toEqual(Array.from({ length: all.length }, (_, i) => i));
    expect(all.length).toBeLessThan(200);
    expect(height()).toBeLessThan(before);
    fireEvent.click(within(container.querySelectorAll<HTMLElement>('.paper-page-item')[all.length - 1]).getByRole('button', { name: 'Delete this page' }));
    expect(handlers.onDelete).toHaveBeenCalledWith(all.length - 1);
  });
});

describe('ImageGrid', () => {
  const files = [new File([new Uint8Array(2048)], 'one.png'), new File([new Uint8Array(10)], 'two.jpg')];
  const items = files.map((file, i) => ({ id: `i${i}`, file, rotation: i * 90 }));

  it('shows names and sizes, and no buttons without handlers', () => {
    const { container } = render(<ImageGrid items={items} />);
    expect([...container.querySelectorAll('.image-grid-name')].map((e) => e.textContent)).toEqual(['one.png', 'two.jpg']);
    expect([...container.querySelectorAll('.image-grid-size')].map((e) => e.textContent)).toEqual(['2 KB', '10 Bytes']);
    expect(container.querySelector('.paper-hover-actions')).toBeNull();
  });

  it('turns and removes by position; renderMeta replaces the size line', () => {
    const onRotate = vi.fn();
    const onRemove = vi.fn();
    const { container } = render(
      <ImageGrid items={items} onRotate={onRotate} onRemove={onRemove} renderMeta={(item) => <em>meta {item.id}</em>} />,
    );
    const second = container.querySelectorAll<HTMLElement>('.paper-page-item')[1];
    fireEvent.click(within(second).getByRole('button', { name: 'Rotate counter-clockwise (-90°)' }));
    fireEvent.click(within(second).getByRole('button', { name: 'Remove this image' }));
    expect(onRotate).toHaveBeenCalledWith(1, -90);
    expect(onRemove).toHaveBeenCalledWith(1);
    expect(screen.getByText('meta i1')).toBeTruthy();
    expect(container.querySelector('.image-grid-size')).toBeNull();
  });
});
