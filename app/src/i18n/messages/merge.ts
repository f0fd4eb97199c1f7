import { files, pages, pdfFiles } from '../countPhrase';

export interface MergeMessages {
  progress: {
    openingPages: string;
    openingFile: (done: number, total: number) => string;
    reading: (count: number) => string;
    merging: (done: number, total: number) => string;
    done: string;
    title: string;
    wait: string;
    hint: string;
  };
  errors: {
    openPages: string;
    skipped: (count: number, names: string) => string;
    needTwo: string;
    needOne: string;
    cancelled: string;
    failed: string;
  };
  success: {
    title: string;
    subtext: string;
    download: (size: string) => string;
    again: string;
  };
  dropzoneTitle: string;
  list: {
    heading: (count: number) => string;
    totalPages: (count: number) => string;
    totalSize: (size: string) => string;
    modeFiles: string;
    modePages: string;
    clearAll: string;
    pages: (count: number) => string;
    moveUp: string;
    moveDown: string;
    dragHint: string;
    remove: string;
    addMore: string;
    start: (count: number) => string;
  };
}

export const vi: MergeMessages = {
  progress: {
    openingPages: '',
    openingFile: (done: number, total: number) => `Đang mở tệp ${done}/${total}...`,
    reading: (count: number) => `Đang đọc và ghép ${count} tệp PDF...`,
    merging: (done: number, total: number) => `Đang ghép tệp ${done}/${total} và giữ nguyên thứ tự trang...`,
    done: '',
    title: '',
    wait: '',
    hint: '',
  },
  errors: {
    openPages: 'Không mở được các trang: ',
    skipped: (count: number, names: string) => `Đã bỏ qua ${count} tệp không đọc hoặc chuyển đổi được: ${names}`,
    needTwo: '',
    needOne: 'Vui lòng chọn ít nhất 1 file để tiến hành ghép nối!',
    cancelled: 'Đã hủy thao tác ghép PDF.',
    failed: 'Đã xảy ra lỗi khi ghép file: ',
  },
  success: {
    title: '',
    subtext: '',
    download: (size: string) => `Tải về PDF (${size})`,
    again: '',
  },
  dropzoneTitle: '',
  list: {
    heading: (count: number) => `Danh sách tệp tin (${count} file)`,
    totalPages: (count: number) => `Tổng: ${count} trang`,
    totalSize: (size: string) => `Dung lượng: ${size}`,
    modeFiles: '',
    modePages: '',
    clearAll: '',
    pages: (count: number) => `${count} trang`,
    moveUp: '',
    moveDown: '',
    dragHint: '',
    remove: '',
    addMore: '',
    start: (count: number) => `Bắt đầu Ghép ${count} file PDF`,
  },
};

export const en: MergeMessages = {
  progress: {
    openingPages: '',
    openingFile: (done: number, total: number) => `Opening file ${done}/${total}...`,
    reading: (count: number) => `Reading and merging ${pdfFiles(count)}...`,
    merging: (done: number, total: number) => `Merging file ${done}/${total}, keeping the page order...`,
    done: '',
    title: '',
    wait: '',
    hint: '',
  },
  errors: {
    openPages: 'Could not open the pages: ',
    skipped: (count: number, names: string) => `Skipped ${files(count)} that could not be read or converted: ${names}`,
    needTwo: '',
    needOne: 'Please choose at least 1 file to proceed.',
    cancelled: 'PDF merge cancelled.',
    failed: 'Something went wrong while merging: ',
  },
  success: {
    title: '',
    subtext: '',
    download: (size: string) => `Download PDF (${size})`,
    again: '',
  },
  dropzoneTitle: '',
  list: {
    heading: (count: number) => `Files (${files(count)})`,
    totalPages: (count: number) => `Total: ${pages(count)}`,
    totalSize: (size: string) => `Size: ${size}`,
    modeFiles: '',
    modePages: '',
    clearAll: '',
    pages: (count: number) => `${pages(count)}`,
    moveUp: '',
    moveDown: '',
    dragHint: '',
    remove: '',
    addMore: '',
    start: (count: number) => `Merge ${pdfFiles(count)}`,
  },
};
