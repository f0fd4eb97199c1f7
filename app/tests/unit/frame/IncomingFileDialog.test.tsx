// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ToolId } from '../../../src/catalog/toolCatalog';
import { setLanguage } from '../../../src/i18n/language';
import { handOff, isPendingFor, takeHandoff } from '../../../src/frame/handoffRegistry';
import { IncomingFileDialog } from '../../../src/frame/IncomingFileDialog';

const docx = new File(['x'], 'letter.docx');
const tools: ToolId[] = ['word-to-pdf', 'any-to-pdf', 'merge', 'split', 'compress', 'crop-pdf'];

beforeEach(() => setLanguage('en', { persist: false }));
afterEach(() => {
  cleanup();
  handOff([], 'merge');
});

describe('IncomingFileDialog', () => {
  it('shows five tools, then all; choosing the sixth hands the file over and closes before the tool opens', () => {
    const calls: string[] = [];
    render(
      <IncomingFileDialog
        choice={{ kind: 'choose', file: docx, tools }}
        onSelectTool={(id) => calls.push(`select:${id}:${isPendingFor(id)}`)}
        onClose={() => calls.push('close')}
      />,
    );
    expect(screen.getByRole('dialog', { name: 'Open a file in Zarvo PDF' })).toBeTruthy();
    expect(screen.getByText('letter.docx')).toBeTruthy();
    expect(screen.getAllByRole('link')).toHaveLength(5);
    fireEvent.click(screen.getByRole('button', { name: 'Show more' }));
    const links = screen.getAllByRole('link');
    expect(links).toHaveLength(6);
    expect(links[5].getAttribute('href')).toBe('/crop-pdf');
    fireEvent.click(links[5]);
    expect(calls).toEqual(['close', 'select:crop-pdf:true']);
    expect(takeHandoff('crop-pdf').map((f) => f.name)).toEqual(['letter.docx']);
    expect(screen.getByRole('button', { name: 'Show less' })).toBeTruthy();
  });

  it('hands nothing over on a modified click', () => {
    const onSelectTool = vi.fn();
    render(<IncomingFileDialog choice={{ kind: 'choose', file: docx, tools }} onSelectTool={onSelectTool} onClose={() => {}} />);
    // The page itself would open a new window; the test page stays where it is.
    const stay = (event: Event) => event.preventDefault();
    window.addEventListener('click', stay, true);
    fireEvent.click(screen.getAllByRole('link')[0], { ctrlKey: true });
    window.removeEventListener('click', stay, true);
    expect(onSelectTool).not.toHaveBeenCalled();
    expect(isPendingFor('word-to-pdf')).toBe(false);
  });

  it('reports an unsupported file and closes on Escape, the close button and the backdrop only', () => {
    const onClose = vi.fn();
    const { container } = render(
      <IncomingFileDialog choice={{ kind: 'unsupported', file: new File(['x'], 'a.zip') }} onSelectTool={() => {}} onClose={onClose} />,
    );
    expect(screen.getByRole('alert').textContent).toBe('Zarvo PDF cannot work with this kind of file yet.');
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(container.querySelector('.incoming-backdrop') as Element);
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it('traps Tab inside the box and gives the focus back when it ends', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const view = render(
      <IncomingFileDialog choice={{ kind: 'choose', file: docx, tools: tools.slice(0, 2) }} onSelectTool={() => {}} onClose={() => {}} />,
    );
    const box = screen.getByRole('dialog');
    expect(document.activeElement).toBe(box);
    const close = screen.getByRole('button', { name: 'Close' });
    const [, last] = screen.getAllByRole('link');
    fireEvent.keyDown(window, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    fireEvent.keyDown(window, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(window, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    opener.focus();
    fireEvent.keyDown(window, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    view.unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});
