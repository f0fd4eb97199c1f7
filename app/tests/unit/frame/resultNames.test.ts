import { describe, expect, it } from 'vitest';
import { cleanStemInput, downloadNameOf, splitName } from '../../../src/frame/resultNames';

describe('splitName', () => {
  it.each([
    ['archive.tar.gz', 'archive.tar', '.gz'],
    ['report.pdf', 'report', '.pdf'],
    ['.pdf', '.pdf', ''],
    ['notes', 'notes', ''],
    ['notes.', 'notes', '.'],
  ])('%s → %s + %s', (name, stem, extension) => {
    expect(splitName(name)).toEqual({ stem, extension });
  });
});

describe('result names', () => {
  it.each([
    { typed: '  my: final  copy ', shown: '  my final  copy ', saved: 'my final copy.pdf' },
    { typed: 'a/b', shown: 'ab', saved: 'ab.pdf' },
    { typed: 'x\\y*?"<>|z', shown: 'xyz', saved: 'xyz.pdf' },
    { typed: '', shown: '', saved: 'report_edited.pdf' },
    { typed: ' \t ', shown: ' \t ', saved: 'report_edited.pdf' },
    { typed: '::', shown: '', saved: 'report_edited.pdf' },
  ])('typed $typed shows $shown and saves as $saved', ({ typed, shown, saved }) => {
    expect(cleanStemInput(typed)).toBe(shown);
    expect(downloadNameOf(cleanStemInput(typed), 'report_edited.pdf')).toBe(saved);
  });
});
