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
  page: (page) => `Trang ${page}`,
  rotateLeft: 'Xoay ngược chiều (-90°)',
  rotateRight: 'Xoay xuôi chiều (+90°)',
  deletePage: 'Xóa trang này',
  moveLeft: 'Di chuyển sang trái',
  moveRight: 'Di chuyển sang phải',
  duplicatePage: 'Nhân bản trang này',
  dragHint: 'Kéo thả để đổi vị trí trang',
  removeImage: 'Bỏ ảnh này',
};

export const en: PagesMessages = {
  page: (page) => `Page ${page}`,
  rotateLeft: 'Rotate counter-clockwise (-90°)',
  rotateRight: 'Rotate clockwise (+90°)',
  deletePage: 'Delete this page',
  moveLeft: 'Move left',
  moveRight: 'Move right',
  duplicatePage: 'Duplicate this page',
  dragHint: 'Drag to move this page',
  removeImage: 'Remove this image',
};
