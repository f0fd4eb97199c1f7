import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  addRecentDocument,
  clearRecentDocuments,
  loadRecentDocuments,
  RECENT_DOCUMENTS_KEY,
  removeRecentDocument,
  type RecentStorage,
} from '../../../src/frame/recentDocuments';

class MemoryStorage implements RecentStorage {
  readonly items = new Map<string, string>();
  failWrites = false;
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    if (this.failWrites) throw new Error('QuotaExceededError');
    this.items.set(key, value);
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
}

const NOW = 1_750_000_000_000;
let storage: MemoryStorage;
const pdf = (name: string, size = 10) => new File([new Uint8Array(size)], name, { type: 'application/pdf' });
const stored = (value: unknown) => storage.items.set(RECENT_DOCUMENTS_KEY, JSON.stringify(value));

beforeEach(() => {
  storage = new MemoryStorage();
  vi.spyOn(Date, 'now').mockReturnValue(NOW);
});
afterEach(() => vi.restoreAllMocks());

describe('recent documents list', () => {
  it('records a file first with a fresh id and both times, as JSON with the keys in order', () => {
    const list = addRecentDocument(pdf('a.pdf', 1234), 7, storage);
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject({ name: 'a.pdf', size: 1234, pageCount: 7, lastOpened: NOW, lastOpenedAt: NOW });
    expect(list[0].id).toMatch(new RegExp(`^doc_${NOW}_[0-9a-z]{1,5}$`));
    const raw = storage.getItem(RECENT_DOCUMENTS_KEY) as string;
    expect(Object.keys(JSON.parse(raw)[0])).toEqual(['name', 'size', 'pageCount', 'id', 'lastOpened', 'lastOpenedAt']);
  });

  it('keeps one record per exact name and at most ten, newest first', () => {
    for (let n = 1; n <= 11; n += 1) addRecentDocument(pdf(`doc${n}.pdf`), 1, storage);
    addRecentDocument(pdf('doc5.pdf', 99), 2, storage);
    addRecentDocument(pdf('DOC6.pdf'), 1, storage);
    const names = loadRecentDocuments(storage).map((record) => record.name);
    expect(names).toEqual(['DOC6.pdf', 'doc5.pdf', 'doc11.pdf', 'doc10.pdf', 'doc9.pdf', 'doc8.pdf', 'doc7.pdf', 'doc6.pdf', 'doc4.pdf', 'doc3.pdf']);
    expect(loadRecentDocuments(storage)[1].size).toBe(99);
  });

  it('still answers the list it built when the write fails', () => {
    storage.failWrites = true;
    expect(addRecentDocument(pdf('a.pdf'), 1, storage).map((r) => r.name)).toEqual(['a.pdf']);
    expect(loadRecentDocuments(storage)).toEqual([]);
  });

  it.each([
    ['missing key', undefined],
    ['not JSON', '{oops'],
    ['an object', '{"name":"a.pdf"}'],
    ['null', 'null'],
  ])('reads as empty: %s', (_label, raw) => {
    if (raw !== undefined) storage.items.set(RECENT_DOCUMENTS_KEY, raw);
    expect(loadRecentDocuments(storage)).toEqual([]);
  });

  it('skips damaged or foreign elements and repairs the fields it can', () => {
    stored([
      null,
      'doc_1',
      [1, 2],
      { name: 'no-id.pdf' },
      { id: 'doc_2_x' },
      { name: '', id: 'doc_3_x' },
      { name: 'only-at.pdf', id: 'doc_4_x', size: 5, pageCount: 2, lastOpenedAt: 111 },
      { name: 'only-opened.pdf', id: 'doc_5_x', size: 'big', pageCount: -3, lastOpened: 222, extra: true },
      { name: 'no-times.pdf', id: 'doc_6_x', size: 1, lastOpened: 0, lastOpenedAt: 'yesterday' },
      { name: 'only-at.pdf', id: 'doc_7_x', size: 9, lastOpened: 333 },
    ]);
    expect(loadRecentDocuments(storage)).toEqual([
      { name: 'only-at.pdf', id: 'doc_4_x', size: 5, pageCount: 2, lastOpened: 111, lastOpenedAt: 111 },
      { name: 'only-opened.pdf', id: 'doc_5_x', size: 0, pageCount: 0, lastOpened: 222, lastOpenedAt: 222, extra: true },
      { name: 'no-times.pdf', id: 'doc_6_x', size: 1, pageCount: 0, lastOpened: NOW, lastOpenedAt: NOW },
    ]);
    // The next add replaces the damaged list with a clean one.
    addRecentDocument(pdf('new.pdf'), 1, storage);
    expect(JSON.parse(storage.getItem(RECENT_DOCUMENTS_KEY) as string)).toHaveLength(4);
  });

  it('removes one record by id and clears the whole list', () => {
    const a = addRecentDocument(pdf('a.pdf'), 1, storage)[0];
    const b = addRecentDocument(pdf('b.pdf'), 1, storage)[0];
    expect(removeRecentDocument(a.id, storage).map((r) => r.id)).toEqual([b.id]);
    expect(loadRecentDocuments(storage).map((r) => r.id)).toEqual([b.id]);
    clearRecentDocuments(storage);
    expect(storage.items.has(RECENT_DOCUMENTS_KEY)).toBe(false);
  });
});
