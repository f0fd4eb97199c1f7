import { describe, expect, it } from 'vitest';
import { allPicked, batchEntries, compressedPdfName, pickedIds, toggledAll, toggledPick } from '../../../src/tools/compress/compressState';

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
