import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  acceptFor,
  anyToPdfExtensions,
  conversionPairs,
  counterpart,
  directionOfFile,
  formatBytes,
  hasPdfExtension,
  imageMimeOf,
  isDocxName,
  isPdfName,
  lowerCaseExtension,
  outputImageName,
  pairKey,
  pairOf,
  pdfConversionTargets,
  splitName,
  toolsAcceptingExtension,
  uniqueNames,
  type ImageMime,
} from '../../../src/catalog/fileTypes';
import { isToolHidden, setReaderOnly, ToolCatalog, toolRecordOf } from '../../../src/catalog/toolCatalog';
import { setLanguage } from '../../../src/i18n/language';

function resetCatalogState(): void {
  setReaderOnly(false);
  setLanguage('vi', { persist: false });
}
beforeEach(resetCatalogState);
afterEach(resetCatalogState);

describe('conversion pairs', () => {
  const pairs = [
    ['pdf-any', 'pdf-to-any', 'any-to-pdf', 'PDF ↔ Mọi định dạng', 'PDF ↔ Any format'],
    ['pdf-word', 'pdf-to-word', 'word-to-pdf', 'PDF ↔ Word', 'PDF ↔ Word'],
    ['pdf-docx', 'pdf-to-docx', 'docx-to-pdf', 'PDF ↔ DOCX', 'PDF ↔ DOCX'],
    ['pdf-powerpoint', 'pdf-to-powerpoint', 'powerpoint-to-pdf', 'PDF ↔ PowerPoint', 'PDF ↔ PowerPoint'],
    ['pdf-pptx', 'pdf-to-pptx', 'pptx-to-pdf', 'PDF ↔ PPTX', 'PDF ↔ PPTX'],
    ['pdf-excel', 'pdf-to-excel', 'excel-to-pdf', 'PDF ↔ Excel/CSV', 'PDF ↔ Excel/CSV'],
    ['pdf-image', 'pdf-to-image', 'image-to-pdf', 'PDF ↔ Ảnh', 'PDF ↔ Image'],
    ['pdf-png', 'pdf-to-png', 'png-to-pdf', 'PNG ↔ PDF', 'PNG ↔ PDF'],
    ['pdf-svg', 'pdf-to-svg', 'svg-to-pdf', 'SVG ↔ PDF', 'SVG ↔ PDF'],
    ['pdf-rtf', 'pdf-to-rtf', 'rtf-to-pdf', 'PDF ↔ RTF', 'PDF ↔ RTF'],
    ['pdf-epub', 'pdf-to-epub', 'epub-to-pdf', 'PDF ↔ EPUB', 'PDF ↔ EPUB'],
    ['pdf-markdown', 'pdf-to-markdown', 'markdown-to-pdf', 'PDF ↔ Markdown', 'PDF ↔ Markdown'],
  ] as const;

  it('lists the twelve pairs in order, each joining a from-PDF and a to-PDF tool', () => {
    expect(conversionPairs.map((pair) => [pair.key, pair.fromPdf, pair.toPdf])).toEqual(
      pairs.map(([key, fromPdf, toPdf]) => [key, fromPdf, toPdf]),
    );
    const members = conversionPairs.flatMap((pair) => [pair.fromPdf, pair.toPdf]);
    expect(new Set(members).size).toBe(24);
    for (const pair of conversionPairs) {
      expect(toolRecordOf(pair.fromPdf)?.category).toBe('convert-from');
      expect(toolRecordOf(pair.toPdf)?.category).toBe('convert-to');
    }
  });

  it.each(pairs)('%s is found from both sides and labelled in the current language', (key, fromPdf, toPdf, vi, en) => {
    const pair = pairOf(fromPdf)!;
    expect(pairOf(toPdf)).toBe(pair);
    expect(pair.key).toBe(key);
    expect(pair.label).toBe(vi);
    setLanguage('en', { persist: false });
    expect(pair.label).toBe(en); // the same record follows the switch
    expect(pairOf(toPdf)!.label).toBe(en);
  });

  it.each([
    ['pdf-to-word', 'word-to-pdf', 'pdf-word'],
    ['word-to-pdf', 'pdf-to-word', 'pdf-word'],
    ['pdf-to-png', 'png-to-pdf', 'pdf-png'],
    ['png-to-pdf', 'pdf-to-png', 'pdf-png'],
    ['merge', undefined, 'merge'],
    ['heic-to-pdf', undefined, 'heic-to-pdf'],
    ['overview', undefined, 'overview'],
  ])('%s: counterpart %s, pair key %s', (id, other, key) => {
    expect(counterpart(id)).toBe(other);
    expect(pairKey(id)).toBe(key);
    if (other === undefined) expect(pairOf(id)).toBeUndefined();
  });

  it.each([
    [' Report.PDF ', 'from-pdf'],
    ['scan.pdf', 'from-pdf'],
    ['.pdf', 'from-pdf'],
    ['report.pdf.docx', 'to-pdf'],
    ['photo.jpg', 'to-pdf'],
    ['pdf', 'to-pdf'],
    ['', 'to-pdf'],
  ])('directionOfFile(%j) is %s', (name, direction) => {
    expect(directionOfFile(name)).toBe(direction);
  });
});

describe('names', () => {
  it.each([
    ['report.final.PDF', 'report.final', 'PDF', '.pdf'],
    ['notes.', 'notes', '', '.'],
    ['.pdf', '.pdf', '', ''],
    ['scan', 'scan', '', ''],
    ['Scan.PDF', 'Scan', 'PDF', '.pdf'],
    ['a..b', 'a.', 'b', '.b'],
    ['', '', '', ''],
  ])('%j splits into stem %j and extension %j (lower-cased %j)', (name, stem, extension, lower) => {
    expect(splitName(name)).toEqual({ stem, extension });
    expect(lowerCaseExtension(name)).toBe(lower);
  });

  it.each([
    ['a.pdf', true, false],
    ['Scan.PDF', true, false],
    ['x.Pdf', true, false],
    ['.pdf', false, false],
    ['pdf', false, false],
    ['a.pdf.docx', false, true],
    ['Report.DOCX', false, true],
    ['notes.', false, false],
  ])('%j: PDF name %s, DOCX name %s', (name, pdf, docx) => {
    expect(hasPdfExtension(name)).toBe(pdf);
    expect(isPdfName(name)).toBe(pdf);
    expect(isDocxName(name)).toBe(docx);
  });

  it.each([
    ['a.JPEG', 'image/jpeg'],
    ['a.jpg', 'image/jpeg'],
    ['b.PNG', 'image/png'],
    ['c.webp', 'image/webp'],
    ['a.gif', undefined],
    ['a', undefined],
    ['.png', undefined],
    ['a.png.txt', undefined],
    ['a.constructor', undefined],
    ['scan.PDF', undefined],
  ])('imageMimeOf(%j) is %s', (name, mime) => {
    expect(imageMimeOf(name)).toBe(mime);
  });

  it.each<[string, ImageMime, string, string]>([
    ['photo.JPEG', 'image/jpeg', '_small', 'photo_small.JPEG'],
    ['photo.jpg', 'image/jpeg', '', 'photo.jpg'],
    ['photo.png', 'image/jpeg', '_small', 'photo_small.jpg'],
    ['scan.webp', 'image/png', '_rotated', 'scan_rotated.png'],
    ['a', 'image/jpeg', '_x', 'a_x.jpg'],
    ['pic.Webp', 'image/webp', '-1', 'pic-1.Webp'],
    ['my.photo.png', 'image/webp', '', 'my.photo.webp'],
  ])('outputImageName(%j, %s, %j) is %j', (name, mime, suffix, expected) => {
    expect(outputImageName(name, mime, suffix)).toBe(expected);
  });

  it.each([
    [
      ['a.png', 'A.PNG', 'a.png'],
      ['a.png', 'A (2).PNG', 'a (3).png'],
    ],
    [
      ['a.png', 'a.png', 'a (2).png'],
      ['a.png', 'a (2).png', 'a (2) (2).png'],
    ],
    [
      ['scan', 'scan'],
      ['scan', 'scan (2)'],
    ],
    [
      ['Report.pdf', 'report.PDF'],
      ['Report.pdf', 'report (2).PDF'],
    ],
    [
      ['a.jpg', 'b.jpg', 'c.jpg'],
      ['a.jpg', 'b.jpg', 'c.jpg'],
    ],
    [[], []],
  ])('uniqueNames(%j) is %j', (names, expected) => {
    expect(uniqueNames(names)).toEqual(expected);
  });
});

describe('acceptFor', () => {
  const documents = '.docx,.odt,.ods,.odp,.odg,.rtf,.epub,.md,.txt';
  it.each([
    [
      ['word-to-pdf', 'docx-to-pdf', 'odt-to-pdf', 'ods-to-pdf', 'odp-to-pdf', 'odg-to-pdf', 'rtf-to-pdf', 'epub-to-pdf', 'markdown-to-pdf'],
      documents,
    ],
    [['powerpoint-to-pdf', 'pptx-to-pdf'], '.pptx'],
    [['excel-to-pdf', 'xlsx-to-pdf'], '.xlsx,.csv'],
    [['xls-to-pdf'], '.xls'],
    [['image-to-pdf', 'remove-background'], '.jpg,.jpeg,.png,.webp'],
    [['jpg-to-pdf'], '.jpg,.jpeg'],
    [['png-to-pdf'], '.png'],
    [['webp-to-pdf'], '.webp'],
    [['heic-to-pdf'], '.heic,.heif'],
    [['svg-to-pdf'], '.svg'],
    [['tiff-to-pdf'], '.tiff,.tif'],
    [['text-to-pdf'], '.txt'],
    [['any-to-pdf'], anyToPdfExtensions],
    [['compress', 'rotate', 'split'], '.pdf,.jpg,.jpeg,.png,.webp'],
    [['merge'], `.pdf,${anyToPdfExtensions}`],
    [['view-pdf', 'extract-pages', 'edit-pdf', 'crop-pdf', 'pdf-to-word', 'pdf-a', 'pdf-ocr', 'overview', 'toString', ''], '.pdf'],
  ])('%j accept %s', (ids, accept) => {
    for (const id of ids) expect(acceptFor(id)).toBe(accept);
  });

  it('keeps the any-to-PDF extensions in picker order', () => {
    expect(anyToPdfExtensions).toBe(
      '.docx,.pptx,.xlsx,.xls,.csv,.jpg,.jpeg,.png,.webp,.svg,.heic,.heif,.tif,.tiff,.odt,.ods,.odp,.odg,.rtf,.epub,.md,.markdown,.txt',
    );
    expect(acceptFor('merge').split(',')).toHaveLength(24);
  });

  it('gives every tool a non-empty list of dotted extensions without blanks', () => {
    for (const { id } of ToolCatalog) expect(acceptFor(id)).toMatch(/^\.[a-z]+(,\.[a-z]+)*$/);
  });
});

describe('toolsAcceptingExtension', () => {
  const documentTools = ['merge', 'any-to-pdf', 'word-to-pdf', 'docx-to-pdf', 'odt-to-pdf', 'odg-to-pdf', 'ods-to-pdf', 'odp-to-pdf'];
  const documentTail = ['rtf-to-pdf', 'epub-to-pdf', 'markdown-to-pdf'];
  it.each([
    ['report.docx', [...documentTools, ...documentTail]],
    ['notes.md', [...documentTools, ...documentTail]],
    ['a.txt', [...documentTools, 'text-to-pdf', ...documentTail]],
    ['photo.JPG', ['merge', 'split', 'compress', 'remove-background', 'rotate', 'any-to-pdf', 'image-to-pdf', 'jpg-to-pdf']],
    ['data.csv', ['merge', 'any-to-pdf', 'excel-to-pdf', 'xlsx-to-pdf']],
    ['book.xls', ['merge', 'any-to-pdf', 'xls-to-pdf']],
    ['x.heif', ['merge', 'any-to-pdf', 'heic-to-pdf']],
    ['x.markdown', ['merge', 'any-to-pdf']],
    ['old.doc', []],
    ['archive.zip', []],
    ['notes.', []],
    ['.pdf', []],
    ['pdf', []],
  ])('%j goes to %j', (name, ids) => {
    expect(toolsAcceptingExtension(name)).toEqual(ids);
  });

  it('offers a PDF to the 33 visible tools that accept ".pdf", the reader first', () => {
    const ids = toolsAcceptingExtension('a.pdf');
    expect(ids).toHaveLength(33);
    expect(ids[0]).toBe('view-pdf');
    expect(ids).toEqual(toolsAcceptingExtension('SCAN.PDF'));
    expect(ids.filter((id) => isToolHidden(id))).toEqual([]);
    expect(ids).not.toContain('pdf-to-odt');
  });

  it.each([
    ['a.pdf', ['view-pdf']],
    ['photo.jpg', []],
    ['report.docx', []],
  ])('in reader-only mode offers %j to %j', (name, ids) => {
    setReaderOnly(true);
    expect(toolsAcceptingExtension(name)).toEqual(ids);
  });
});

describe('pdfConversionTargets', () => {
  const targetIds = [
    'pdf-to-word',
    'pdf-to-powerpoint',
    'pdf-to-excel',
    'pdf-to-image',
    'pdf-to-png',
    'pdf-to-svg',
    'pdf-to-tiff',
    'pdf-to-docx',
    'pdf-to-pptx',
    'pdf-to-xlsx',
    'pdf-to-text',
    'pdf-to-rtf',
    'pdf-to-epub',
    'pdf-to-html',
    'pdf-to-markdown',
    'pdf-a',
  ];

  it('offers the visible from-PDF conversions, labelled with Vietnamese short titles', () => {
    const targets = pdfConversionTargets('result.pdf');
    expect(targets.map((target) => target.toolId)).toEqual(targetIds);
    expect(Object.fromEntries(targets.map((target) => [target.toolId, target.label]))).toMatchObject({
      'pdf-to-excel': 'PDF sang Excel/CSV',
      'pdf-to-powerpoint': 'PDF sang PPT',
      'pdf-to-image': 'PDF sang Ảnh',
      'pdf-a': 'PDF sang PDF/A',
    });
  });

  it('labels the targets in English after a switch', () => {
    setLanguage('en', { persist: false });
    const labels = Object.fromEntries(pdfConversionTargets('Result.PDF').map((target) => [target.toolId, target.label]));
    expect(labels).toMatchObject({
      'pdf-to-excel': 'PDF to Excel/CSV',
      'pdf-to-powerpoint': 'PDF to PPT',
      'pdf-to-text': 'PDF to TXT',
      'pdf-to-markdown': 'PDF to MD',
    });
  });

  it.each(['result.docx', 'result', '.pdf', 'result.pdf.zip'])('offers nothing for %j', (name) => {
    expect(pdfConversionTargets(name)).toEqual([]);
  });

  it('offers nothing in reader-only mode', () => {
    setReaderOnly(true);
    expect(pdfConversionTargets('result.pdf')).toEqual([]);
  });
});

describe('formatBytes', () => {
  const KB = 1024;
  const MB = KB * 1024;
  const GB = MB * 1024;
  it.each<[number, number | undefined, string]>([
    [0, undefined, '0 Bytes'],
    [0, 3, '0 Bytes'],
    [0, -2, '0 Bytes'],
    [1, undefined, '1 Bytes'],
    [1023, undefined, '1023 Bytes'],
    [1024, undefined, '1 KB'],
    [1280, undefined, '1.3 KB'], // exactly halfway rounds up
    [1536, undefined, '1.5 KB'],
    [1048575, undefined, '1024 KB'],
    [MB, undefined, '1 MB'],
    [5 * MB, undefined, '5 MB'],
    [GB, undefined, '1 GB'],
    [1100, 2, '1.07 KB'],
    [1536, -1, '2 KB'],
    [1536, 0, '2 KB'],
    [10 * KB, 2, '10 KB'],
    [1.25 * GB, 3, '1.25 GB'],
  ])('formatBytes(%d, %s) is %j', (bytes, decimals, expected) => {
    expect(decimals === undefined ? formatBytes(bytes) : formatBytes(bytes, decimals)).toBe(expected);
  });

  it.each<[number, string]>([
    [1024 * GB, '1024 GB'],
    [1536 * GB, '1536 GB'],
    [2 ** 50, '1048576 GB'],
  ])('keeps sizes of a terabyte and more in GB: %d is %j', (bytes, expected) => {
    expect(formatBytes(bytes)).toBe(expected);
  });

  it.each([-1, -1024, Number.NaN, Number.POSITIVE_INFINITY, Number.NEGATIVE_INFINITY])(
    'reads the unusable size %d as "0 Bytes"',
    (bytes) => {
      expect(formatBytes(bytes)).toBe('0 Bytes');
    },
  );
});
