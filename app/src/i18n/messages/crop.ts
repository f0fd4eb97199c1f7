export interface CropMessages {
  dropzone: string;
  errors: {
    loadFailed: string;
    loadCancelled: string;
    cropFailed: string;
    cropCancelled: string;
    noCropArea: string;
  };
  progress: {
    reading: string;
    cropping: string;
    done: string;
  };
  toolbar: {
    otherFile: string;
    page: (page: number, total: number) => string;
    prev: string;
    next: string;
    resetCrop: string;
    zoomIn: string;
    zoomOut: string;
    fitWidth: string;
  };
  apply: {
    heading: string;
    currentPage: string;
    allPages: string;
    cropButton: string;
    cropAll: (count: number) => string;
  };
  sidebar: {
    optionsHeading: string;
    marginsHeading: string;
    top: string;
    bottom: string;
    left: string;
    right: string;
    presetsHeading: string;
    trim5: string;
    trim10: string;
    trim15: string;
    full: string;
  };
  hint: string;
  thumbnails: {
    heading: string;
    deletePage: string;
    cannotDeleteLast: string;
    pageBadge: (page: number) => string;
  };
}

export const vi: CropMessages = {
  dropzone: '',
  errors: {
    loadFailed: 'Lỗi nạp file PDF: ',
    loadCancelled: 'Đã hủy đọc file PDF.',
    cropFailed: 'Lỗi cắt: ',
    cropCancelled: 'Đã hủy cắt.',
    noCropArea: 'Vui lòng vẽ vùng cần giữ lại trên trang.',
  },
  progress: {
    reading: '',
    cropping: '',
    done: '',
  },
  toolbar: {
    otherFile: '',
    page: (page: number, total: number) => `Trang ${page}/${total}`,
    prev: '',
    next: '',
    resetCrop: '',
    zoomIn: '',
    zoomOut: '',
    fitWidth: '',
  },
  apply: {
    heading: '',
    currentPage: '',
    allPages: '',
    cropButton: '',
    cropAll: (count: number) => `Cắt ${count} trang`,
  },
  sidebar: {
    optionsHeading: '',
    marginsHeading: '',
    top: '',
    bottom: '',
    left: '',
    right: '',
    presetsHeading: '',
    trim5: '',
    trim10: '',
    trim15: '',
    full: '',
  },
  hint: '',
  thumbnails: {
    heading: '',
    deletePage: '',
    cannotDeleteLast: 'Phải giữ lại ít nhất 1 trang',
    pageBadge: (page: number) => `Trang ${page}`,
  },
};

export const en: CropMessages = {
  dropzone: '',
  errors: {
    loadFailed: 'Failed to load PDF: ',
    loadCancelled: 'PDF loading was cancelled.',
    cropFailed: 'Crop failed: ',
    cropCancelled: 'Crop was cancelled.',
    noCropArea: 'Please draw a crop area on the page first.',
  },
  progress: {
    reading: '',
    cropping: '',
    done: '',
  },
  toolbar: {
    otherFile: '',
    page: (page: number, total: number) => `Page ${page}/${total}`,
    prev: '',
    next: '',
    resetCrop: '',
    zoomIn: '',
    zoomOut: '',
    fitWidth: '',
  },
  apply: {
    heading: '',
    currentPage: '',
    allPages: '',
    cropButton: '',
    cropAll: (count: number) => `Crop ${count} pages`,
  },
  sidebar: {
    optionsHeading: '',
    marginsHeading: '',
    top: '',
    bottom: '',
    left: '',
    right: '',
    presetsHeading: '',
    trim5: '',
    trim10: '',
    trim15: '',
    full: '',
  },
  hint: '',
  thumbnails: {
    heading: '',
    deletePage: '',
    cannotDeleteLast: 'At least one page must remain',
    pageBadge: (page: number) => `Page ${page}`,
  },
};
