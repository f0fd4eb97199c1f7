import { describe, expect, it } from 'vitest';
import { pdfConversionTargets } from '../../../src/catalog/fileTypes';
import {
  EXPORT_FORMATS,
  exportFormatOfTool,
  FROM_PDF_CONVERSIONS,
  fromPdfKeyOf,
  fromPdfRunOf,
  ownRunKeysOf,
  SCREEN_FORMATS,
  screenFormatOfTool,
  stepPercent,
} from '../../../src/catalog/fromPdfKeys';
import { ToolCatalog } from '../../../src/catalog/toolCatalog';
import { outputFormatOfTool, UNIVERSAL_FORMATS } from '../../../src/tools/convert/convertRuns';

const known = (key: string) => fromPdfKeyOf(key) === key;

describe('the table of conversions from PDF', () => {
  it('every caller hands the service a key the table knows', () => {
    const fromPdfTools = ToolCatalog.filter((record) => record.category === 'convert-from').map((record) => record.id);
    // The conversion screen's generic run, for every from-PDF tool and the picker of pdf-to-any.
    expect(fromPdfTools.map(outputFormatOfTool).filter((key) => !known(key))).toEqual([]);
    expect(UNIVERSAL_FORMATS.filter((key) => !known(key))).toEqual([]);
    // The export menu: every target it lists for a PDF has a key, and every key is known.
    const targets = pdfConversionTargets('report.pdf').map((target) => target.toolId);
    expect(targets.length).toBeGreaterThan(10);
    expect(targets.filter((tool) => exportFormatOfTool(tool) === undefined)).toEqual([]);
    expect(Object.values(EXPORT_FORMATS).filter((key) => !known(key!))).toEqual([]);
    expect(Object.values(SCREEN_FORMATS).filter((key) => !known(key!))).toEqual([]);
  });

  it('names each conversion once, by one key or alias', () => {
    const names = FROM_PDF_CONVERSIONS.flatMap((row) => [row.key, ...row.aliases]);
    expect(new Set(names).size).toBe(names.length);
  });

  it.each([
    ['doc', 'doc'],
    ['Word', 'docx'],
    ['DOCX', 'docx'],
    ['powerpoint', 'pptx'],
    ['ppt', 'pptx'],
    ['xlsx', 'xlsx'],
    ['excel', 'csv'],
    ['csv', 'csv'],
    ['tiff', 'tiff'],
    ['image', 'png'],
    ['JPEG', 'jpg'],
    ['svg', 'svg'],
    ['text', 'txt'],
    ['rtf', 'rtf'],
    ['markdown', 'md'],
    ['html', 'html'],
    ['epub', 'epub'],
    ['PDF-A', 'pdf-a'],
    ['odt', undefined],
    ['toString', undefined],
    ['', undefined],
  ])('the service reads the key %s as %s (anything else is plain text)', (name, key) => {
    expect(fromPdfKeyOf(name)).toBe(key);
  });

  it('gives the export menu its targets and formats', () => {
    expect(EXPORT_FORMATS).toEqual({
      'pdf-to-word': 'docx',
      'pdf-to-docx': 'docx',
      'pdf-to-powerpoint': 'pptx',
      'pdf-to-pptx': 'pptx',
      'pdf-to-excel': 'csv',
      'pdf-to-xlsx': 'xlsx',
      'pdf-to-image': 'png',
      'pdf-to-png': 'png',
      'pdf-to-svg': 'svg',
      'pdf-to-tiff': 'tiff',
      'pdf-to-text': 'txt',
      'pdf-to-rtf': 'rtf',
      'pdf-to-epub': 'epub',
      'pdf-to-html': 'html',
      'pdf-to-markdown': 'md',
      'pdf-a': 'pdf-a',
    });
    expect(exportFormatOfTool('pdf-to-any')).toBeUndefined();
    expect(exportFormatOfTool('constructor')).toBeUndefined();
  });

  it('gives the screen its generic formats, DOCX for any other tool', () => {
    expect(SCREEN_FORMATS).toEqual({
      'pdf-to-docx': 'docx',
      'pdf-to-pptx': 'pptx',
      'pdf-to-xlsx': 'xlsx',
      'pdf-to-png': 'png',
      'pdf-to-svg': 'svg',
      'pdf-to-tiff': 'tiff',
      'pdf-to-text': 'txt',
      'pdf-to-rtf': 'rtf',
      'pdf-to-epub': 'epub',
      'pdf-to-html': 'html',
      'pdf-to-markdown': 'md',
    });
    expect(['pdf-to-word', 'pdf-a', 'pdf-to-any', 'hasOwnProperty'].map(screenFormatOfTool)).toEqual(['docx', 'docx', 'docx', 'docx']);
  });

  it.each([
    ['pdf-to-word', 'word', ['doc', 'docx']],
    ['pdf-to-powerpoint', 'slides', ['pptx']],
    ['pdf-to-image', 'image', ['png']],
    ['pdf-to-excel', 'tables', ['xlsx', 'csv']],
    ['pdf-a', 'pdf-a', ['pdf-a']],
    ['pdf-to-xlsx', 'generic', []],
    ['pdf-to-png', 'generic', []],
    ['pdf-to-any', 'generic', []],
    ['constructor', 'generic', []],
  ])('%s starts the %s run of the screen, which makes %j', (tool, run, keys) => {
    expect(fromPdfRunOf(tool)).toBe(run);
    expect(ownRunKeysOf(tool)).toEqual(keys);
  });

  it('gives each tool of the screen one run: its own or the generic one', () => {
    const own = FROM_PDF_CONVERSIONS.flatMap((row) => ('run' in row ? [row.run.tool as string] : []));
    const generic = Object.keys(SCREEN_FORMATS);
    expect(own.filter((tool) => generic.includes(tool))).toEqual([]);
    const fromPdfTools = ToolCatalog.filter((record) => record.category === 'convert-from').map((record) => record.id as string);
    expect([...own, ...generic].filter((tool) => !fromPdfTools.includes(tool))).toEqual([]);
  });

  it("counts the screen's percents from a base, rounding only the share of the done part", () => {
    expect(stepPercent(10, 85, 1, 3)).toBe(38);
    expect(stepPercent(15, 70, 3, 3)).toBe(85);
    expect(stepPercent(40, 50, 0, 0)).toBe(40);
  });
});
