import { describe, expect, it } from 'vitest';
import {
  allPicked,
  batchEntries,
  batchTotals,
  compressedPdfName,
  doneEntryIds,
  pickedIds,
  toggledAll,
  toggledPick,
} from '../../../src/tools/compress/compressState';

describe('compressed PDF names', () => {
  it.each([
    ['low', 'Report_nen_nhe.pdf'],
    ['medium', 'Report_nen_vua.pdf'],
    ['high', 'Report_nen_manh.pdf'],
  ] as const)('Report.PDF at %s is %s', (level, name) => {
    expect(compressedPdfName('Report.PDF', level)).toBe(name);
  });

  it('a long stem is shortened and the level suffix kept', () => {
    const name = compressedPdfName(`${'x'.repeat(300)}.pdf`, 'high');
    expect(name.endsWith('_nen_manh.pdf')).toBe(true);
    expect(name.length).toBe(255);
  });
});

describe('picks', () => {
  const done = ['a', 'b', 'c'];
  it('every done entry is picked until unpicked; select all toggles between all and none', () => {
    let unpicked: Set<string> = new Set();
    expect(allPicked(done, unpicked)).toBe(true);
    unpicked = toggledPick(unpicked, 'b');
    expect(pickedIds(done, unpicked)).toEqual(['a', 'c']);
    expect(allPicked(done, unpicked)).toBe(false);
    unpicked = toggledAll(done, unpicked);
    expect(pickedIds(done, unpicked)).toEqual(done);
    unpicked = toggledAll(done, unpicked);
    expect(pickedIds(done, unpicked)).toEqual([]);
    expect(allPicked([], new Set())).toBe(false);
  });

  it('batch ids hold the index, the time and the name', () => {
    const file = new File(['x'], 'a.pdf', { lastModified: 42 });
    expect(batchEntries('pdf', [file, file]).map((e) => e.id)).toEqual(['pdf-0-42-a.pdf', 'pdf-1-42-a.pdf']);
  });
});

describe('batch results', () => {
  // Four files of 100, 200, 300 and 400 bytes: the first and third done
  // (at 40 and 90 bytes), the second failed, the last not yet run.
  const entries = batchEntries('img', [100, 200, 300, 400].map((size, i) => new File([new Uint8Array(size)], `f${i}.png`)));
  const [a, b, c] = entries.map((entry) => entry.id);
  const results = new Map<string, { done: number } | { error: string }>([
    [c, { done: 90 }],
    [b, { error: 'broken' }],
    [a, { done: 40 }],
  ]);

  it('lists the done entries in list order, not in the order they finished', () => {
    expect(doneEntryIds(entries, results)).toEqual([a, c]);
    expect(doneEntryIds(entries, new Map())).toEqual([]);
  });

  it('counts a done entry at the size of what it made and every other at its file', () => {
    expect(batchTotals(entries, results, (_, result) => result.done)).toEqual({ before: 1000, after: 40 + 200 + 90 + 400 });
    expect(batchTotals([], results, () => 0)).toEqual({ before: 0, after: 0 });
  });
});
