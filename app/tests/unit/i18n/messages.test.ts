import { describe, expect, it } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/messages';

type Kind = 'text' | 'list' | `function/${number}`;
type Leaf = { path: string; kind: Kind; value: unknown };

const NAMESPACES = [
  'prefs', 'tools', 'app', 'nav', 'overview', 'formats', 'common', 'dropzone', 'result', 'incoming',
  'platform', 'download', 'pages', 'merge', 'organize', 'split', 'crop', 'compress', 'edit', 'security',
  'convert', 'services', 'update', 'defaultApp', 'reader', 'removeBackground',
];

function leaves(node: unknown, prefix = ''): Leaf[] {
  if (typeof node === 'string') return [{ path: prefix, kind: 'text', value: node }];
  if (typeof node === 'function') return [{ path: prefix, kind: `function/${node.length}`, value: node }];
  if (Array.isArray(node)) return [{ path: prefix, kind: 'list', value: node }];
  if (node && typeof node === 'object') {
    return Object.entries(node).flatMap(([key, child]) => leaves(child, prefix ? `${prefix}.${key}` : key));
  }
  throw new Error(`${prefix}: unexpected ${typeof node}`);
}

const trees = {
  vi: leaves(MessageCatalog.vi),
  en: leaves(MessageCatalog.en),
};

/** Every text a leaf can produce, calling functions with numbers (0, 1, 2, 3) and with text. */
function outputs(leaf: Leaf): string[] {
  if (leaf.kind === 'text') return [leaf.value as string];
  if (leaf.kind === 'list') return leaf.value as string[];
  const fn = leaf.value as (...args: unknown[]) => unknown;
  const samples: unknown[][] = [0, 1, 2, 3].map((n) => Array.from({ length: fn.length }, (_, i) => n + i));
  samples.push(Array.from({ length: fn.length }, (_, i) => `sample${i}`));
  return samples.map((args) => {
    const out = fn(...args);
    expect(typeof out, `${leaf.path}(${args.join(', ')})`).toBe('string');
    return out as string;
  });
}

describe('message catalogue', () => {
  it('has the 26 namespaces in catalogue order in both languages', () => {
    expect(Object.keys(MessageCatalog.vi)).toEqual(NAMESPACES);
    expect(Object.keys(MessageCatalog.en)).toEqual(NAMESPACES);
  });

  it('holds the same paths, kinds and arities in both languages', () => {
    const shape = (list: Leaf[]) => list.map(({ path, kind }) => `${path} ${kind}`);
    expect(shape(trees.en)).toEqual(shape(trees.vi));
  });

  it.each(['vi', 'en'] as const)('takes several arguments only where a text names several things (%s)', (lang) => {
    const several = trees[lang].filter((leaf) => /^function\/([3-9]|\d\d)/.test(leaf.kind));
    expect(several.map((leaf) => `${leaf.path} ${leaf.kind}`)).toEqual(['split.image.summary function/5', 'services.split.groupDone function/3']);
    expect(trees[lang].filter((leaf) => leaf.kind === 'list').map((leaf) => leaf.path)).toEqual(['download.install.steps']);
    expect((MessageCatalog[lang].download.install.steps as readonly string[]).length).toBe(4);
  });

  it.each(['vi', 'en'] as const)('produces plain, complete text for every leaf (%s)', (lang) => {
    const faults: string[] = [];
    for (const leaf of trees[lang]) {
      for (const text of outputs(leaf)) {
        if (/undefined|NaN|\[object/.test(text)) faults.push(`${leaf.path}: ${text}`);
        if (/<\/?[a-z][^>]*>/i.test(text)) faults.push(`${leaf.path} holds markup: ${text}`);
        if (text.trim() === '' && !leaf.path.endsWith('.noResults.after')) faults.push(`${leaf.path} is empty`);
        if (/\{\w+(:[^}]+)?\}/.test(text)) faults.push(`${leaf.path} keeps a placeholder: ${text}`);
      }
    }
    expect(faults).toEqual([]);
  });

  it('is fixed once built', () => {
    expect(Object.isFrozen(MessageCatalog)).toBe(true);
    expect(Object.isFrozen(MessageCatalog.en.merge.progress)).toBe(true);
    expect(() => {
      (MessageCatalog.en.app as { close: string }).close = 'changed';
    }).toThrow();
  });
});

describe('texts', () => {
  const { vi, en } = MessageCatalog;

  it.each([
    ['en reader.status.pageOf(3, 10)', en.reader.status.pageOf(3, 10), 'Page 3 of 10'],
    ['vi reader.status.pageOf(3, 10)', vi.reader.status.pageOf(3, 10), 'Trang 3 / 10'],
    [
      'en reader.page.failed(2, tooLarge(256))',
      en.reader.page.failed(2, en.reader.page.tooLarge(256)),
      'Page 2 could not be shown: its content unpacks to more than 256 MiB.',
    ],
    [
      'vi reader.page.failed(2, tooLarge(256))',
      vi.reader.page.failed(2, vi.reader.page.tooLarge(256)),
      'Không thể hiển thị trang 2: nội dung của trang khi giải nén vượt quá 256 MiB.',
    ],
    ['vi services.render.pageMarker', vi.services.render.pageMarker, 'TRANG'],
    ['en services.render.pageMarker', en.services.render.pageMarker, 'PAGE'],
    ['en overview.toolCount(0)', en.overview.toolCount(0), '0 tools'],
    ['en overview.toolCount(1)', en.overview.toolCount(1), '1 tool'],
    ['en overview.toolCount(2)', en.overview.toolCount(2), '2 tools'],
    ['vi overview.toolCount(1)', vi.overview.toolCount(1), '1 công cụ'],
    ['vi overview.toolCount(12)', vi.overview.toolCount(12), '12 công cụ'],
    ['en update.downloading()', en.update.downloading(), 'Downloading the update…'],
    ['en update.downloading(40)', en.update.downloading(40), 'Downloading the update… 40%'],
    ['vi update.downloading()', vi.update.downloading(), 'Đang tải bản cập nhật…'],
    ['vi update.downloading(0)', vi.update.downloading(0), 'Đang tải bản cập nhật… 0%'],
    ['en compress.selection.downloadPicked(0)', en.compress.selection.downloadPicked(0), 'Download selected file'],
    ['en compress.selection.downloadPicked(1)', en.compress.selection.downloadPicked(1), 'Download selected file'],
    ['en compress.selection.downloadPicked(2)', en.compress.selection.downloadPicked(2), 'Download 2 selected (ZIP)'],
    ['vi compress.selection.downloadPicked(1)', vi.compress.selection.downloadPicked(1), 'Tải tệp đã chọn'],
    ['vi compress.selection.downloadPicked(3)', vi.compress.selection.downloadPicked(3), 'Tải 3 tệp đã chọn (ZIP)'],
    ['en convert.dropzone.chooseFile()', en.convert.dropzone.chooseFile(), 'Choose a file to convert'],
    ['en convert.dropzone.chooseFile("")', en.convert.dropzone.chooseFile(''), 'Choose a file to convert'],
    ['en convert.dropzone.chooseFile("Word")', en.convert.dropzone.chooseFile('Word'), 'Word — choose a file'],
    ['vi convert.dropzone.chooseFile()', vi.convert.dropzone.chooseFile(), 'Chọn tệp cần chuyển đổi'],
    ['en organize.export.summary(1, 0)', en.organize.export.summary(1, 0), '1 page'],
    ['en organize.export.summary(5, 2)', en.organize.export.summary(5, 2), '5 pages, 2 rotated'],
    ['vi organize.export.summary(5, 0)', vi.organize.export.summary(5, 0), '5 trang'],
    ['vi organize.export.summary(5, 2)', vi.organize.export.summary(5, 2), '5 trang, 2 trang đã xoay'],
    ['en organize.deletePages.deleted(1)', en.organize.deletePages.deleted(1), 'Deleted 1 page. Press Undo to bring it back.'],
    ['en organize.deletePages.deleted(3)', en.organize.deletePages.deleted(3), 'Deleted 3 pages. Press Undo to bring them back.'],
    ['en organize.deletePages.selectedCount(2, 1)', en.organize.deletePages.selectedCount(2, 1), '2/1 page selected'],
    ['en split.toolbar.pagesUnit(1)', en.split.toolbar.pagesUnit(1), 'page'],
    ['en split.toolbar.pagesUnit(4)', en.split.toolbar.pagesUnit(4), 'pages'],
    ['vi split.toolbar.pagesUnit(4)', vi.split.toolbar.pagesUnit(4), 'trang'],
    ['en split.image.summary', en.split.image.summary(800, 600, 4, 400, 300), '800×600 px · 4 tiles, each ~400×300 px'],
    ['en services.split.groupDone(1, 2, 1)', en.services.split.groupDone(1, 2, 1), 'Created file 1/2 (1 page)...'],
    ['en merge.progress.reading(1)', en.merge.progress.reading(1), 'Reading and merging 1 PDF file...'],
    ['en merge.errors.skipped(2, "a, b")', en.merge.errors.skipped(2, 'a.docx, b.pptx'), 'Skipped 2 files that could not be read or converted: a.docx, b.pptx'],
    ['en compress.pdfBatch.start(1)', en.compress.pdfBatch.start(1), 'Compress 1 PDF'],
    ['en compress.pdfBatch.start(2)', en.compress.pdfBatch.start(2), 'Compress 2 PDFs'],
    ['en dropzone.validation.oversized(1, "100 MB")', en.dropzone.validation.oversized(1, '100 MB'), 'Skipped 1 file larger than the 100 MB limit.'],
    ['en nav.missingTool', en.nav.missingTool('nope'), 'No metadata found for the tool "nope".'],
    ['en compress.pdf.reduced(12.5)', en.compress.pdf.reduced(12.5), '12.5% smaller'],
    ['en platform.saveFailed', en.platform.saveFailed('Disk full (os error 28)'), 'The file could not be saved. Disk full (os error 28)'],
    ['en common.cancelled', en.common.cancelled, 'The task was cancelled.'],
    // The notice of files given to the program that it did not open.
    ['vi platform.refusedRegion', vi.platform.refusedRegion, 'Tệp không mở được'],
    ['en platform.refusedRegion', en.platform.refusedRegion, 'Files not opened'],
    ['vi platform.refusedHeading', vi.platform.refusedHeading, 'Zarvo PDF không mở các tệp sau:'],
    ['en platform.refusedHeading', en.platform.refusedHeading, 'Zarvo PDF did not open these files:'],
    ['vi platform.refusedTooLarge', vi.platform.refusedTooLarge, 'Lớn hơn 1 GiB, mức lớn nhất Zarvo PDF mở được'],
    ['en platform.refusedTooLarge', en.platform.refusedTooLarge, 'Larger than 1 GiB, the most Zarvo PDF can open'],
    ['vi platform.refusedTooMany', vi.platform.refusedTooMany, 'Quá 200 tệp trong một lần mở'],
    ['en platform.refusedTooMany', en.platform.refusedTooMany, 'More than 200 files opened at once'],
    ['vi platform.refusedNotText', vi.platform.refusedNotText, 'Đường dẫn của tệp không đọc được thành chữ'],
    ['en platform.refusedNotText', en.platform.refusedNotText, "The file's path cannot be read as text"],
    ['vi platform.refusedNotAFile', vi.platform.refusedNotAFile, 'Không phải là tệp mà là thư mục, ống dẫn hoặc thiết bị'],
    ['en platform.refusedNotAFile', en.platform.refusedNotAFile, 'Not a file but a folder, a pipe or a device'],
    ['vi platform.refusedMore(3)', vi.platform.refusedMore(3), 'và 3 tệp khác'],
    ['en platform.refusedMore(3)', en.platform.refusedMore(3), 'and 3 more'],
    ['vi platform.refusedDismiss', vi.platform.refusedDismiss, 'Đóng'],
    ['en platform.refusedDismiss', en.platform.refusedDismiss, 'Close'],
    // An OCR engine that cannot start, a document worker that stops.
    ['vi security.ocr.engineFailed', vi.security.ocr.engineFailed, 'Không khởi động được bộ máy nhận diện chữ OCR.'],
    ['en security.ocr.engineFailed', en.security.ocr.engineFailed, 'Could not start the OCR engine.'],
    ['vi services.document.workerStopped', vi.services.document.workerStopped, 'Quá trình xử lý tài liệu bị dừng đột ngột. Vui lòng thử lại.'],
    ['en services.document.workerStopped', en.services.document.workerStopped, 'Processing the document stopped unexpectedly. Please try again.'],
    // "Make default" refused by the system, with the system's reason.
    [
      'vi defaultApp.refused',
      vi.defaultApp.refused('Permission denied'),
      'Không đặt được Zarvo PDF làm ứng dụng PDF mặc định: Permission denied',
    ],
    ['en defaultApp.refused', en.defaultApp.refused('Permission denied'), 'Zarvo PDF could not be made your default PDF app: Permission denied'],
    // A page the shell could not prepare for the printer.
    [
      'vi platform.printPageNotDrawn(12)',
      vi.platform.printPageNotDrawn(12),
      'Không chuẩn bị được trang 12 cho máy in nên không có trang nào được in.',
    ],
    ['en platform.printPageNotDrawn(12)', en.platform.printPageNotDrawn(12), 'Page 12 could not be prepared for the printer, so nothing was printed.'],
    // Refusals of hostile input.
    [
      'vi services.toPdf.svgEntities',
      vi.services.toPdf.svgEntities('a.svg'),
      'Ảnh SVG "a.svg" không được chuyển đổi: một ảnh nhúng trong tệp tự khai báo thực thể (entity) trong DOCTYPE, thứ có thể phình ra vô hạn khi đọc.',
    ],
    [
      'en services.toPdf.svgEntities',
      en.services.toPdf.svgEntities('a.svg'),
      'The SVG image "a.svg" was not converted: a picture inside it declares its own entities in a DOCTYPE, which can grow without bound when read.',
    ],
    [
      'en services.toPdf.svgEntityBudget(16)',
      en.services.toPdf.svgEntityBudget('a.svg', 16),
      'The SVG image "a.svg" was not converted: the entities its DOCTYPE declares expand to more than 16 MB of text or nest more than 16 levels deep.',
    ],
    [
      'en services.toPdf.svgTooComplex(600000)',
      en.services.toPdf.svgTooComplex('a.svg', 600_000),
      'The SVG image "a.svg" was not converted: drawing it takes more than 600,000 elements (every time a use reference, pattern or marker draws an element again counts; 8 points of a path, 3 characters of text or 1,500 pixels of an embedded picture count as one element), more than can be drawn with the window still answering.',
    ],
    [
      'vi services.toPdf.svgForeignContent',
      vi.services.toPdf.svgForeignContent('a.svg'),
      'Ảnh SVG "a.svg" không được chuyển đổi: ảnh chứa nội dung HTML (phần tử foreignObject) không có phần thay thế, thứ trình duyệt không cho vẽ thành ảnh.',
    ],
    [
      'vi services.toPdf.tooManyRows(100000)',
      vi.services.toPdf.tooManyRows(100_000),
      'Bảng có hơn 100.000 dòng, quá giới hạn có thể chuyển sang PDF. Hãy chia bảng thành các tệp nhỏ hơn rồi chuyển từng tệp.',
    ],
    [
      'en services.toPdf.tooManyRows(100000)',
      en.services.toPdf.tooManyRows(100_000),
      'The table has more than 100,000 rows, more than can be turned into a PDF. Split it into smaller files and convert them one by one.',
    ],
    [
      'vi convert.errors.textFileOnly',
      vi.convert.errors.textFileOnly('a.docx'),
      'Không nhận tệp "a.docx": công cụ này chỉ đọc tệp .txt. Hãy gõ hoặc dán nội dung văn bản vào ô bên dưới.',
    ],
    ['en convert.errors.textFileOnly', en.convert.errors.textFileOnly('a.docx'), '"a.docx" was not taken: this tool reads .txt files only. Type or paste your text below.'],
    ['vi convert.errors.textFileUnreadable', vi.convert.errors.textFileUnreadable('a.txt'), 'Không đọc được tệp văn bản "a.txt".'],
    ['en convert.errors.textFileUnreadable', en.convert.errors.textFileUnreadable('a.txt'), 'Could not read the text file "a.txt".'],
  ])('%s', (_label, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it.each([
    ['prefs.document.title', vi.prefs.document.title, 'Zarvo PDF • Công cụ xử lý PDF trực tuyến thông minh', en.prefs.document.title, 'Zarvo PDF • Smart online PDF tools'],
    ['organize.watermark.defaultText', vi.organize.watermark.defaultText, 'BẢN SAO', en.organize.watermark.defaultText, 'COPY'],
    ['compress.pdfBatch.archiveName', vi.compress.pdfBatch.archiveName, 'pdf_da_nen.zip', en.compress.pdfBatch.archiveName, 'compressed_pdfs.zip'],
    ['services.document.xlsxNoSheet', vi.services.document.xlsxNoSheet, 'Dữ liệu,Giá trị\nKhông tìm thấy sheet,0', en.services.document.xlsxNoSheet, 'Data,Value\nNo sheet found,0'],
    ['services.document.epubChapterBreak', vi.services.document.epubChapterBreak, '--- Hết chương ---', en.services.document.epubChapterBreak, '--- End of chapter ---'],
    ['convert.defaultDocTitle', vi.convert.defaultDocTitle, 'Tài liệu Chuyển đổi', en.convert.defaultDocTitle, 'Converted document'],
  ])('content text %s', (_key, viText, viExpected, enText, enExpected) => {
    expect([viText, enText]).toEqual([viExpected, enExpected]);
  });

  it('ends the same failure texts in ": " in both languages, so screens can append the message', () => {
    const prefixPaths = (lang: 'vi' | 'en') =>
      trees[lang].filter((leaf) => leaf.kind === 'text' && (leaf.value as string).endsWith(': ')).map((leaf) => leaf.path);
    expect(prefixPaths('vi')).toEqual(prefixPaths('en'));
    expect(prefixPaths('en')).toContain('merge.errors.openPages');
  });
});
