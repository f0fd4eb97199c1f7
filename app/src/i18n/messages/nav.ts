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
  brandHome: '',
  closeMenu: '',
  toggleSidebar: '',
  overview: '',
  reader: '',
  allTools: '',
  download: '',
  getWindowsApp: '',
  groups: {
    organize: '',
    security: '',
    convert: '',
  },
  flyouts: {
    security: '',
    securityMenu: '',
    convert: '',
    convertMenu: '',
    pageTools: '',
  },
  items: {
    mergePdf: '',
    organizePages: '',
    editText: '',
    removeBackground: '',
    watermark: '',
    merge: '',
    split: '',
    rotate: '',
    deletePages: '',
    cropPdf: '',
    compress: '',
    pageNumbers: '',
    extractPages: '',
    protect: '',
    unlock: '',
    flatten: '',
    pdfToImage: '',
    pdfToText: '',
    textToPdf: '',
  },
  badges: {
    experimental: '',
  },
  pairs: {
    'pdf-any': '',
    'pdf-word': '',
    'pdf-docx': '',
    'pdf-powerpoint': '',
    'pdf-pptx': '',
    'pdf-excel': '',
    'pdf-image': '',
    'pdf-png': '',
    'pdf-svg': '',
    'pdf-rtf': '',
    'pdf-epub': '',
    'pdf-markdown': '',
  },
  pdfToExcelCsv: '',
  missingTool: (id: string) => `Không tìm thấy metadata cho công cụ "${id}".`,
};

export const en: NavMessages = {
  brandHome: '',
  closeMenu: '',
  toggleSidebar: '',
  overview: '',
  reader: '',
  allTools: '',
  download: '',
  getWindowsApp: '',
  groups: {
    organize: '',
    security: '',
    convert: '',
  },
  flyouts: {
    security: '',
    securityMenu: '',
    convert: '',
    convertMenu: '',
    pageTools: '',
  },
  items: {
    mergePdf: '',
    organizePages: '',
    editText: '',
    removeBackground: '',
    watermark: '',
    merge: '',
    split: '',
    rotate: '',
    deletePages: '',
    cropPdf: '',
    compress: '',
    pageNumbers: '',
    extractPages: '',
    protect: '',
    unlock: '',
    flatten: '',
    pdfToImage: '',
    pdfToText: '',
    textToPdf: '',
  },
  badges: {
    experimental: '',
  },
  pairs: {
    'pdf-any': '',
    'pdf-word': '',
    'pdf-docx': '',
    'pdf-powerpoint': '',
    'pdf-pptx': '',
    'pdf-excel': '',
    'pdf-image': '',
    'pdf-png': '',
    'pdf-svg': '',
    'pdf-rtf': '',
    'pdf-epub': '',
    'pdf-markdown': '',
  },
  pdfToExcelCsv: '',
  missingTool: (id: string) => `No metadata found for the tool "${id}".`,
};
