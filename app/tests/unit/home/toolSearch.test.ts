import { afterEach, describe, expect, it } from 'vitest';
import { setReaderOnly } from '../../../src/catalog/toolCatalog';
import { MessageCatalog } from '../../../src/i18n/language';
import { searchTools } from '../../../src/shell/toolSearch';

const en = MessageCatalog.en;
const vi = MessageCatalog.vi;

function idsOf(search: string, messages = en): Record<string, string[]> {
  return Object.fromEntries(searchTools(search, messages).map((s) => [s.category, s.tools.map((t) => t.id)]));
}

afterEach(() => setReaderOnly(false));

describe('searchTools', () => {
  it('lists every tool shown without a search, by category', () => {
    const sections = searchTools('', en);
    expect(sections.map((s) => [s.key, s.tools.length])).toEqual([
      ['organize', 13],
      ['security', 3],
      ['convertFrom', 14],
      ['convertTo', 4],
    ]);
    expect(idsOf('').organize).toContain('view-pdf');
    expect(idsOf('')['convert-to']).toEqual(['heic-to-pdf', 'tiff-to-pdf', 'xls-to-pdf', 'text-to-pdf']);
  });

  it.each([
    // A tool found by its title, and one found by its id ("Document to PDF" in English).
    ['word', en, ['pdf-to-word', 'word-to-pdf']],
    ['  WORD ', en, ['pdf-to-word', 'word-to-pdf']],
    ['zzz', en, []],
  ])('search %j', (search, messages, expected) => {
    const found = searchTools(search, messages).flatMap((s) => s.tools.map((t) => t.id));
    expect(found).toEqual(expected);
  });

  it('matches the titles of the current language', () => {
    expect(idsOf('ghép', vi).organize).toContain('merge');
    expect(idsOf('ghép', en)).toEqual({});
    expect(idsOf('merge', en).organize).toContain('merge');
  });

  it('finds aliases and to-PDF sides only when searched for', () => {
    expect(idsOf('')['convert-from']).not.toContain('pdf-to-docx');
    expect(idsOf('docx')['convert-from']).toContain('pdf-to-docx');
  });

  it('lists only the reader in reader-only mode, even when searched for other tools', () => {
    setReaderOnly(true);
    expect(idsOf('')).toEqual({ organize: ['view-pdf'] });
    expect(idsOf('merge')).toEqual({});
  });
});
