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
    rotate: 'Chọn tệp PDF hoặc ảnh để xoay',
    other: 'Chọn tệp PDF để bắt đầu',
  },
  loading: 'Đang đọc cấu trúc tài liệu PDF...',
  cancelLoading: 'Hủy đọc file',
  errors: {
    notPdf: 'Vui lòng chọn một file PDF hợp lệ!',
    loadCancelled: 'Đã hủy đọc file PDF.',
    loadFailed: 'Lỗi khi nạp file PDF: ',
    lastPage: 'Tài liệu phải giữ lại ít nhất 1 trang!',
    exportCancelled: 'Đã hủy xuất PDF.',
    exportFailed: 'Lỗi khi xuất file: ',
  },
  success: {
    title: 'Đã tạo tệp PDF thành công!',
    subtext: (count) => `Tài liệu ${count} trang đã sẵn sàng. Hãy bấm tải về khi bạn muốn lưu tệp.`,
    download: (size) => `Tải về tệp tin (${size})`,
    keepEditing: 'Tiếp tục chỉnh sửa',
    chooseAnother: 'Chọn tệp khác',
  },
  toolbar: {
    pages: (count) => `${count} trang`,
    rotateAllTitle: 'Xoay tất cả 90 độ',
    rotateAll: 'Xoay tất cả',
    resetTitle: 'Khôi phục trạng thái ban đầu',
    reset: 'Đặt lại',
    pageNumbers: 'Đánh số trang',
    watermark: 'Watermark',
    changeFile: 'Đổi tệp khác',
  },
  toggle: {
    on: 'Đang bật',
    off: 'Đang tắt',
  },
  pageNumbers: {
    heading: 'Cài đặt Đánh số trang tự động',
    position: 'Vị trí số trang:',
    bottomCenter: 'Ở giữa đáy trang (Bottom Center)',
    bottomRight: 'Góc phải đáy trang (Bottom Right)',
    topRight: 'Góc phải đỉnh trang (Top Right)',
    format: 'Định dạng hiển thị:',
    formatPageOf: 'Trang X / Tổng số Y',
    formatSlash: 'X / Y (Ví dụ: 1 / 10)',
    formatPage: 'Chỉ hiện Trang X',
  },
  watermark: {
    heading: 'Cài đặt Đóng dấu Watermark',
    defaultText: 'BẢN SAO',
    text: 'Nội dung con dấu:',
    placeholder: 'VD: BẢN SAO, LƯU HÀNH NỘI BỘ',
    opacity: (percent) => `Độ mờ đục: ${percent}%`,
    angle: 'Góc nghiêng:',
    angleDiagonal: '-45° (Nghiêng chéo)',
    angleFlat: '0° (Ngang thẳng)',
    angleSlight: '-30° (Nghiêng nhẹ)',
    angleSteep: '-60° (Nghiêng dốc)',
  },
  export: {
    summary: (pageCount, rotated) => rotated > 0 ? `${pageCount} trang, ${rotated} trang đã xoay` : `${pageCount} trang`,
    working: 'Đang xuất bản PDF...',
    create: (count) => `Tạo PDF (${count} trang)`,
    cancel: 'Hủy xuất PDF',
  },
  deletePages: {
    deleted: (count) => `Đã xoá ${count} trang. Bấm Hoàn tác để lấy lại.`,
    deletedOne: (page) => `Đã xoá trang ${page}. Bấm Hoàn tác để lấy lại.`,
    undoTitle: 'Hoàn tác (Ctrl+Z)',
    undo: 'Hoàn tác',
    redoTitle: 'Làm lại (Ctrl+Y)',
    redo: 'Làm lại',
    removeCount: (count) => `Xoá ${count} trang`,
    removeSelected: 'Xoá trang đã chọn',
    resetTitle: 'Lấy lại toàn bộ trang ban đầu',
    selectAll: 'Chọn tất cả',
    selectedCount: (selected, total) => `Đã chọn ${selected}/${total} trang`,
    floor: 'Phải giữ lại ít nhất 1 trang.',
  },
  deleteGrid: {
    pageAlt: (page) => `Trang ${page}`,
    select: (page) => `Chọn trang ${page}`,
    turnLeftTitle: 'Xoay ngược chiều (-90°)',
    turnLeft: (page) => `Xoay trang ${page} ngược chiều`,
    turnRightTitle: 'Xoay xuôi chiều (+90°)',
    turnRight: (page) => `Xoay trang ${page} xuôi chiều`,
    delete: (page) => `Xoá trang ${page}`,
  },
  rotateImages: {
    cancelled: 'Đã hủy xoay ảnh.',
    failed: 'Lỗi xoay ảnh: ',
    zipFailed: 'Không tạo được tệp ZIP: ',
    unturned: 'Không xoay — giữ nguyên',
    turned: (degrees) => `Đã xoay ${degrees}°`,
    download: 'Tải',
    count: (count) => `${count} ảnh`,
    rotateAll: 'Xoay tất cả 90°',
    reset: 'Đặt lại',
    note: 'Ảnh được xoay thật (không chỉ đổi cờ EXIF) ngay trong trình duyệt. Ảnh đã xoay được mã hoá lại, nên thông tin EXIF như ngày chụp và vị trí không được giữ lại.',
    working: (count) => `Đang xoay ${count} ảnh…`,
    chooseOther: 'Chọn ảnh khác',
    again: 'Xoay tiếp',
    zipping: 'Đang đóng gói…',
    downloadAll: 'Tải tất cả (ZIP)',
    noneTurned: 'Chưa xoay ảnh nào',
    apply: (count) => `Áp dụng xoay cho ${count} ảnh`,
  },
};

export const en: OrganizeMessages = {
  dropzone: {
    rotate: 'Choose a PDF or images to rotate',
    other: 'Choose a PDF to get started',
  },
  loading: 'Reading the PDF structure...',
  cancelLoading: 'Stop reading',
  errors: {
    notPdf: 'Please choose a valid PDF file.',
    loadCancelled: 'Stopped reading the PDF.',
    loadFailed: 'Could not load the PDF: ',
    lastPage: 'A document must keep at least 1 page.',
    exportCancelled: 'PDF export cancelled.',
    exportFailed: 'Could not export the file: ',
  },
  success: {
    title: 'PDF created!',
    subtext: (count) => `Your ${count}-page document is ready. Download it whenever you want to save it.`,
    download: (size) => `Download (${size})`,
    keepEditing: 'Keep editing',
    chooseAnother: 'Choose another file',
  },
  toolbar: {
    pages: (count) => pages(count),
    rotateAllTitle: 'Rotate every page 90 degrees',
    rotateAll: 'Rotate all',
    resetTitle: 'Restore the original state',
    reset: 'Reset',
    pageNumbers: 'Page numbers',
    watermark: 'Watermark',
    changeFile: 'Choose another file',
  },
  toggle: {
    on: 'On',
    off: 'Off',
  },
  pageNumbers: {
    heading: 'Automatic page numbering',
    position: 'Position:',
    bottomCenter: 'Bottom center',
    bottomRight: 'Bottom right',
    topRight: 'Top right',
    format: 'Format:',
    formatPageOf: 'Page X of Y',
    formatSlash: 'X / Y (e.g. 1 / 10)',
    formatPage: 'Page X only',
  },
  watermark: {
    heading: 'Watermark settings',
    defaultText: 'COPY',
    text: 'Stamp text:',
    placeholder: 'e.g. COPY, INTERNAL USE ONLY',
    opacity: (percent) => `Opacity: ${percent}%`,
    angle: 'Angle:',
    angleDiagonal: '-45° (diagonal)',
    angleFlat: '0° (horizontal)',
    angleSlight: '-30° (slight tilt)',
    angleSteep: '-60° (steep tilt)',
  },
  export: {
    summary: (pageCount, rotated) => `${pages(pageCount)}${rotated > 0 ? `, ${rotated} rotated` : ''}`,
    working: 'Exporting the PDF...',
    create: (count) => `Create PDF (${pages(count)})`,
    cancel: 'Stop export',
  },
  deletePages: {
    deleted: (count) => `Deleted ${pages(count)}. Press Undo to bring ${count === 1 ? 'it' : 'them'} back.`,
    deletedOne: (page) => `Deleted page ${page}. Press Undo to bring it back.`,
    undoTitle: 'Undo (Ctrl+Z)',
    undo: 'Undo',
    redoTitle: 'Redo (Ctrl+Y)',
    redo: 'Redo',
    removeCount: (count) => `Delete ${pages(count)}`,
    removeSelected: 'Delete selected pages',
    resetTitle: 'Bring back every original page',
    selectAll: 'Select all',
    selectedCount: (selected, total) => `${selected}/${pages(total)} selected`,
    floor: 'At least 1 page must remain.',
  },
  deleteGrid: {
    pageAlt: (page) => `Page ${page}`,
    select: (page) => `Select page ${page}`,
    turnLeftTitle: 'Rotate counterclockwise (-90°)',
    turnLeft: (page) => `Rotate page ${page} counterclockwise`,
    turnRightTitle: 'Rotate clockwise (+90°)',
    turnRight: (page) => `Rotate page ${page} clockwise`,
    delete: (page) => `Delete page ${page}`,
  },
  rotateImages: {
    cancelled: 'Image rotation cancelled.',
    failed: 'Could not rotate the image: ',
    zipFailed: 'Could not create the ZIP file: ',
    unturned: 'Not rotated — kept as is',
    turned: (degrees) => `Rotated ${degrees}°`,
    download: 'Download',
    count: (count) => images(count),
    rotateAll: 'Rotate all 90°',
    reset: 'Reset',
    note: 'Images are truly rotated (not just an EXIF flag change), right in your browser. Rotated images are re-encoded, so EXIF data such as the date taken and location is not kept.',
    working: (count) => `Rotating ${images(count)}…`,
    chooseOther: 'Choose other images',
    again: 'Rotate more',
    zipping: 'Packing…',
    downloadAll: 'Download all (ZIP)',
    noneTurned: 'No image rotated yet',
    apply: (count) => `Apply rotation to ${images(count)}`,
  },
};
