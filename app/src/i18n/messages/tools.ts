// The `tools` namespace: every tool's title, short title and badge. The
// Vietnamese texts are the tool catalogue's own; the English ones are a fixed
// table with the same ids and members.

import { ToolCatalog, type ToolEntryMessages, type ToolId, type ToolsMessages } from '../toolRecords';

export type { ToolEntryMessages, ToolsMessages };

function entryOf(title: string, shortTitle: string, badge?: string): ToolEntryMessages {
  return Object.freeze(badge === undefined ? { title, shortTitle } : { title, shortTitle, badge });
}

/** Built once from the catalogue, in catalogue order. */
export const vi: ToolsMessages = Object.freeze(
  Object.fromEntries(
    ToolCatalog.map((record) => [record.id, entryOf(record.title, record.shortTitle, record.badge)]),
  ) as Record<ToolId, ToolEntryMessages>,
);

const english: Record<ToolId, ToolEntryMessages> = {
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
