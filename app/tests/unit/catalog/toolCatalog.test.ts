import { afterEach, describe, expect, expectTypeOf, it } from 'vitest';
import {
  frequentToolIds,
  isToolHidden,
  isToolId,
  platformKind,
  readerOnly,
  setReaderOnly,
  ToolCatalog,
  toolRecordOf,
  toolWithLocalizedTitles,
  type ToolCategory,
  type ToolId,
} from '../../../src/catalog/toolCatalog';
import { isHiddenUnlessSearched } from '../../../src/catalog/conversionPairs';
import { MessageCatalog } from '../../../src/i18n/language';
import { en as toolsEn, vi as toolsVi, type ToolTextId } from '../../../src/i18n/messages/tools';

const alwaysHidden = ['pdf-to-odt', 'pdf-to-ods', 'pdf-to-odp', 'publisher-to-pdf', 'doc-to-pdf', 'ppt-to-pdf', 'pub-to-pdf'];

afterEach(() => setReaderOnly(false));

describe('ToolCatalog', () => {
  it('holds 64 distinct kebab-case tools, each category together and in category order', () => {
    const ids = ToolCatalog.map((record) => record.id);
    expect(ids).toHaveLength(64);
    expect(new Set(ids).size).toBe(64);
    for (const id of ids) expect(id).toMatch(/^[a-z0-9]+(-[a-z0-9]+)*$/);

    const runs: [ToolCategory, number][] = [];
    for (const { category } of ToolCatalog) {
      const last = runs.at(-1);
      if (last && last[0] === category) last[1] += 1;
      else runs.push([category, 1]);
    }
    expect(runs).toEqual([
      ['organize', 13],
      ['security', 3],
      ['convert-from', 21],
      ['convert-to', 27],
    ]);
    expect(ids.slice(0, 3)).toEqual(['view-pdf', 'merge', 'split']);
    expect(ids.at(-1)).toBe('pub-to-pdf');
  });

  it('gives every tool a lowercase six-digit colour and only pdf-a a badge', () => {
    for (const record of ToolCatalog) expect(record.color).toMatch(/^#[0-9a-f]{6}$/);
    const withBadge = ToolCatalog.filter((record) => 'badge' in record);
    expect(withBadge.map((record) => [record.id, record.badge])).toEqual([['pdf-a', 'Thử nghiệm']]);
  });

  it.each([
    ['view-pdf', 'Trình xem PDF', 'Đọc PDF', 'organize', '#0f766e'],
    ['remove-background', 'Xóa phông nền', 'Xóa phông nền', 'organize', '#db2777'],
    ['pdf-to-powerpoint', 'PDF sang PowerPoint', 'PDF sang PPT', 'convert-from', '#ea580c'],
    ['markdown-to-pdf', 'Markdown sang PDF', 'MD sang PDF', 'convert-to', '#334155'],
  ])('record %s', (id, title, shortTitle, category, color) => {
    expect(toolRecordOf(id)).toEqual({ id, title, shortTitle, category, color });
  });

  it('tells tool ids from other texts', () => {
    expect(isToolId('merge')).toBe(true);
    expect(isToolId('pub-to-pdf')).toBe(true);
    expect(isToolId('overview')).toBe(false);
    expect(isToolId('all-tools')).toBe(false);
    expect(toolRecordOf('toString')).toBeUndefined();
  });
});

describe('isToolHidden', () => {
  it('hides exactly the seven always-hidden tools in normal mode', () => {
    expect(platformKind()).toBe('desktop');
    expect(readerOnly()).toBe(false);
    const hidden = ToolCatalog.filter((record) => isToolHidden(record.id)).map((record) => record.id);
    expect(hidden).toEqual(alwaysHidden);
    expect(ToolCatalog.filter((record) => !isToolHidden(record.id))).toHaveLength(57);
  });

  it.each(['overview', 'all-tools', 'no-such-tool', ''])('counts %j, which names no tool, as not hidden', (id) => {
    expect(isToolHidden(id)).toBe(false);
  });

  it.each([
    ['view-pdf', false],
    ['merge', true],
    ['pdf-to-word', true],
    ['pdf-to-odt', true],
    ['overview', true],
    ['no-such-tool', true],
  ])('in reader-only mode %s hidden: %s', (id, hidden) => {
    expect(isToolHidden(id, 'desktop', true)).toBe(hidden);
    setReaderOnly(true);
    expect(isToolHidden(id)).toBe(hidden);
  });

  it('follows the reader-only flag as set by the boot step', () => {
    setReaderOnly(true);
    expect(readerOnly()).toBe(true);
    expect(ToolCatalog.filter((record) => !isToolHidden(record.id)).map((record) => record.id)).toEqual(['view-pdf']);
    expect(isToolHidden('merge', 'desktop', false)).toBe(false);
  });
});

describe('isHiddenUnlessSearched', () => {
  it.each([
    ['pdf-to-word', false],
    ['word-to-pdf', true], // to-PDF side
    ['png-to-pdf', true], // alias and to-PDF side
    ['jpg-to-pdf', true], // alias only
    ['pdf-to-docx', true], // alias of a from-PDF tool
    ['heic-to-pdf', false],
    ['merge', false],
    ['overview', false],
  ])('%s: %s', (id, expected) => {
    expect(isHiddenUnlessSearched(id)).toBe(expected);
  });

  it('leaves 34 of the visible tools on the unfiltered all-tools lists', () => {
    const listed = ToolCatalog.filter((r) => !isToolHidden(r.id) && !isHiddenUnlessSearched(r.id)).map((r) => r.id);
    expect(listed).toEqual([
      ...ToolCatalog.filter((r) => r.category === 'organize' || r.category === 'security').map((r) => r.id),
      'pdf-ocr',
      'pdf-to-any',
      'pdf-to-word',
      'pdf-to-powerpoint',
      'pdf-to-excel',
      'pdf-to-image',
      'pdf-to-svg',
      'pdf-to-tiff',
      'pdf-to-text',
      'pdf-to-rtf',
      'pdf-to-epub',
      'pdf-to-html',
      'pdf-to-markdown',
      'pdf-a',
      'heic-to-pdf',
      'tiff-to-pdf',
      'xls-to-pdf',
      'text-to-pdf',
    ]);
    expect(listed).toHaveLength(34);
  });
});

describe('frequentToolIds', () => {
  it('keeps the tile order, which is not the catalogue order', () => {
    expect(frequentToolIds).toEqual([
      'merge',
      'split',
      'delete-pages',
      'compress',
      'rotate',
      'edit-pdf',
      'pdf-to-word',
      'pdf-to-image',
      'pdf-to-excel',
    ]);
    for (const id of frequentToolIds) expect(isToolHidden(id)).toBe(false);
  });
});

describe('tool titles in both languages', () => {
  it('gives every tool of the catalogue its texts, in catalogue order, and texts to no other', () => {
    expectTypeOf<ToolTextId>().toEqualTypeOf<ToolId>();
    expect(Object.keys(toolsVi)).toEqual(ToolCatalog.map((record) => record.id));
    expect(Object.keys(toolsEn)).toEqual(ToolCatalog.map((record) => record.id));
    for (const record of ToolCatalog) {
      const copy = toolWithLocalizedTitles(record, { tools: toolsVi });
      expect(copy).toEqual(record);
      expect(copy).not.toBe(record);
      expect('badge' in toolsEn[record.id]).toBe(record.id === 'pdf-a');
    }
  });

  it('reads the titles from either tree of the message catalogue', () => {
    expect(MessageCatalog.vi.tools).toBe(toolsVi);
    expect(MessageCatalog.en.tools).toBe(toolsEn);
    const reader = toolRecordOf('view-pdf')!;
    expect(toolWithLocalizedTitles(reader, MessageCatalog.en).shortTitle).toBe('PDF Reader');
    expect(toolWithLocalizedTitles(reader, MessageCatalog.vi)).toEqual(reader);
  });

  it.each([
    ['split', 'Split & Cut', 'Split & Cut', undefined],
    ['crop-pdf', 'Crop PDF pages', 'Crop', undefined],
    ['pdf-to-text', 'PDF to text', 'PDF to TXT', undefined],
    ['word-to-pdf', 'Document to PDF', 'Document to PDF', undefined],
    ['pdf-a', 'PDF to PDF/A', 'PDF to PDF/A', 'Experimental'],
  ])('lays the English titles of %s over its record', (id, title, shortTitle, badge) => {
    const record = toolRecordOf(id)!;
    const copy = toolWithLocalizedTitles(record, { tools: toolsEn });
    expect(copy).toEqual({ ...record, title, shortTitle, ...(badge ? { badge } : {}) });
    expect(Object.isFrozen(record)).toBe(true);
  });
});
