import { describe, expect, it } from 'vitest';
import * as convert from '../../../src/i18n/messages/convert';
import * as edit from '../../../src/i18n/messages/edit';
import * as reader from '../../../src/i18n/messages/reader';
import * as removeBackground from '../../../src/i18n/messages/removeBackground';
import * as security from '../../../src/i18n/messages/security';
import * as services from '../../../src/i18n/messages/services';

// Texts the screens and document services depend on word for word: page markers
// matched by code, content written into files, and the variants chosen by count.
describe('screen and service texts', () => {
  const cases: Array<[string, string, string]> = [
    ['reader vi pageOf', reader.vi.status.pageOf(3, 10), 'Trang 3 / 10'],
    ['reader en pageOf', reader.en.status.pageOf(3, 10), 'Page 3 of 10'],
    ['reader en allPages', reader.en.printModal.allPages(1), 'All (1 pages)'],
    ['reader pageSize', reader.vi.printModal.pageSize(210, 297), '210 × 297 mm'],
    ['services vi marker', services.vi.render.pageMarker, 'TRANG'],
    ['services en marker', services.en.render.pageMarker, 'PAGE'],
    ['services vi no sheet', services.vi.document.xlsxNoSheet, 'Dữ liệu,Giá trị\nKhông tìm thấy sheet,0'],
    ['services en no sheet', services.en.document.xlsxNoSheet, 'Data,Value\nNo sheet found,0'],
    ['services en groupDone 1', services.en.split.groupDone(1, 3, 1), 'Created file 1/3 (1 page)...'],
    ['services en groupDone 4', services.en.split.groupDone(2, 3, 4), 'Created file 2/3 (4 pages)...'],
    ['services vi groupDone', services.vi.split.groupDone(2, 3, 1), 'Đã tạo tệp 2/3 (1 trang)...'],
    ['services en startGroups 1', services.en.split.startGroups(1), 'Creating 1 PDF file...'],
    ['services en preparing 0', services.en.compress.preparing(0, 'high'), 'Preparing to compress 0 pages (level: high)...'],
    ['services en noEngine', services.en.toPdf.noEngine('.GIF'), '.GIF has no reliable conversion engine in the browser yet.'],
    ['convert en chooseFile absent', convert.en.dropzone.chooseFile(), 'Choose a file to convert'],
    ['convert en chooseFile empty', convert.en.dropzone.chooseFile(''), 'Choose a file to convert'],
    ['convert en chooseFile given', convert.en.dropzone.chooseFile('Word'), 'Word — choose a file'],
    ['convert vi chooseFile absent', convert.vi.dropzone.chooseFile(), 'Chọn tệp cần chuyển đổi'],
    ['convert vi chooseFile given', convert.vi.dropzone.chooseFile('Word'), 'Chọn tệp Word'],
    ['convert en mergeImages 1', convert.en.actions.mergeImages(1), 'Turn 1 image into a PDF'],
    ['convert en mergeImages 3', convert.en.actions.mergeImages(3), 'Combine 3 images into a PDF'],
    ['convert en listHeading 1', convert.en.images.listHeading(1), '1 image selected:'],
    ['convert en imagesSkipped 2', convert.en.errors.imagesSkipped(2), 'Skipped 2 unsupported images. Only PNG, JPG and WebP are accepted.'],
    ['convert en wordVisual 1', convert.en.progress.wordVisual(1), 'Rendering 1 page, keeping images and layout...'],
    [
      'edit en textTooLong 1',
      edit.en.errors.textTooLong(1),
      'An edited text run is longer than its free space and would run over what is next to it. Shorten it before saving.',
    ],
    [
      'edit en textTooLong 2',
      edit.en.errors.textTooLong(2),
      '2 edited text runs are longer than their free space and would run over what is next to them. Shorten them before saving.',
    ],
    ['edit en editableCount 1', edit.en.textFrames.editableCount(1), '💡 1 editable run'],
    ['edit en editableCount 0', edit.en.textFrames.editableCount(0), '💡 0 editable runs'],
    ['edit en modifiedAfter 2', edit.en.textFrames.modifiedAfter(2), 'text runs'],
    ['edit vi modifiedAfter 2', edit.vi.textFrames.modifiedAfter(2), 'đoạn văn bản'],
    ['edit en clickToEdit', edit.en.textFrames.clickToEdit('Hello'), 'Click to edit: "Hello"'],
    ['edit vi counter', edit.vi.viewer.counter(2, 5), 'Trang 2 trên 5'],
    ['security vi txt header', security.vi.ocr.txtPageHeader(2), '--- TRANG 2 ---'],
    ['security en characters 1', security.en.ocr.characters(1), '1 character'],
    ['security en characters 0', security.en.ocr.characters(0), '0 characters'],
    [
      'security en protectFailed',
      security.en.errors.protectFailed('a.pdf'),
      'Could not encrypt "a.pdf": the file is damaged, not a PDF, or already has a password (unlock it first).',
    ],
    ['removeBackground en download', removeBackground.en.downloadingModel(3, 40), 'Downloading the background model (first time only): 3/40 MB'],
    ['removeBackground vi unreadable', removeBackground.vi.errors.unreadable('x.png'), 'Không đọc được ảnh "x.png".'],
  ];

  it.each(cases)('%s', (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });
});
