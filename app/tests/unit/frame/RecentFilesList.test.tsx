// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { RecentFilesList } from '../../../src/frame/RecentFilesList';
import { RECENT_DOCUMENTS_KEY, type RecentDocument } from '../../../src/frame/recentDocuments';

const now = Date.now();
function record(n: number, fields: Partial<RecentDocument> = {}): RecentDocument {
  return { name: `doc${n}.pdf`, size: 1536, pageCount: 3, id: `doc_${n}_a`, lastOpened: now, lastOpenedAt: now, ...fields };
}
const store = (records: RecentDocument[]) => localStorage.setItem(RECENT_DOCUMENTS_KEY, JSON.stringify(records));
const rows = () => screen.queryAllByRole('listitem');

beforeEach(() => {
  setLanguage('en', { persist: false });
  localStorage.clear();
});
afterEach(cleanup);

describe('RecentFilesList', () => {
  it('shows the empty text and no clear button without records', () => {
    render(<RecentFilesList onOpenFile={() => {}} />);
    expect(screen.getByRole('region', { name: 'Recent files' })).toBeTruthy();
    expect(screen.getByText('The PDFs you read will show up here.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Clear history' })).toBeNull();
  });

  it('shows five of six rows until expanded', () => {
    store([1, 2, 3, 4, 5, 6].map((n) => record(n)));
    render(<RecentFilesList onOpenFile={() => {}} />);
    expect(rows()).toHaveLength(5);
    fireEvent.click(screen.getByRole('button', { name: 'Show all (6)' }));
    expect(rows()).toHaveLength(6);
    fireEvent.click(screen.getByRole('button', { name: 'Show fewer' }));
    expect(rows()).toHaveLength(5);
  });

  it('writes the size with the page count, or the size alone without one', () => {
    store([record(1), record(2, { pageCount: 0 }), record(3, { pageCount: 1, size: 0 })]);
    render(<RecentFilesList onOpenFile={() => {}} />);
    const metas = rows().map((row) => row.querySelector('.recent-file-meta')?.textContent);
    expect(metas).toEqual(['1.5 KB, 3 pages', '1.5 KB', '0\u00a0B, 1 page']);
    expect(within(rows()[0]).getByText('Today')).toBeTruthy();
  });

  it('opens, removes and clears', () => {
    store([record(1), record(2)]);
    const onOpenFile = vi.fn();
    render(<RecentFilesList onOpenFile={onOpenFile} />);
    fireEvent.click(screen.getByTitle('doc2.pdf'));
    expect(onOpenFile).toHaveBeenCalledWith(record(2));
    fireEvent.click(screen.getByRole('button', { name: 'Remove doc1.pdf from the list' }));
    expect(rows()).toHaveLength(1);
    expect(JSON.parse(localStorage.getItem(RECENT_DOCUMENTS_KEY) as string)).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Clear history' }));
    expect(screen.getByText('The PDFs you read will show up here.')).toBeTruthy();
    expect(localStorage.getItem(RECENT_DOCUMENTS_KEY)).toBeNull();
  });

  it('does not break on a damaged stored list', () => {
    localStorage.setItem(RECENT_DOCUMENTS_KEY, '[{"name":5},"x",{"name":"ok.pdf","id":"doc_1_b","size":2048}]');
    render(<RecentFilesList onOpenFile={() => {}} />);
    expect(rows()).toHaveLength(1);
    expect(screen.getByText('ok.pdf')).toBeTruthy();
    expect(rows()[0].querySelector('.recent-file-meta')?.textContent).toBe('2.0 KB');
  });
});
