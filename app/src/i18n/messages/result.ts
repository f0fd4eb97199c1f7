export interface ResultMessages {
  fileName: string;
  download: string;
  discard: string;
  startOver: string;
  share: string;
  print: string;
  exporting: string;
  exportAs: string;
  continueTitle: string;
  showLess: string;
  showMore: string;
}

export const vi: ResultMessages = {
  fileName: 'Tên tệp',
  download: 'Tải file xuống',
  discard: 'Xóa kết quả này',
  startOver: 'Bắt đầu lại',
  share: 'Chia sẻ',
  print: 'In',
  exporting: 'Đang xuất...',
  exportAs: 'Xuất sang định dạng khác',
  continueTitle: 'Tiếp tục công cụ khác',
  showLess: 'Ẩn bớt',
  showMore: 'Hiển thị thêm',
};

export const en: ResultMessages = {
  fileName: 'File name',
  download: 'Download file',
  discard: 'Discard this result',
  startOver: 'Start over',
  share: 'Share',
  print: 'Print',
  exporting: 'Exporting...',
  exportAs: 'Export to another format',
  continueTitle: 'Continue with another tool',
  showLess: 'Show less',
  showMore: 'Show more',
};
