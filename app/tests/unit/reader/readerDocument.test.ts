import { describe, expect, it } from 'vitest';
import { isSameFile } from '../../../src/tools/reader/isSameFile';
import {
  activeDocumentOf,
  createReaderDocument,
  cycleDocumentId,
  nextReaderDocumentId,
  planClose,
  planOpen,
  steppedMatchIndex,
  type ReaderDocument,
} from '../../../src/tools/reader/readerDocument';

const file = (name: string, size = 10, lastModified = 1000) => new File([new Uint8Array(size)], name, { lastModified });

function open(names: string[]): ReaderDocument[] {
  return planOpen([], null, names.map((name) => file(name))).additions;
}

describe('isSameFile', () => {
  it.each([
    ['same name, size and time', file('a.pdf'), file('a.pdf'), true],
    ['another name', file('a.pdf'), file('b.pdf'), false],
    ['another size', file('a.pdf', 10), file('a.pdf', 11), false],
    ['another time', file('a.pdf', 10, 1), file('a.pdf', 10, 2), false],
  ])('%s', (_, a, b, same) => {
    expect(isSameFile(a, b)).toBe(same);
  });
});

describe('document ids', () => {
  it('counts up for the whole page and never repeats', () => {
    const first = Number(nextReaderDocumentId().slice('reader_doc_'.length));
    const second = createReaderDocument(file('x.pdf')).id;
    expect(second).toBe(`reader_doc_${first + 1}`);
  });

  it('starts a record loading on page 1 at 100 %', () => {
    const record = createReaderDocument(file('x.pdf'), 'id');
    expect(record).toMatchObject({ pageCount: 0, currentPage: 1, scale: 1, rotation: 0, isLoading: true, error: null });
  });
});

describe('opening files', () => {
  it('appends new files in order and shows the last', () => {
    const plan = planOpen([], null, [file('a.pdf'), file('b.pdf'), file('c.pdf')]);
    expect(plan.additions.map((doc) => doc.file.name)).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
    expect(plan.activeId).toBe(plan.additions[2].id);
  });

  it('gives one tab for a file chosen twice in one selection', () => {
    const plan = planOpen([], null, [file('a.pdf'), file('a.pdf')]);
    expect(plan.additions).toHaveLength(1);
    expect(plan.activeId).toBe(plan.additions[0].id);
  });

  it('activates an open file instead of adding it, also after a new one', () => {
    const docs = open(['a.pdf', 'b.pdf']);
    const again = planOpen(docs, docs[1].id, [file('a.pdf')]);
    expect(again).toEqual({ additions: [], activeId: docs[0].id });
    const mixed = planOpen(docs, docs[1].id, [file('new.pdf'), file('a.pdf')]);
    expect(mixed.additions.map((doc) => doc.file.name)).toEqual(['new.pdf']);
    expect(mixed.activeId).toBe(docs[0].id);
  });

  it('opens a file of the same name but another time as a new tab', () => {
    const docs = open(['a.pdf']);
    expect(planOpen(docs, docs[0].id, [file('a.pdf', 10, 2000)]).additions).toHaveLength(1);
  });
});

describe('closing and switching', () => {
  const docs = open(['a.pdf', 'b.pdf', 'c.pdf']);
  const [a, b, c] = docs.map((doc) => doc.id);

  it.each([
    ['the active middle tab shows its right neighbour', b, b, [a, c], c],
    ['the active last tab shows its left neighbour', c, c, [a, b], b],
    ['an inactive tab keeps the active one', c, a, [b, c], c],
    ['an unknown id changes nothing', b, 'nope', [a, b, c], b],
  ])('%s', (_, active, target, left, shown) => {
    const next = planClose(docs, active, target);
    expect(next.documents.map((doc) => doc.id)).toEqual(left);
    expect(activeDocumentOf(next.documents, next.activeId)?.id).toBe(shown);
  });

  it('closing the only tab leaves nothing active', () => {
    const single = docs.slice(0, 1);
    expect(planClose(single, a, a)).toEqual({ documents: [], activeId: null });
  });

  it('takes the last document when the active id names none', () => {
    expect(activeDocumentOf(docs, 'gone')?.id).toBe(c);
    expect(activeDocumentOf([], 'gone')).toBeNull();
  });

  it.each([
    [c, 1, a],
    [a, -1, c],
    [a, 1, b],
    [b, -1, a],
  ] as const)('from %s a step of %i wraps to %s', (from, step, to) => {
    expect(cycleDocumentId(docs, from, step)).toBe(to);
  });

  it('does not cycle with one document', () => {
    expect(cycleDocumentId(docs.slice(0, 1), a, 1)).toBeNull();
  });
});

describe('stepping through hits', () => {
  it.each([
    [1, 5, 1, 2],
    [5, 5, 1, 1],
    [1, 5, -1, 5],
    [3, 5, -1, 2],
    [0, 0, 1, 0],
  ] as const)('from %i of %i a step of %i gives %i', (index, total, step, expected) => {
    expect(steppedMatchIndex(index, total, step)).toBe(expected);
  });
});
