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
  dropzone: 'Chọn tệp PDF cần cắt',
  errors: {
    loadFailed: 'Lỗi nạp file PDF: ',
    loadCancelled: 'Đã hủy đọc file PDF.',
    cropFailed: 'Lỗi cắt: ',
    cropCancelled: 'Đã hủy cắt.',
    noCropArea: 'Vui lòng vẽ vùng cần giữ lại trên trang.',
  },
  progress: {
    reading: 'Đang đọc tệp PDF...',
    cropping: 'Đang cắt các trang...',
    done: 'Hoàn tất! Tệp PDF đã sẵn sàng.',
  },
  toolbar: {
    otherFile: 'File khác',
    page: (page, total) => `Trang ${page}/${total}`,
    prev: 'Trang trước',
    next: 'Trang sau',
    resetCrop: 'Đặt lại vùng cắt',
    zoomIn: 'Phóng to',
    zoomOut: 'Thu nhỏ',
    fitWidth: 'Vừa màn hình',
  },
  apply: {
    heading: 'Áp dụng cho',
    currentPage: 'Trang hiện tại',
    allPages: 'Tất cả trang',
    cropButton: 'Cắt PDF',
    cropAll: (count) => `Cắt ${count} trang`,
  },
  sidebar: {
    optionsHeading: 'Tùy chọn cắt',
    marginsHeading: 'Lề cắt (px)',
    top: 'Trên',
    bottom: 'Dưới',
    left: 'Trái',
    right: 'Phải',
    presetsHeading: 'Cắt lề nhanh',
    trim5: 'Cắt lề 5%',
    trim10: 'Cắt lề 10%',
    trim15: 'Cắt lề 15%',
    full: 'Toàn trang',
  },
  hint: 'Kéo chuột trên trang để vẽ khung cắt. Dùng các chốt để chỉnh kích thước.',
  thumbnails: {
    heading: 'Các trang',
    deletePage: 'Xóa trang này',
    cannotDeleteLast: 'Phải giữ lại ít nhất 1 trang',
    pageBadge: (page) => `Trang ${page}`,
  },
};

export const en: CropMessages = {
  dropzone: 'Choose a PDF to crop',
  errors: {
    loadFailed: 'Failed to load PDF: ',
    loadCancelled: 'PDF loading was cancelled.',
    cropFailed: 'Crop failed: ',
    cropCancelled: 'Crop was cancelled.',
    noCropArea: 'Please draw a crop area on the page first.',
  },
  progress: {
    reading: 'Reading the PDF...',
    cropping: 'Cropping pages...',
    done: 'Done! Your PDF is ready.',
  },
  toolbar: {
    otherFile: 'Other file',
    page: (page, total) => `Page ${page}/${total}`,
    prev: 'Previous page',
    next: 'Next page',
    resetCrop: 'Reset crop area',
    zoomIn: 'Zoom in',
    zoomOut: 'Zoom out',
    fitWidth: 'Fit to screen',
  },
  apply: {
    heading: 'Apply to',
    currentPage: 'Current page',
    allPages: 'All pages',
    cropButton: 'Crop PDF',
    cropAll: (count) => `Crop ${count} pages`,
  },
  sidebar: {
    optionsHeading: 'Crop options',
    marginsHeading: 'Margins (px)',
    top: 'Top',
    bottom: 'Bottom',
    left: 'Left',
    right: 'Right',
    presetsHeading: 'Quick trims',
    trim5: 'Trim 5%',
    trim10: 'Trim 10%',
    trim15: 'Trim 15%',
    full: 'Full page',
  },
  hint: 'Click and drag on the page to draw a crop box. Drag handles to resize.',
  thumbnails: {
    heading: 'Pages',
    deletePage: 'Delete this page',
    cannotDeleteLast: 'At least one page must remain',
    pageBadge: (page) => `Page ${page}`,
  },
};
