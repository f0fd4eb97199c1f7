export interface PrefsMessages {
  language: string;
  theme: {
    label: (theme: string) => string;
    system: string;
    light: string;
    dark: string;
  };
  document: {
    title: string;
    description: string;
  };
}

export const vi: PrefsMessages = {
  language: 'Ngôn ngữ',
  theme: {
    label: (theme) => `Giao diện: ${theme}`,
    system: 'Theo hệ thống',
    light: 'Sáng',
    dark: 'Tối',
  },
  document: {
    title: 'Zarvo PDF • Công cụ xử lý PDF trực tuyến thông minh',
    description: 'Zarvo PDF - Nền tảng xử lý tài liệu PDF: Ghép PDF, Sắp xếp/Xoay/Xóa trang, Chuyển đổi định dạng PDF sang Word, Ảnh, Excel và ngược lại.',
  },
};

export const en: PrefsMessages = {
  language: 'Language',
  theme: {
    label: (theme) => `Theme: ${theme}`,
    system: 'System',
    light: 'Light',
    dark: 'Dark',
  },
  document: {
    title: 'Zarvo PDF • Smart online PDF tools',
    description: 'Zarvo PDF - PDF tools in your browser: merge PDFs, reorder/rotate/delete pages, convert PDF to Word, images, Excel and back.',
  },
};
