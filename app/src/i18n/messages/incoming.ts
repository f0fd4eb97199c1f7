export interface IncomingMessages {
  title: string;
  chooseTool: string;
  unsupported: string;
  close: string;
}

export const vi: IncomingMessages = {
  title: 'Mở tệp bằng Zarvo PDF',
  chooseTool: 'Bạn muốn làm gì với tệp này?',
  unsupported: 'Zarvo PDF chưa xử lý được loại tệp này.',
  close: 'Đóng',
};

export const en: IncomingMessages = {
  title: 'Open a file in Zarvo PDF',
  chooseTool: 'What would you like to do with this file?',
  unsupported: 'Zarvo PDF cannot work with this kind of file yet.',
  close: 'Close',
};
