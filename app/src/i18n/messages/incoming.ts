export interface IncomingMessages {
  title: string;
  chooseTool: string;
  unsupported: string;
  close: string;
}

export const vi: IncomingMessages = {
  title: '',
  chooseTool: '',
  unsupported: 'Zarvo PDF chưa xử lý được loại tệp này.',
  close: '',
};

export const en: IncomingMessages = {
  title: '',
  chooseTool: '',
  unsupported: 'Zarvo PDF cannot work with this kind of file yet.',
  close: '',
};
