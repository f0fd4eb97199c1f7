import { images, pages } from '../countPhrase';

export interface OrganizeMessages {
  dropzone: {
    rotate: string;
    other: string;
  };
  loading: string;
  cancelLoading: string;
  errors: {
    notPdf: string;
    loadCancelled: string;
    loadFailed: string;
    lastPage: string;
    exportCancelled: string;
    exportFailed: string;
  };
  success: {
    title: string;
    subtext: (count: number) => string;
    download: (size: string) => string;
    keepEditing: string;
    chooseAnother: string;
  };
  toolbar: {
    pages: (count: number) => string;
    rotateAllTitle: string;
    rotateAll: string;
    resetTitle: string;
    reset: string;
    pageNumbers: string;
    watermark: string;
    changeFile: string;
  };
  toggle: {
    on: string;
    off: string;
  };
  pageNumbers: {
    heading: string;
    position: string;
    bottomCenter: string;
    bottomRight: string;
    topRight: string;
    format: string;
    formatPageOf: string;
    formatSlash: string;
    formatPage: string;
  };
  watermark: {
    heading: string;
    defaultText: string;
    text: string;
    placeholder: string;
    opacity: (percent: number) => string;
    angle: string;
    angleDiagonal: string;
    angleFlat: string;
    angleSlight: string;
    angleSteep: string;
  };
  export: {
    summary: (pageCount: number, rotated: number) => string;
    working: string;
    create: (count: number) => string;
    cancel: string;
  };
  deletePages: {
    deleted: (count: number) => string;
    deletedOne: (page: number) => string;
    undoTitle: string;
    undo: string;
    redoTitle: string;
    redo: string;
    removeCount: (count: number) => string;
    removeSelected: string;
    resetTitle: string;
    selectAll: string;
    selectedCount: (selected: number, total: number) => string;
    floor: string;
  };
  deleteGrid: {
    pageAlt: (page: number) => string;
    select: (page: number) => string;
    turnLeftTitle: string;
    turnLeft: (page: number) => string;
    turnRightTitle: string;
    turnRight: (page: number) => string;
    delete: (page: number) => string;
  };
  rotateImages: {
    cancelled: string;
    failed: string;
    zipFailed: string;
    unturned: string;
    turned: (degrees: number) => string;
    download: string;
    count: (count: number) => string;
    rotateAll: string;
    reset: string;
    note: string;
    working: (count: number) => string;
    chooseOther: string;
    again: string;
    zipping: string;
    downloadAll: string;
    noneTurned: string;
    apply: (count: number) => string;
  };
}

export const vi: OrganizeMessages = {
  dropzone: {
    rotate: '',
    other: '',
  },
  loading: '',
  cancelLoading: '',
  errors: {
    notPdf: 'Vui lòng chọn một file PDF hợp lệ!',
    loadCancelled: 'Đã hủy đọc file PDF.',
    loadFailed: 'Lỗi khi nạp file PDF: ',
    lastPage: 'Tài liệu phải giữ lại ít nhất 1 trang!',
    exportCancelled: 'Đã hủy xuất PDF.',
    exportFailed: 'Lỗi khi xuất file: ',
  },
  success: {
    title: '',
    subtext: (count: number) => `Tài liệu ${count} trang đã sẵn sàng. Hãy bấm tải về khi bạn muốn lưu tệp.`,
    download: (size: string) => `Tải về tệp tin (${size})`,
    keepEditing: '',
    chooseAnother: '',
  },
  toolbar: {
    pages: (count: number) => `${count} trang`,
    rotateAllTitle: '',
    rotateAll: '',
    resetTitle: '',
    reset: '',
    pageNumbers: '',
    watermark: '',
    changeFile: '',
  },
  toggle: {
    on: '',
    off: '',
  },
  pageNumbers: {
    heading: '',
    position: '',
    bottomCenter: '',
    bottomRight: '',
    topRight: '',
    format: '',
    formatPageOf: '',
    formatSlash: '',
    formatPage: '',
  },
  watermark: {
    heading: '',
    defaultText: '',
    text: '',
    placeholder: '',
    opacity: (percent: number) => `Độ mờ đục: ${percent}%`,
    angle: '',
    angleDiagonal: '',
    angleFlat: '',
    angleSlight: '',
    angleSteep: '',
  },
  export: {
    summary: (_pageCount: number, _rotated: number) => `TODO`,
    working: '',
    create: (count: number) => `Tạo PDF (${count} trang)`,
    cancel: '',
  },
  deletePages: {
    deleted: (count: number) => `Đã xoá ${count} trang. Bấm Hoàn tác để lấy lại.`,
    deletedOne: (page: number) => `Đã xoá trang ${page}. Bấm Hoàn tác để lấy lại.`,
    undoTitle: '',
    undo: '',
    redoTitle: '',
    redo: '',
    removeCount: (count: number) => `Xoá ${count} trang`,
    removeSelected: '',
    resetTitle: '',
    selectAll: '',
    selectedCount: (selected: number, total: number) => `Đã chọn ${selected}/${total} trang`,
    floor: 'Phải giữ lại ít nhất 1 trang.',
  },
  deleteGrid: {
    pageAlt: (page: number) => `Trang ${page}`,
    select: (page: number) => `Chọn trang ${page}`,
    turnLeftTitle: '',
    turnLeft: (page: number) => `Xoay trang ${page} ngược chiều`,
    turnRightTitle: '',
    turnRight: (page: number) => `Xoay trang ${page} xuôi chiều`,
    delete: (page: number) => `Xoá trang ${page}`,
  },
  rotateImages: {
    cancelled: 'Đã hủy xoay ảnh.',
    failed: 'Lỗi xoay ảnh: ',
    zipFailed: 'Không tạo được tệp ZIP: ',
    unturned: '',
    turned: (degrees: number) => `Đã xoay ${degrees}°`,
    download: '',
    count: (count: number) => `${count} ảnh`,
    rotateAll: '',
    reset: '',
    note: '',
    working: (count: number) => `Đang xoay ${count} ảnh…`,
    chooseOther: '',
    again: '',
    zipping: '',
    downloadAll: '',
    noneTurned: '',
    apply: (count: number) => `Áp dụng xoay cho ${count} ảnh`,
  },
};

export const en: OrganizeMessages = {
  dropzone: {
    rotate: '',
    other: '',
  },
  loading: '',
  cancelLoading: '',
  errors: {
    notPdf: 'Please choose a valid PDF file.',
    loadCancelled: 'Stopped reading the PDF.',
    loadFailed: 'Could not load the PDF: ',
    lastPage: 'A document must keep at least 1 page.',
    exportCancelled: 'PDF export cancelled.',
    exportFailed: 'Could not export the file: ',
  },
  success: {
    title: '',
    subtext: (count: number) => `Your ${count}-page document is ready. Download it whenever you want to save it.`,
    download: (size: string) => `Download (${size})`,
    keepEditing: '',
    chooseAnother: '',
  },
  toolbar: {
    pages: (count: number) => `${pages(count)}`,
    rotateAllTitle: '',
    rotateAll: '',
    resetTitle: '',
    reset: '',
    pageNumbers: '',
    watermark: '',
    changeFile: '',
  },
  toggle: {
    on: '',
    off: '',
  },
  pageNumbers: {
    heading: '',
    position: '',
    bottomCenter: '',
    bottomRight: '',
    topRight: '',
    format: '',
    formatPageOf: '',
    formatSlash: '',
    formatPage: '',
  },
  watermark: {
    heading: '',
    defaultText: '',
    text: '',
    placeholder: '',
    opacity: (percent: number) => `Opacity: ${percent}%`,
    angle: '',
    angleDiagonal: '',
    angleFlat: '',
    angleSlight: '',
    angleSteep: '',
  },
  export: {
    summary: (_pageCount: number, _rotated: number) => `TODO`,
    working: '',
    create: (count: number) => `Create PDF (${pages(count)})`,
    cancel: '',
  },
  deletePages: {
    deleted: (_count: number) => `TODO`,
    deletedOne: (page: number) => `Deleted page ${page}. Press Undo to bring it back.`,
    undoTitle: '',
    undo: '',
    redoTitle: '',
    redo: '',
    removeCount: (count: number) => `Delete ${pages(count)}`,
    removeSelected: '',
    resetTitle: '',
    selectAll: '',
    selectedCount: (selected: number, total: number) => `${selected}/${pages(total)} selected`,
    floor: 'At least 1 page must remain.',
  },
  deleteGrid: {
    pageAlt: (page: number) => `Page ${page}`,
    select: (page: number) => `Select page ${page}`,
    turnLeftTitle: '',
    turnLeft: (page: number) => `Rotate page ${page} counterclockwise`,
    turnRightTitle: '',
    turnRight: (page: number) => `Rotate page ${page} clockwise`,
    delete: (page: number) => `Delete page ${page}`,
  },
  rotateImages: {
    cancelled: 'Image rotation cancelled.',
    failed: 'Could not rotate the image: ',
    zipFailed: 'Could not create the ZIP file: ',
    unturned: '',
    turned: (degrees: number) => `Rotated ${degrees}°`,
    download: '',
    count: (count: number) => `${images(count)}`,
    rotateAll: '',
    reset: '',
    note: '',
    working: (count: number) => `Rotating ${images(count)}…`,
    chooseOther: '',
    again: '',
    zipping: '',
    downloadAll: '',
    noneTurned: '',
    apply: (count: number) => `Apply rotation to ${images(count)}`,
  },
};
