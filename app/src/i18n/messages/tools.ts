// The `tools` namespace: every tool's title, short title and badge, in both
// languages, keyed by the tool's id in the catalogue's display order. The
// tool catalogue's records carry the Vietnamese texts; it checks that every
// tool has texts here and that these texts name no other tool.

/** One tool's entry in the `tools` namespace of the message catalogue. */
export interface ToolEntryMessages {
  readonly title: string;
  readonly shortTitle: string;
  /** Present only for the tools that carry a badge. */
  readonly badge?: string;
}

function entryOf(title: string, shortTitle: string, badge?: string): ToolEntryMessages {
  return Object.freeze(badge === undefined ? { title, shortTitle } : { title, shortTitle, badge });
}

const vietnamese = {
  'view-pdf': entryOf('Trình xem PDF', 'Đọc PDF'),
  merge: entryOf('Ghép PDF', 'Ghép PDF'),
  split: entryOf('Tách', 'Tách'),
  'extract-pages': entryOf('Trích xuất các trang PDF', 'Trích xuất trang'),
  compress: entryOf('Nén', 'Nén'),
  'edit-pdf': entryOf('Chỉnh sửa văn bản', 'Chỉnh sửa văn bản'),
  'remove-background': entryOf('Xóa phông nền', 'Xóa phông nền'),
  'crop-pdf': entryOf('Cắt trang PDF', 'Cắt'),
  organize: entryOf('Sắp xếp trang PDF', 'Sắp xếp trang'),
  rotate: entryOf('Xoay', 'Xoay'),
  'delete-pages': entryOf('Xóa trang PDF', 'Xóa trang'),
  'page-numbers': entryOf('Đánh số trang PDF', 'Đánh số trang'),
  watermark: entryOf('Đóng dấu Watermark', 'Watermark'),
  'protect-pdf': entryOf('Bảo vệ PDF', 'Bảo vệ'),
  'unlock-pdf': entryOf('Mở khóa PDF', 'Mở khóa'),
  'flatten-pdf': entryOf('Làm phẳng PDF', 'Làm phẳng'),
  'pdf-ocr': entryOf('PDF OCR', 'OCR PDF'),
  'pdf-to-any': entryOf('Chuyển PDF sang...', 'Chuyển PDF sang...'),
  'pdf-to-word': entryOf('PDF sang Word', 'PDF sang Word'),
  'pdf-to-powerpoint': entryOf('PDF sang PowerPoint', 'PDF sang PPT'),
  'pdf-to-excel': entryOf('PDF sang Excel', 'PDF sang Excel'),
  'pdf-to-image': entryOf('PDF sang hình ảnh', 'PDF sang Ảnh'),
  'pdf-to-png': entryOf('PDF sang PNG', 'PDF sang PNG'),
  'pdf-to-svg': entryOf('PDF sang SVG', 'PDF sang SVG'),
  'pdf-to-tiff': entryOf('PDF sang TIFF', 'PDF sang TIFF'),
  'pdf-to-docx': entryOf('PDF sang DOCX', 'PDF sang DOCX'),
  'pdf-to-pptx': entryOf('PDF sang PPTX', 'PDF sang PPTX'),
  'pdf-to-xlsx': entryOf('PDF sang XLSX', 'PDF sang XLSX'),
  'pdf-to-odt': entryOf('PDF sang ODT', 'PDF sang ODT'),
  'pdf-to-ods': entryOf('PDF sang ODS', 'PDF sang ODS'),
  'pdf-to-odp': entryOf('PDF sang ODP', 'PDF sang ODP'),
  'pdf-to-text': entryOf('PDF sang Văn bản', 'PDF sang TXT'),
  'pdf-to-rtf': entryOf('PDF sang RTF', 'PDF sang RTF'),
  'pdf-to-epub': entryOf('PDF sang EPUB', 'PDF sang EPUB'),
  'pdf-to-html': entryOf('PDF sang HTML', 'PDF sang HTML'),
  'pdf-to-markdown': entryOf('PDF sang Markdown', 'PDF sang MD'),
  'pdf-a': entryOf('PDF sang PDF/A', 'PDF sang PDF/A', 'Thử nghiệm'),
  'any-to-pdf': entryOf('Chuyển sang PDF', 'Chuyển sang PDF'),
  'word-to-pdf': entryOf('Tài liệu sang PDF', 'Tài liệu sang PDF'),
  'powerpoint-to-pdf': entryOf('PowerPoint sang PDF', 'PPT sang PDF'),
  'excel-to-pdf': entryOf('Bảng tính sang PDF', 'Bảng tính sang PDF'),
  'publisher-to-pdf': entryOf('Publisher sang PDF', 'Publisher sang PDF'),
  'image-to-pdf': entryOf('Hình ảnh sang PDF', 'Ảnh sang PDF'),
  'jpg-to-pdf': entryOf('JPG sang PDF', 'JPG sang PDF'),
  'png-to-pdf': entryOf('PNG sang PDF', 'PNG sang PDF'),
  'webp-to-pdf': entryOf('WEBP sang PDF', 'WEBP sang PDF'),
  'heic-to-pdf': entryOf('HEIC sang PDF', 'HEIC sang PDF'),
  'svg-to-pdf': entryOf('SVG sang PDF', 'SVG sang PDF'),
  'tiff-to-pdf': entryOf('TIFF sang PDF', 'TIFF sang PDF'),
  'docx-to-pdf': entryOf('DOCX sang PDF', 'DOCX sang PDF'),
  'pptx-to-pdf': entryOf('PPTX sang PDF', 'PPTX sang PDF'),
  'xlsx-to-pdf': entryOf('XLSX sang PDF', 'XLSX sang PDF'),
  'doc-to-pdf': entryOf('DOC sang PDF', 'DOC sang PDF'),
  'ppt-to-pdf': entryOf('PPT sang PDF', 'PPT sang PDF'),
  'xls-to-pdf': entryOf('XLS sang PDF', 'XLS sang PDF'),
  'odt-to-pdf': entryOf('ODT sang PDF', 'ODT sang PDF'),
  'odg-to-pdf': entryOf('ODG sang PDF', 'ODG sang PDF'),
  'ods-to-pdf': entryOf('ODS sang PDF', 'ODS sang PDF'),
  'odp-to-pdf': entryOf('ODP sang PDF', 'ODP sang PDF'),
  'text-to-pdf': entryOf('Văn bản sang PDF', 'Văn bản sang PDF'),
  'rtf-to-pdf': entryOf('RTF sang PDF', 'RTF sang PDF'),
  'epub-to-pdf': entryOf('EPUB sang PDF', 'EPUB sang PDF'),
  'markdown-to-pdf': entryOf('Markdown sang PDF', 'MD sang PDF'),
  'pub-to-pdf': entryOf('PUB sang PDF', 'PUB sang PDF'),
};

/** The tool ids that the namespace has texts for. */
export type ToolTextId = keyof typeof vietnamese;

/** The `tools` namespace: every tool's title, short title and badge. */
export interface ToolsMessages extends Readonly<Record<ToolTextId, ToolEntryMessages>> {}

export const vi: ToolsMessages = Object.freeze(vietnamese);

const english: Record<ToolTextId, ToolEntryMessages> = {
  'view-pdf': entryOf('PDF Reader', 'PDF Reader'),
  merge: entryOf('Merge PDF', 'Merge PDF'),
  split: entryOf('Split & Cut', 'Split & Cut'),
  'extract-pages': entryOf('Extract PDF pages', 'Extract pages'),
  compress: entryOf('Compress', 'Compress'),
  'edit-pdf': entryOf('Edit text', 'Edit text'),
  'remove-background': entryOf('Remove background', 'Remove background'),
  'crop-pdf': entryOf('Crop PDF pages', 'Crop'),
  organize: entryOf('Organize PDF pages', 'Organize pages'),
  rotate: entryOf('Rotate', 'Rotate'),
  'delete-pages': entryOf('Delete PDF pages', 'Delete pages'),
  'page-numbers': entryOf('Add page numbers', 'Page numbers'),
  watermark: entryOf('Add a watermark', 'Watermark'),
  'protect-pdf': entryOf('Protect PDF', 'Protect'),
  'unlock-pdf': entryOf('Unlock PDF', 'Unlock'),
  'flatten-pdf': entryOf('Flatten PDF', 'Flatten'),
  'pdf-ocr': entryOf('PDF OCR', 'OCR PDF'),
  'pdf-to-any': entryOf('Convert PDF to...', 'Convert PDF to...'),
  'pdf-to-word': entryOf('PDF to Word', 'PDF to Word'),
  'pdf-to-powerpoint': entryOf('PDF to PowerPoint', 'PDF to PPT'),
  'pdf-to-excel': entryOf('PDF to Excel', 'PDF to Excel'),
  'pdf-to-image': entryOf('PDF to image', 'PDF to image'),
  'pdf-to-png': entryOf('PDF to PNG', 'PDF to PNG'),
  'pdf-to-svg': entryOf('PDF to SVG', 'PDF to SVG'),
  'pdf-to-tiff': entryOf('PDF to TIFF', 'PDF to TIFF'),
  'pdf-to-docx': entryOf('PDF to DOCX', 'PDF to DOCX'),
  'pdf-to-pptx': entryOf('PDF to PPTX', 'PDF to PPTX'),
  'pdf-to-xlsx': entryOf('PDF to XLSX', 'PDF to XLSX'),
  'pdf-to-odt': entryOf('PDF to ODT', 'PDF to ODT'),
  'pdf-to-ods': entryOf('PDF to ODS', 'PDF to ODS'),
  'pdf-to-odp': entryOf('PDF to ODP', 'PDF to ODP'),
  'pdf-to-text': entryOf('PDF to text', 'PDF to TXT'),
  'pdf-to-rtf': entryOf('PDF to RTF', 'PDF to RTF'),
  'pdf-to-epub': entryOf('PDF to EPUB', 'PDF to EPUB'),
  'pdf-to-html': entryOf('PDF to HTML', 'PDF to HTML'),
  'pdf-to-markdown': entryOf('PDF to Markdown', 'PDF to MD'),
  'pdf-a': entryOf('PDF to PDF/A', 'PDF to PDF/A', 'Experimental'),
  'any-to-pdf': entryOf('Convert to PDF', 'Convert to PDF'),
  'word-to-pdf': entryOf('Document to PDF', 'Document to PDF'),
  'powerpoint-to-pdf': entryOf('PowerPoint to PDF', 'PPT to PDF'),
  'excel-to-pdf': entryOf('Spreadsheet to PDF', 'Spreadsheet to PDF'),
  'publisher-to-pdf': entryOf('Publisher to PDF', 'Publisher to PDF'),
  'image-to-pdf': entryOf('Image to PDF', 'Image to PDF'),
  'jpg-to-pdf': entryOf('JPG to PDF', 'JPG to PDF'),
  'png-to-pdf': entryOf('PNG to PDF', 'PNG to PDF'),
  'webp-to-pdf': entryOf('WEBP to PDF', 'WEBP to PDF'),
  'heic-to-pdf': entryOf('HEIC to PDF', 'HEIC to PDF'),
  'svg-to-pdf': entryOf('SVG to PDF', 'SVG to PDF'),
  'tiff-to-pdf': entryOf('TIFF to PDF', 'TIFF to PDF'),
  'docx-to-pdf': entryOf('DOCX to PDF', 'DOCX to PDF'),
  'pptx-to-pdf': entryOf('PPTX to PDF', 'PPTX to PDF'),
  'xlsx-to-pdf': entryOf('XLSX to PDF', 'XLSX to PDF'),
  'doc-to-pdf': entryOf('DOC to PDF', 'DOC to PDF'),
  'ppt-to-pdf': entryOf('PPT to PDF', 'PPT to PDF'),
  'xls-to-pdf': entryOf('XLS to PDF', 'XLS to PDF'),
  'odt-to-pdf': entryOf('ODT to PDF', 'ODT to PDF'),
  'odg-to-pdf': entryOf('ODG to PDF', 'ODG to PDF'),
  'ods-to-pdf': entryOf('ODS to PDF', 'ODS to PDF'),
  'odp-to-pdf': entryOf('ODP to PDF', 'ODP to PDF'),
  'text-to-pdf': entryOf('Text to PDF', 'Text to PDF'),
  'rtf-to-pdf': entryOf('RTF to PDF', 'RTF to PDF'),
  'epub-to-pdf': entryOf('EPUB to PDF', 'EPUB to PDF'),
  'markdown-to-pdf': entryOf('Markdown to PDF', 'MD to PDF'),
  'pub-to-pdf': entryOf('PUB to PDF', 'PUB to PDF'),
};

export const en: ToolsMessages = Object.freeze(english);
