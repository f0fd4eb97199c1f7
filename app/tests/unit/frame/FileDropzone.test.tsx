// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { FileDropzone } from '../../../src/frame/FileDropzone';
import { ActiveToolContext } from '../../../src/frame/activeTool';

const file = (name: string) => new File(['x'], name);
const zone = () => screen.getByRole('button', { name: /^Drag and drop files here\./ });
const picker = () => document.querySelector('input[type="file"]') as HTMLInputElement;
const names = (mock: ReturnType<typeof vi.fn>) => mock.mock.calls.map((call) => (call[0] as File[]).map((f) => f.name));

function pick(files: File[]) {
  Object.defineProperty(picker(), 'files', { value: files, configurable: true });
  fireEvent.change(picker());
}

beforeEach(() => setLanguage('en', { persist: false }));
afterEach(cleanup);

describe('FileDropzone', () => {
  it('is a button named after its title and formats, with the tool badge and one chip', () => {
    const { container } = render(
      <ActiveToolContext.Provider value="merge">
        <FileDropzone onFilesSelected={() => {}} />
      </ActiveToolContext.Provider>,
    );
    expect(zone().getAttribute('aria-label')).toBe('Drag and drop files here. Add PDF files');
    expect(screen.getByRole('list', { name: 'Supported formats:' }).textContent).toBe('PDF');
    expect(container.querySelector('.dropzone-badge.tool-badge-lg')).not.toBeNull();
    // One element, so that a tool card holding only the zone drops its own frame.
    expect(container.childElementCount).toBe(1);
    expect(picker().accept).toBe('.pdf');
    expect(picker().multiple).toBe(true);
  });

  it('delivers only the first of three dropped files when single, with the message', () => {
    const onFiles = vi.fn();
    render(<FileDropzone onFilesSelected={onFiles} multiple={false} />);
    fireEvent.dragOver(zone());
    expect(zone().className).toContain('drag-active');
    expect(screen.getByText('Drop files here')).toBeTruthy();
    fireEvent.drop(zone(), { dataTransfer: { files: [file('a.pdf'), file('b.pdf'), file('c.pdf')], types: ['Files'] } });
    expect(zone().className).not.toContain('drag-active');
    expect(names(onFiles)).toEqual([['a.pdf']]);
    expect(screen.getByRole('alert').textContent).toBe('This tool takes only one file per selection.');
    fireEvent.drop(zone(), { dataTransfer: { files: [file('d.pdf')], types: ['Files'] } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.drop(zone(), { dataTransfer: { files: [], types: [] } });
    expect(names(onFiles)).toEqual([['a.pdf'], ['d.pdf']]);
  });

  it('opens the picker on click, Enter and Space, and resets it after each pick', () => {
    const onFiles = vi.fn();
    render(<FileDropzone onFilesSelected={onFiles} />);
    const clicks = vi.spyOn(picker(), 'click').mockImplementation(() => {});
    fireEvent.click(zone());
    fireEvent.keyDown(zone(), { key: 'Enter' });
    fireEvent.keyDown(zone(), { key: ' ' });
    fireEvent.keyDown(zone(), { key: 'a' });
    expect(clicks).toHaveBeenCalledTimes(3);
    const same = file('same.pdf');
    pick([same]);
    expect(picker().value).toBe('');
    pick([same]);
    expect(names(onFiles)).toEqual([['same.pdf'], ['same.pdf']]);
  });

  it('shows eight of 22 chips and a more button that reveals all without opening the picker', () => {
    const accept = Array.from({ length: 22 }, (_, n) => `.f${n}`).join(',');
    render(<FileDropzone onFilesSelected={() => {}} accept={accept} />);
    const clicks = vi.spyOn(picker(), 'click').mockImplementation(() => {});
    const more = screen.getByRole('button', { name: '+14 formats' });
    expect(more.getAttribute('aria-expanded')).toBe('false');
    expect(document.querySelectorAll('.format-chip:not(.format-chip-more)')).toHaveLength(8);
    fireEvent.click(more);
    expect(document.querySelectorAll('.format-chip')).toHaveLength(22);
    expect(screen.queryByRole('button', { name: '+14 formats' })).toBeNull();
    expect(clicks).not.toHaveBeenCalled();
  });
});
