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
    openingPages: 'Đang mở các trang...',
    openingFile: (done, total) => `Đang mở tệp ${done}/${total}...`,
    reading: (count) => `Đang đọc và ghép ${count} tệp PDF...`,
    merging: (done, total) => `Đang ghép tệp ${done}/${total} và giữ nguyên thứ tự trang...`,
    done: 'Hoàn tất! Tệp PDF đã sẵn sàng.',
    title: 'Đang ghép nối các tệp PDF của bạn...',
    wait: 'Vui lòng chờ trong giây lát...',
    hint: 'Hệ thống đang tổng hợp và sắp xếp lại các trang. Tệp mới sẽ sẵn sàng ngay khi đạt 100%.',
  },
  errors: {
    openPages: 'Không mở được các trang: ',
    skipped: (count, names) => `Đã bỏ qua ${count} tệp không đọc hoặc chuyển đổi được: ${names}`,
    needTwo: 'Vui lòng chọn ít nhất 2 file để tiến hành ghép nối!',
    needOne: 'Vui lòng chọn ít nhất 1 file để tiến hành ghép nối!',
    cancelled: 'Đã hủy thao tác ghép PDF.',
    failed: 'Đã xảy ra lỗi khi ghép file: ',
  },
  success: {
    title: 'Đã ghép PDF thành công!',
    subtext: 'Tệp tài liệu mới đã sẵn sàng để tải xuống.',
    download: (size) => `Tải về PDF (${size})`,
    again: 'Ghép các tệp khác',
  },
  dropzoneTitle: 'Thả các tệp cần ghép',
  list: {
    heading: (count) => `Danh sách tệp tin (${count} file)`,
    totalPages: (count) => `Tổng: ${count} trang`,
    totalSize: (size) => `Dung lượng: ${size}`,
    modeFiles: 'Các tệp',
    modePages: 'Trang',
    clearAll: 'Xóa tất cả',
    pages: (count) => `${count} trang`,
    moveUp: 'Di chuyển lên trên',
    moveDown: 'Di chuyển xuống dưới',
    dragHint: 'Kéo thả để đổi thứ tự ghép',
    remove: 'Xóa khỏi danh sách',
    addMore: 'Thêm tệp khác',
    start: (count) => `Bắt đầu Ghép ${count} file PDF`,
  },
};

export const en: MergeMessages = {
  progress: {
    openingPages: 'Opening the pages...',
    openingFile: (done, total) => `Opening file ${done}/${total}...`,
    reading: (count) => `Reading and merging ${pdfFiles(count)}...`,
    merging: (done, total) => `Merging file ${done}/${total}, keeping the page order...`,
    done: 'Done! Your PDF is ready.',
    title: 'Merging your PDF files...',
    wait: 'Please wait a moment...',
    hint: 'Collecting and ordering the pages. The new file is ready as soon as this reaches 100%.',
  },
  errors: {
    openPages: 'Could not open the pages: ',
    skipped: (count, names) => `Skipped ${files(count)} that could not be read or converted: ${names}`,
    needTwo: 'Please choose at least 2 files to merge.',
    needOne: 'Please choose at least 1 file to proceed.',
    cancelled: 'PDF merge cancelled.',
    failed: 'Something went wrong while merging: ',
  },
  success: {
    title: 'PDF merged!',
    subtext: 'Your new document is ready to download.',
    download: (size) => `Download PDF (${size})`,
    again: 'Merge other files',
  },
  dropzoneTitle: 'Drop the files to merge',
  list: {
    heading: (count) => `Files (${files(count)})`,
    totalPages: (count) => `Total: ${pages(count)}`,
    totalSize: (size) => `Size: ${size}`,
    modeFiles: 'Files',
    modePages: 'Pages',
    clearAll: 'Clear all',
    pages: (count) => pages(count),
    moveUp: 'Move up',
    moveDown: 'Move down',
    dragHint: 'Drag to change the merge order',
    remove: 'Remove from list',
    addMore: 'Add more files',
    start: (count) => `Merge ${pdfFiles(count)}`,
  },
};
