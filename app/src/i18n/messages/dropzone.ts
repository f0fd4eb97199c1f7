import { countPhrase, files } from '../countPhrase';

export interface DropzoneMessages {
  defaultTitle: string;
  addFiles: (formats: string) => string;
  dropHere: string;
  chooseFiles: string;
  supportedFormats: string;
  moreFormats: (count: number) => string;
  chooseOnPhone: string;
  largeFile: (count: number, size: string) => string;
  validation: {
    oversized: (count: number, limit: string) => string;
    totalTooLarge: (limit: string) => string;
    singleFileOnly: string;
  };
  dropped: {
    none: string;
    unsupported: string;
    mixed: string;
    onePdf: string;
    oneImage: string;
  };
}

export const vi: DropzoneMessages = {
  defaultTitle: 'Kéo và thả file vào đây',
  addFiles: (formats) => `Thêm tệp ${formats}`,
  dropHere: 'Thả tệp vào đây',
  chooseFiles: 'Chọn tệp',
  supportedFormats: 'Các định dạng hỗ trợ:',
  moreFormats: (count) => `+${count} định dạng`,
  chooseOnPhone: 'Chọn tệp trên điện thoại',
  largeFile: (count, size) => `${count} tệp lớn (${size}) có thể cần thêm thời gian xử lý.`,
  validation: {
    oversized: (count, limit) => `Đã bỏ qua ${count} tệp lớn hơn giới hạn ${limit}.`,
    totalTooLarge: (limit) => `Tổng dung lượng tệp vượt giới hạn ${limit} cho một lần chọn.`,
    singleFileOnly: 'Công cụ này chỉ nhận một tệp trong mỗi lần chọn.',
  },
  dropped: {
    none: 'Chưa có tệp nào được chọn.',
    unsupported: 'Chỉ nhận tệp PDF hoặc ảnh JPG, PNG, WebP.',
    mixed: 'Hãy chọn riêng PDF hoặc riêng ảnh, không trộn lẫn trong một lần.',
    onePdf: 'Mỗi lần chỉ xử lý một tệp PDF.',
    oneImage: 'Mỗi lần chỉ chia một ảnh.',
  },
};

export const en: DropzoneMessages = {
  defaultTitle: 'Drag and drop files here',
  addFiles: (formats) => `Add ${formats} files`,
  dropHere: 'Drop files here',
  chooseFiles: 'Choose files',
  supportedFormats: 'Supported formats:',
  moreFormats: (count) => `+${count} formats`,
  chooseOnPhone: 'Choose files on your phone',
  largeFile: (count, size) => `${countPhrase(count, 'large file')} (${size}) may take longer to process.`,
  validation: {
    oversized: (count, limit) => `Skipped ${files(count)} larger than the ${limit} limit.`,
    totalTooLarge: (limit) => `The selected files exceed the ${limit} total limit for one selection.`,
    singleFileOnly: 'This tool takes only one file per selection.',
  },
  dropped: {
    none: 'No file selected.',
    unsupported: 'Only PDF files or JPG, PNG, WebP images are accepted.',
    mixed: 'Choose either PDFs or images, not both at once.',
    onePdf: 'Only one PDF file can be processed at a time.',
    oneImage: 'Only one image can be cut at a time.',
  },
};
