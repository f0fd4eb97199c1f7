// Tool titles in both languages. Filled in by the tool catalogue work.

export interface ToolTitles {
  title: string;
  shortTitle: string;
}

export interface ToolsMessages {
  'view-pdf': ToolTitles;
  'merge': ToolTitles;
  'split': ToolTitles;
  'extract-pages': ToolTitles;
  'compress': ToolTitles;
  'edit-pdf': ToolTitles;
  'remove-background': ToolTitles;
  'crop-pdf': ToolTitles;
  'organize': ToolTitles;
  'rotate': ToolTitles;
  'delete-pages': ToolTitles;
  'page-numbers': ToolTitles;
  'watermark': ToolTitles;
  'protect-pdf': ToolTitles;
  'unlock-pdf': ToolTitles;
  'flatten-pdf': ToolTitles;
  'pdf-ocr': ToolTitles;
  'pdf-to-any': ToolTitles;
  'pdf-to-word': ToolTitles;
  'pdf-to-powerpoint': ToolTitles;
  'pdf-to-excel': ToolTitles;
  'pdf-to-image': ToolTitles;
  'pdf-to-png': ToolTitles;
  'pdf-to-svg': ToolTitles;
  'pdf-to-tiff': ToolTitles;
  'pdf-to-docx': ToolTitles;
  'pdf-to-pptx': ToolTitles;
  'pdf-to-xlsx': ToolTitles;
  'pdf-to-odt': ToolTitles;
  'pdf-to-ods': ToolTitles;
  'pdf-to-odp': ToolTitles;
  'pdf-to-text': ToolTitles;
  'pdf-to-rtf': ToolTitles;
  'pdf-to-epub': ToolTitles;
  'pdf-to-html': ToolTitles;
  'pdf-to-markdown': ToolTitles;
  'pdf-a': ToolTitles & { badge: string };
  'any-to-pdf': ToolTitles;
  'word-to-pdf': ToolTitles;
  'powerpoint-to-pdf': ToolTitles;
  'excel-to-pdf': ToolTitles;
  'publisher-to-pdf': ToolTitles;
  'image-to-pdf': ToolTitles;
  'jpg-to-pdf': ToolTitles;
  'png-to-pdf': ToolTitles;
  'webp-to-pdf': ToolTitles;
  'heic-to-pdf': ToolTitles;
  'svg-to-pdf': ToolTitles;
  'tiff-to-pdf': ToolTitles;
  'docx-to-pdf': ToolTitles;
  'pptx-to-pdf': ToolTitles;
  'xlsx-to-pdf': ToolTitles;
  'doc-to-pdf': ToolTitles;
  'ppt-to-pdf': ToolTitles;
  'xls-to-pdf': ToolTitles;
  'odt-to-pdf': ToolTitles;
  'odg-to-pdf': ToolTitles;
  'ods-to-pdf': ToolTitles;
  'odp-to-pdf': ToolTitles;
  'text-to-pdf': ToolTitles;
  'rtf-to-pdf': ToolTitles;
  'epub-to-pdf': ToolTitles;
  'markdown-to-pdf': ToolTitles;
  'pub-to-pdf': ToolTitles;
}

export const vi: ToolsMessages = {
  'view-pdf': { title: 'Trình xem PDF', shortTitle: 'Đọc PDF' },
  'merge': { title: 'Ghép PDF', shortTitle: 'Ghép PDF' },
  'split': { title: 'Tách', shortTitle: 'Tách' },
  'extract-pages': { title: 'Trích xuất các trang PDF', shortTitle: 'Trích xuất trang' },
  'compress': { title: 'Nén', shortTitle: 'Nén' },
  'edit-pdf': { title: 'Chỉnh sửa văn bản', shortTitle: 'Chỉnh sửa văn bản' },
  'remove-background': { title: 'Xóa phông nền', shortTitle: 'Xóa phông nền' },
  'crop-pdf': { title: 'Cắt trang PDF', shortTitle: 'Cắt' },
  'organize': { title: 'Sắp xếp trang PDF', shortTitle: 'Sắp xếp trang' },
  'rotate': { title: 'Xoay', shortTitle: 'Xoay' },
  'delete-pages': { title: 'Xóa trang PDF', shortTitle: 'Xóa trang' },
  'page-numbers': { title: 'Đánh số trang PDF', shortTitle: 'Đánh số trang' },
  'watermark': { title: 'Đóng dấu Watermark', shortTitle: 'Watermark' },
  'protect-pdf': { title: 'Bảo vệ PDF', shortTitle: 'Bảo vệ' },
  'unlock-pdf': { title: 'Mở khóa PDF', shortTitle: 'Mở khóa' },
  'flatten-pdf': { title: 'Làm phẳng PDF', shortTitle: 'Làm phẳng' },
  'pdf-ocr': { title: 'PDF OCR', shortTitle: 'OCR PDF' },
  'pdf-to-any': { title: 'Chuyển PDF sang...', shortTitle: 'Chuyển PDF sang...' },
  'pdf-to-word': { title: 'PDF sang Word', shortTitle: 'PDF sang Word' },
  'pdf-to-powerpoint': { title: 'PDF sang PowerPoint', shortTitle: 'PDF sang PPT' },
  'pdf-to-excel': { title: 'PDF sang Excel', shortTitle: 'PDF sang Excel' },
  'pdf-to-image': { title: 'PDF sang hình ảnh', shortTitle: 'PDF sang Ảnh' },
  'pdf-to-png': { title: 'PDF sang PNG', shortTitle: 'PDF sang PNG' },
  'pdf-to-svg': { title: 'PDF sang SVG', shortTitle: 'PDF sang SVG' },
  'pdf-to-tiff': { title: 'PDF sang TIFF', shortTitle: 'PDF sang TIFF' },
  'pdf-to-docx': { title: 'PDF sang DOCX', shortTitle: 'PDF sang DOCX' },
  'pdf-to-pptx': { title: 'PDF sang PPTX', shortTitle: 'PDF sang PPTX' },
  'pdf-to-xlsx': { title: 'PDF sang XLSX', shortTitle: 'PDF sang XLSX' },
  'pdf-to-odt': { title: 'PDF sang ODT', shortTitle: 'PDF sang ODT' },
  'pdf-to-ods': { title: 'PDF sang ODS', shortTitle: 'PDF sang ODS' },
  'pdf-to-odp': { title: 'PDF sang ODP', shortTitle: 'PDF sang ODP' },
  'pdf-to-text': { title: 'PDF sang Văn bản', shortTitle: 'PDF sang TXT' },
  'pdf-to-rtf': { title: 'PDF sang RTF', shortTitle: 'PDF sang RTF' },
  'pdf-to-epub': { title: 'PDF sang EPUB', shortTitle: 'PDF sang EPUB' },
  'pdf-to-html': { title: 'PDF sang HTML', shortTitle: 'PDF sang HTML' },
  'pdf-to-markdown': { title: 'PDF sang Markdown', shortTitle: 'PDF sang MD' },
  'pdf-a': { title: 'PDF sang PDF/A', shortTitle: 'PDF sang PDF/A', badge: 'Thử nghiệm' },
  'any-to-pdf': { title: 'Chuyển sang PDF', shortTitle: 'Chuyển sang PDF' },
  'word-to-pdf': { title: 'Tài liệu sang PDF', shortTitle: 'Tài liệu sang PDF' },
  'powerpoint-to-pdf': { title: 'PowerPoint sang PDF', shortTitle: 'PPT sang PDF' },
  'excel-to-pdf': { title: 'Bảng tính sang PDF', shortTitle: 'Bảng tính sang PDF' },
  'publisher-to-pdf': { title: 'Publisher sang PDF', shortTitle: 'Publisher sang PDF' },
  'image-to-pdf': { title: 'Hình ảnh sang PDF', shortTitle: 'Ảnh sang PDF' },
  'jpg-to-pdf': { title: 'JPG sang PDF', shortTitle: 'JPG sang PDF' },
  'png-to-pdf': { title: 'PNG sang PDF', shortTitle: 'PNG sang PDF' },
  'webp-to-pdf': { title: 'WEBP sang PDF', shortTitle: 'WEBP sang PDF' },
  'heic-to-pdf': { title: 'HEIC sang PDF', shortTitle: 'HEIC sang PDF' },
  'svg-to-pdf': { title: 'SVG sang PDF', shortTitle: 'SVG sang PDF' },
  'tiff-to-pdf': { title: 'TIFF sang PDF', shortTitle: 'TIFF sang PDF' },
  'docx-to-pdf': { title: 'DOCX sang PDF', shortTitle: 'DOCX sang PDF' },
  'pptx-to-pdf': { title: 'PPTX sang PDF', shortTitle: 'PPTX sang PDF' },
  'xlsx-to-pdf': { title: 'XLSX sang PDF', shortTitle: 'XLSX sang PDF' },
  'doc-to-pdf': { title: 'DOC sang PDF', shortTitle: 'DOC sang PDF' },
  'ppt-to-pdf': { title: 'PPT sang PDF', shortTitle: 'PPT sang PDF' },
  'xls-to-pdf': { title: 'XLS sang PDF', shortTitle: 'XLS sang PDF' },
  'odt-to-pdf': { title: 'ODT sang PDF', shortTitle: 'ODT sang PDF' },
  'odg-to-pdf': { title: 'ODG sang PDF', shortTitle: 'ODG sang PDF' },
  'ods-to-pdf': { title: 'ODS sang PDF', shortTitle: 'ODS sang PDF' },
  'odp-to-pdf': { title: 'ODP sang PDF', shortTitle: 'ODP sang PDF' },
  'text-to-pdf': { title: 'Văn bản sang PDF', shortTitle: 'Văn bản sang PDF' },
  'rtf-to-pdf': { title: 'RTF sang PDF', shortTitle: 'RTF sang PDF' },
  'epub-to-pdf': { title: 'EPUB sang PDF', shortTitle: 'EPUB sang PDF' },
  'markdown-to-pdf': { title: 'Markdown sang PDF', shortTitle: 'MD sang PDF' },
  'pub-to-pdf': { title: 'PUB sang PDF', shortTitle: 'PUB sang PDF' },
};

export const en: ToolsMessages = {
  'view-pdf': { title: 'PDF Reader', shortTitle: 'PDF Reader' },
  'merge': { title: 'Merge PDF', shortTitle: 'Merge PDF' },
  'split': { title: 'Split & Cut', shortTitle: 'Split & Cut' },
  'extract-pages': { title: 'Extract PDF pages', shortTitle: 'Extract pages' },
  'compress': { title: 'Compress', shortTitle: 'Compress' },
  'edit-pdf': { title: 'Edit text', shortTitle: 'Edit text' },
  'remove-background': { title: 'Remove background', shortTitle: 'Remove background' },
  'crop-pdf': { title: 'Crop PDF pages', shortTitle: 'Crop' },
  'organize': { title: 'Organize PDF pages', shortTitle: 'Organize pages' },
  'rotate': { title: 'Rotate', shortTitle: 'Rotate' },
  'delete-pages': { title: 'Delete PDF pages', shortTitle: 'Delete pages' },
  'page-numbers': { title: 'Add page numbers', shortTitle: 'Page numbers' },
  'watermark': { title: 'Add a watermark', shortTitle: 'Watermark' },
  'protect-pdf': { title: 'Protect PDF', shortTitle: 'Protect' },
  'unlock-pdf': { title: 'Unlock PDF', shortTitle: 'Unlock' },
  'flatten-pdf': { title: 'Flatten PDF', shortTitle: 'Flatten' },
  'pdf-ocr': { title: 'PDF OCR', shortTitle: 'OCR PDF' },
  'pdf-to-any': { title: 'Convert PDF to...', shortTitle: 'Convert PDF to...' },
  'pdf-to-word': { title: 'PDF to Word', shortTitle: 'PDF to Word' },
  'pdf-to-powerpoint': { title: 'PDF to PowerPoint', shortTitle: 'PDF to PPT' },
  'pdf-to-excel': { title: 'PDF to Excel', shortTitle: 'PDF to Excel' },
  'pdf-to-image': { title: 'PDF to image', shortTitle: 'PDF to image' },
  'pdf-to-png': { title: 'PDF to PNG', shortTitle: 'PDF to PNG' },
  'pdf-to-svg': { title: 'PDF to SVG', shortTitle: 'PDF to SVG' },
  'pdf-to-tiff': { title: 'PDF to TIFF', shortTitle: 'PDF to TIFF' },
  'pdf-to-docx': { title: 'PDF to DOCX', shortTitle: 'PDF to DOCX' },
  'pdf-to-pptx': { title: 'PDF to PPTX', shortTitle: 'PDF to PPTX' },
  'pdf-to-xlsx': { title: 'PDF to XLSX', shortTitle: 'PDF to XLSX' },
  'pdf-to-odt': { title: 'PDF to ODT', shortTitle: 'PDF to ODT' },
  'pdf-to-ods': { title: 'PDF to ODS', shortTitle: 'PDF to ODS' },
  'pdf-to-odp': { title: 'PDF to ODP', shortTitle: 'PDF to ODP' },
  'pdf-to-text': { title: 'PDF to text', shortTitle: 'PDF to TXT' },
  'pdf-to-rtf': { title: 'PDF to RTF', shortTitle: 'PDF to RTF' },
  'pdf-to-epub': { title: 'PDF to EPUB', shortTitle: 'PDF to EPUB' },
  'pdf-to-html': { title: 'PDF to HTML', shortTitle: 'PDF to HTML' },
  'pdf-to-markdown': { title: 'PDF to Markdown', shortTitle: 'PDF to MD' },
  'pdf-a': { title: 'PDF to PDF/A', shortTitle: 'PDF to PDF/A', badge: 'Experimental' },
  'any-to-pdf': { title: 'Convert to PDF', shortTitle: 'Convert to PDF' },
  'word-to-pdf': { title: 'Document to PDF', shortTitle: 'Document to PDF' },
  'powerpoint-to-pdf': { title: 'PowerPoint to PDF', shortTitle: 'PPT to PDF' },
  'excel-to-pdf': { title: 'Spreadsheet to PDF', shortTitle: 'Spreadsheet to PDF' },
  'publisher-to-pdf': { title: 'Publisher to PDF', shortTitle: 'Publisher to PDF' },
  'image-to-pdf': { title: 'Image to PDF', shortTitle: 'Image to PDF' },
  'jpg-to-pdf': { title: 'JPG to PDF', shortTitle: 'JPG to PDF' },
  'png-to-pdf': { title: 'PNG to PDF', shortTitle: 'PNG to PDF' },
  'webp-to-pdf': { title: 'WEBP to PDF', shortTitle: 'WEBP to PDF' },
  'heic-to-pdf': { title: 'HEIC to PDF', shortTitle: 'HEIC to PDF' },
  'svg-to-pdf': { title: 'SVG to PDF', shortTitle: 'SVG to PDF' },
  'tiff-to-pdf': { title: 'TIFF to PDF', shortTitle: 'TIFF to PDF' },
  'docx-to-pdf': { title: 'DOCX to PDF', shortTitle: 'DOCX to PDF' },
  'pptx-to-pdf': { title: 'PPTX to PDF', shortTitle: 'PPTX to PDF' },
  'xlsx-to-pdf': { title: 'XLSX to PDF', shortTitle: 'XLSX to PDF' },
  'doc-to-pdf': { title: 'DOC to PDF', shortTitle: 'DOC to PDF' },
  'ppt-to-pdf': { title: 'PPT to PDF', shortTitle: 'PPT to PDF' },
  'xls-to-pdf': { title: 'XLS to PDF', shortTitle: 'XLS to PDF' },
  'odt-to-pdf': { title: 'ODT to PDF', shortTitle: 'ODT to PDF' },
  'odg-to-pdf': { title: 'ODG to PDF', shortTitle: 'ODG to PDF' },
  'ods-to-pdf': { title: 'ODS to PDF', shortTitle: 'ODS to PDF' },
  'odp-to-pdf': { title: 'ODP to PDF', shortTitle: 'ODP to PDF' },
  'text-to-pdf': { title: 'Text to PDF', shortTitle: 'Text to PDF' },
  'rtf-to-pdf': { title: 'RTF to PDF', shortTitle: 'RTF to PDF' },
  'epub-to-pdf': { title: 'EPUB to PDF', shortTitle: 'EPUB to PDF' },
  'markdown-to-pdf': { title: 'Markdown to PDF', shortTitle: 'MD to PDF' },
  'pub-to-pdf': { title: 'PUB to PDF', shortTitle: 'PUB to PDF' },
};
