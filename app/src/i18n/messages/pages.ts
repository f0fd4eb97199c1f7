export interface PagesMessages {
  page: (page: number) => string;
  rotateLeft: string;
  rotateRight: string;
  deletePage: string;
  moveLeft: string;
  moveRight: string;
  duplicatePage: string;
  dragHint: string;
  removeImage: string;
}

export const vi: PagesMessages = {
  page: (page: number) => `Trang ${page}`,
  rotateLeft: '',
  rotateRight: '',
  deletePage: '',
  moveLeft: '',
  moveRight: '',
  duplicatePage: '',
  dragHint: '',
  removeImage: '',
};

export const en: PagesMessages = {
  page: (page: number) => `Page ${page}`,
  rotateLeft: '',
  rotateRight: '',
  deletePage: '',
  moveLeft: '',
  moveRight: '',
  duplicatePage: '',
  dragHint: '',
  removeImage: '',
};
