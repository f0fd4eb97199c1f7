// The records of the program's 64 tools, in display order: id, Vietnamese
// title and short title, category, colour and badge. The tool catalogue adds
// the rules of what is shown; the message catalogue makes its Vietnamese
// `tools` namespace from these records.

export type ToolCategory = 'organize' | 'security' | 'convert-from' | 'convert-to';

interface ToolRecordSource {
  readonly id: string;
  readonly title: string;
  readonly shortTitle: string;
  readonly category: ToolCategory;
  readonly color: string;
  readonly badge?: string;
}

// Display order: every list built from the catalogue shows its tools in this
// order. Each category's tools stand together.
const records = [
  // organize
  { id: 'view-pdf', title: 'Trình xem PDF', shortTitle: 'Đọc PDF', category: 'organize', color: '#0f766e' },
  { id: 'merge', title: 'Ghép PDF', shortTitle: 'Ghép PDF', category: 'organize', color: '#ef4444' },
  { id: 'split', title: 'Tách', shortTitle: 'Tách', category: 'organize', color: '#f97316' },
  { id: 'extract-pages', title: 'Trích xuất các trang PDF', shortTitle: 'Trích xuất trang', category: 'organize', color: '#8b5cf6' },
  { id: 'compress', title: 'Nén', shortTitle: 'Nén', category: 'organize', color: '#0284c7' },
  { id: 'edit-pdf', title: 'Chỉnh sửa văn bản', shortTitle: 'Chỉnh sửa văn bản', category: 'organize', color: '#7c3aed' },
  { id: 'remove-background', title: 'Xóa phông nền', shortTitle: 'Xóa phông nền', category: 'organize', color: '#db2777' },
  { id: 'crop-pdf', title: 'Cắt trang PDF', shortTitle: 'Cắt', category: 'organize', color: '#0d9488' },
  { id: 'organize', title: 'Sắp xếp trang PDF', shortTitle: 'Sắp xếp trang', category: 'organize', color: '#8b5cf6' },
  { id: 'rotate', title: 'Xoay', shortTitle: 'Xoay', category: 'organize', color: '#6366f1' },
  { id: 'delete-pages', title: 'Xóa trang PDF', shortTitle: 'Xóa trang', category: 'organize', color: '#f43f5e' },
  { id: 'page-numbers', title: 'Đánh số trang PDF', shortTitle: 'Đánh số trang', category: 'organize', color: '#06b6d4' },
  { id: 'watermark', title: 'Đóng dấu Watermark', shortTitle: 'Watermark', category: 'organize', color: '#f59e0b' },
  // security
  { id: 'protect-pdf', title: 'Bảo vệ PDF', shortTitle: 'Bảo vệ', category: 'security', color: '#ec4899' },
  { id: 'unlock-pdf', title: 'Mở khóa PDF', shortTitle: 'Mở khóa', category: 'security', color: '#e11d48' },
  { id: 'flatten-pdf', title: 'Làm phẳng PDF', shortTitle: 'Làm phẳng', category: 'security', color: '#fb7185' },
  // convert-from
  { id: 'pdf-ocr', title: 'PDF OCR', shortTitle: 'OCR PDF', category: 'convert-from', color: '#10b981' },
  { id: 'pdf-to-any', title: 'Chuyển PDF sang...', shortTitle: 'Chuyển PDF sang...', category: 'convert-from', color: '#6366f1' },
  { id: 'pdf-to-word', title: 'PDF sang Word', shortTitle: 'PDF sang Word', category: 'convert-from', color: '#2563eb' },
  { id: 'pdf-to-powerpoint', title: 'PDF sang PowerPoint', shortTitle: 'PDF sang PPT', category: 'convert-from', color: '#ea580c' },
  { id: 'pdf-to-excel', title: 'PDF sang Excel', shortTitle: 'PDF sang Excel', category: 'convert-from', color: '#16a34a' },
  { id: 'pdf-to-image', title: 'PDF sang hình ảnh', shortTitle: 'PDF sang Ảnh', category: 'convert-from', color: '#059669' },
  { id: 'pdf-to-png', title: 'PDF sang PNG', shortTitle: 'PDF sang PNG', category: 'convert-from', color: '#0891b2' },
  { id: 'pdf-to-svg', title: 'PDF sang SVG', shortTitle: 'PDF sang SVG', category: 'convert-from', color: '#8b5cf6' },
  { id: 'pdf-to-tiff', title: 'PDF sang TIFF', shortTitle: 'PDF sang TIFF', category: 'convert-from', color: '#4f46e5' },
  { id: 'pdf-to-docx', title: 'PDF sang DOCX', shortTitle: 'PDF sang DOCX', category: 'convert-from', color: '#1d4ed8' },
  { id: 'pdf-to-pptx', title: 'PDF sang PPTX', shortTitle: 'PDF sang PPTX', category: 'convert-from', color: '#c2410c' },
  { id: 'pdf-to-xlsx', title: 'PDF sang XLSX', shortTitle: 'PDF sang XLSX', category: 'convert-from', color: '#15803d' },
  { id: 'pdf-to-odt', title: 'PDF sang ODT', shortTitle: 'PDF sang ODT', category: 'convert-from', color: '#0284c7' },
  { id: 'pdf-to-ods', title: 'PDF sang ODS', shortTitle: 'PDF sang ODS', category: 'convert-from', color: '#047857' },
  { id: 'pdf-to-odp', title: 'PDF sang ODP', shortTitle: 'PDF sang ODP', category: 'convert-from', color: '#b45309' },
  { id: 'pdf-to-text', title: 'PDF sang Văn bản', shortTitle: 'PDF sang TXT', category: 'convert-from', color: '#0d9488' },
  { id: 'pdf-to-rtf', title: 'PDF sang RTF', shortTitle: 'PDF sang RTF', category: 'convert-from', color: '#9333ea' },
  { id: 'pdf-to-epub', title: 'PDF sang EPUB', shortTitle: 'PDF sang EPUB', category: 'convert-from', color: '#65a30d' },
  { id: 'pdf-to-html', title: 'PDF sang HTML', shortTitle: 'PDF sang HTML', category: 'convert-from', color: '#e11d48' },
  { id: 'pdf-to-markdown', title: 'PDF sang Markdown', shortTitle: 'PDF sang MD', category: 'convert-from', color: '#475569' },
  { id: 'pdf-a', title: 'PDF sang PDF/A', shortTitle: 'PDF sang PDF/A', category: 'convert-from', color: '#6366f1', badge: 'Thử nghiệm' },
  // convert-to
  { id: 'any-to-pdf', title: 'Chuyển sang PDF', shortTitle: 'Chuyển sang PDF', category: 'convert-to', color: '#6366f1' },
  { id: 'word-to-pdf', title: 'Tài liệu sang PDF', shortTitle: 'Tài liệu sang PDF', category: 'convert-to', color: '#2563eb' },
  { id: 'powerpoint-to-pdf', title: 'PowerPoint sang PDF', shortTitle: 'PPT sang PDF', category: 'convert-to', color: '#ea580c' },
  { id: 'excel-to-pdf', title: 'Bảng tính sang PDF', shortTitle: 'Bảng tính sang PDF', category: 'convert-to', color: '#16a34a' },
  { id: 'publisher-to-pdf', title: 'Publisher sang PDF', shortTitle: 'Publisher sang PDF', category: 'convert-to', color: '#0d9488' },
  { id: 'image-to-pdf', title: 'Hình ảnh sang PDF', shortTitle: 'Ảnh sang PDF', category: 'convert-to', color: '#059669' },
  { id: 'jpg-to-pdf', title: 'JPG sang PDF', shortTitle: 'JPG sang PDF', category: 'convert-to', color: '#d97706' },
  { id: 'png-to-pdf', title: 'PNG sang PDF', shortTitle: 'PNG sang PDF', category: 'convert-to', color: '#0891b2' },
  { id: 'webp-to-pdf', title: 'WEBP sang PDF', shortTitle: 'WEBP sang PDF', category: 'convert-to', color: '#7c3aed' },
  { id: 'heic-to-pdf', title: 'HEIC sang PDF', shortTitle: 'HEIC sang PDF', category: 'convert-to', color: '#c026d3' },
  { id: 'svg-to-pdf', title: 'SVG sang PDF', shortTitle: 'SVG sang PDF', category: 'convert-to', color: '#8b5cf6' },
  { id: 'tiff-to-pdf', title: 'TIFF sang PDF', shortTitle: 'TIFF sang PDF', category: 'convert-to', color: '#4f46e5' },
  { id: 'docx-to-pdf', title: 'DOCX sang PDF', shortTitle: 'DOCX sang PDF', category: 'convert-to', color: '#1d4ed8' },
  { id: 'pptx-to-pdf', title: 'PPTX sang PDF', shortTitle: 'PPTX sang PDF', category: 'convert-to', color: '#c2410c' },
  { id: 'xlsx-to-pdf', title: 'XLSX sang PDF', shortTitle: 'XLSX sang PDF', category: 'convert-to', color: '#15803d' },
  { id: 'doc-to-pdf', title: 'DOC sang PDF', shortTitle: 'DOC sang PDF', category: 'convert-to', color: '#1e40af' },
  { id: 'ppt-to-pdf', title: 'PPT sang PDF', shortTitle: 'PPT sang PDF', category: 'convert-to', color: '#9a3412' },
  { id: 'xls-to-pdf', title: 'XLS sang PDF', shortTitle: 'XLS sang PDF', category: 'convert-to', color: '#166534' },
  { id: 'odt-to-pdf', title: 'ODT sang PDF', shortTitle: 'ODT sang PDF', category: 'convert-to', color: '#0284c7' },
  { id: 'odg-to-pdf', title: 'ODG sang PDF', shortTitle: 'ODG sang PDF', category: 'convert-to', color: '#ca8a04' },
  { id: 'ods-to-pdf', title: 'ODS sang PDF', shortTitle: 'ODS sang PDF', category: 'convert-to', color: '#047857' },
  { id: 'odp-to-pdf', title: 'ODP sang PDF', shortTitle: 'ODP sang PDF', category: 'convert-to', color: '#b45309' },
  { id: 'text-to-pdf', title: 'Văn bản sang PDF', shortTitle: 'Văn bản sang PDF', category: 'convert-to', color: '#475569' },
  { id: 'rtf-to-pdf', title: 'RTF sang PDF', shortTitle: 'RTF sang PDF', category: 'convert-to', color: '#9333ea' },
  { id: 'epub-to-pdf', title: 'EPUB sang PDF', shortTitle: 'EPUB sang PDF', category: 'convert-to', color: '#65a30d' },
  { id: 'markdown-to-pdf', title: 'Markdown sang PDF', shortTitle: 'MD sang PDF', category: 'convert-to', color: '#334155' },
  { id: 'pub-to-pdf', title: 'PUB sang PDF', shortTitle: 'PUB sang PDF', category: 'convert-to', color: '#0f766e' },
] as const satisfies readonly ToolRecordSource[];

/** A catalogue tool id; tables keyed by it (`Record<ToolId, …>`) are checked for completeness. */
export type ToolId = (typeof records)[number]['id'];

export interface ToolRecord {
  readonly id: ToolId;
  /** Vietnamese title. */
  readonly title: string;
  /** Vietnamese short title, for tiles, menus and pickers. */
  readonly shortTitle: string;
  readonly category: ToolCategory;
  /** "#" and six lowercase hexadecimal digits. */
  readonly color: string;
  /** Vietnamese badge text; absent (not empty) on every tool without one. */
  readonly badge?: string;
}

/** The 64 tools in display order. */
export const ToolCatalog: readonly ToolRecord[] = Object.freeze(
  records.map((record): ToolRecord => Object.freeze({ ...record })),
);

/** One tool's entry in the `tools` namespace of the message catalogue. */
export interface ToolEntryMessages {
  readonly title: string;
  readonly shortTitle: string;
  /** Present only for the tools that carry a badge. */
  readonly badge?: string;
}

/** The `tools` namespace: every tool's title, short title and badge. */
export interface ToolsMessages extends Readonly<Record<ToolId, ToolEntryMessages>> {}
