export interface NavMessages {
  brandHome: string;
  closeMenu: string;
  toggleSidebar: string;
  overview: string;
  reader: string;
  allTools: string;
  download: string;
  getWindowsApp: string;
  groups: {
    organize: string;
    security: string;
    convert: string;
  };
  flyouts: {
    security: string;
    securityMenu: string;
    convert: string;
    convertMenu: string;
    pageTools: string;
  };
  items: {
    mergePdf: string;
    organizePages: string;
    editText: string;
    removeBackground: string;
    watermark: string;
    merge: string;
    split: string;
    rotate: string;
    deletePages: string;
    cropPdf: string;
    compress: string;
    pageNumbers: string;
    extractPages: string;
    protect: string;
    unlock: string;
    flatten: string;
    pdfToImage: string;
    pdfToText: string;
    textToPdf: string;
  };
  badges: {
    experimental: string;
  };
  pairs: {
    'pdf-any': string;
    'pdf-word': string;
    'pdf-docx': string;
    'pdf-powerpoint': string;
    'pdf-pptx': string;
    'pdf-excel': string;
    'pdf-image': string;
    'pdf-png': string;
    'pdf-svg': string;
    'pdf-rtf': string;
    'pdf-epub': string;
    'pdf-markdown': string;
  };
  pdfToExcelCsv: string;
  missingTool: (id: string) => string;
}

export const vi: NavMessages = {
  brandHome: 'Về trang tổng quan Zarvo PDF',
  closeMenu: 'Đóng menu',
  toggleSidebar: 'Thu gọn / Mở rộng menu',
  overview: 'Tổng quan',
  reader: 'Đọc PDF',
  allTools: 'Toàn bộ công cụ',
  download: 'Tải ứng dụng',
  getWindowsApp: 'Tải ứng dụng cho Windows',
  groups: {
    organize: 'Ghép và sửa',
    security: 'Bảo mật',
    convert: 'Chuyển đổi',
  },
  flyouts: {
    security: 'Bảo mật PDF',
    securityMenu: 'Công cụ Bảo mật & Nâng cao',
    convert: 'Chuyển đổi',
    convertMenu: 'Công cụ chuyển đổi',
    pageTools: 'Nén và cắt',
  },
  items: {
    mergePdf: 'Ghép PDF',
    organizePages: 'Sắp xếp trang',
    editText: 'Chỉnh sửa văn bản',
    removeBackground: 'Xóa phông nền',
    watermark: 'Watermark',
    merge: 'Ghép',
    split: 'Tách',
    rotate: 'Xoay',
    deletePages: 'Xóa các trang',
    cropPdf: 'Cắt',
    compress: 'Nén',
    pageNumbers: 'Đánh số trang',
    extractPages: 'Trích xuất các trang',
    protect: 'Bảo vệ',
    unlock: 'Mở khóa',
    flatten: 'Làm phẳng',
    pdfToImage: 'PDF ↔ Hình ảnh',
    pdfToText: 'PDF → Văn bản',
    textToPdf: 'Văn bản → PDF',
  },
  badges: {
    experimental: 'Thử nghiệm',
  },
  pairs: {
    'pdf-any': 'PDF ↔ Mọi định dạng',
    'pdf-word': 'PDF ↔ Word',
    'pdf-docx': 'PDF ↔ DOCX',
    'pdf-powerpoint': 'PDF ↔ PowerPoint',
    'pdf-pptx': 'PDF ↔ PPTX',
    'pdf-excel': 'PDF ↔ Excel/CSV',
    'pdf-image': 'PDF ↔ Ảnh',
    'pdf-png': 'PNG ↔ PDF',
    'pdf-svg': 'SVG ↔ PDF',
    'pdf-rtf': 'PDF ↔ RTF',
    'pdf-epub': 'PDF ↔ EPUB',
    'pdf-markdown': 'PDF ↔ Markdown',
  },
  pdfToExcelCsv: 'PDF sang Excel/CSV',
  missingTool: (id) => `Không tìm thấy metadata cho công cụ "${id}".`,
};

export const en: NavMessages = {
  brandHome: 'Go to the Zarvo PDF overview',
  closeMenu: 'Close menu',
  toggleSidebar: 'Toggle menu',
  overview: 'Overview',
  reader: 'PDF Reader',
  allTools: 'All tools',
  download: 'Download the app',
  getWindowsApp: 'Get the Windows app',
  groups: {
    organize: 'Merge and edit',
    security: 'Security',
    convert: 'Convert',
  },
  flyouts: {
    security: 'PDF security',
    securityMenu: 'Security & advanced tools',
    convert: 'Convert',
    convertMenu: 'Conversion tools',
    pageTools: 'Compress and cut',
  },
  items: {
    mergePdf: 'Merge PDF',
    organizePages: 'Organize pages',
    editText: 'Edit text',
    removeBackground: 'Remove background',
    watermark: 'Watermark',
    merge: 'Merge',
    split: 'Split',
    rotate: 'Rotate',
    deletePages: 'Delete pages',
    cropPdf: 'Crop',
    compress: 'Compress',
    pageNumbers: 'Page numbers',
    extractPages: 'Extract pages',
    protect: 'Protect',
    unlock: 'Unlock',
    flatten: 'Flatten',
    pdfToImage: 'PDF ↔ Image',
    pdfToText: 'PDF → Text',
    textToPdf: 'Text → PDF',
  },
  badges: {
    experimental: 'Experimental',
  },
  pairs: {
    'pdf-any': 'PDF ↔ Any format',
    'pdf-word': 'PDF ↔ Word',
    'pdf-docx': 'PDF ↔ DOCX',
    'pdf-powerpoint': 'PDF ↔ PowerPoint',
    'pdf-pptx': 'PDF ↔ PPTX',
    'pdf-excel': 'PDF ↔ Excel/CSV',
    'pdf-image': 'PDF ↔ Image',
    'pdf-png': 'PNG ↔ PDF',
    'pdf-svg': 'SVG ↔ PDF',
    'pdf-rtf': 'PDF ↔ RTF',
    'pdf-epub': 'PDF ↔ EPUB',
    'pdf-markdown': 'PDF ↔ Markdown',
  },
  pdfToExcelCsv: 'PDF to Excel/CSV',
  missingTool: (id) => `No metadata found for the tool "${id}".`,
};
