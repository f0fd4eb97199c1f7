// Texts of the reader screen: ribbon, sidebar, tabs, status bar and print dialog.

type Num = number;

export interface ReaderMessages {
  tabs: {
    file: string;
    home: string;
    convert: string;
    edit: string;
    organize: string;
    comment: string;
    view: string;
    form: string;
    protect: string;
    help: string;
  };
  ribbonGroups: {
    select: string;
    view: string;
    comment: string;
    pages: string;
  };
  ribbon: {
    hand: string;
    select: string;
    selectText: string;
    selectAnnotation: string;
    snapshot: string;
    clipboard: string;
    bookmark: string;
    zoom: string;
    pageFit: string;
    fitWidth: string;
    fitPage: string;
    actualSize: string;
    reflow: string;
    rotateView: string;
    rotateLeft: string;
    rotateRight: string;
    editText: string;
    editObject: string;
    typewriter: string;
    highlight: string;
    rotatePages: string;
    insert: string;
    deletePages: string;
    fromScanner: string;
    quickRecognition: string;
    fillAndSign: string;
    searchPlaceholder: string;
    searchPrev: string;
    searchNext: string;
    searchClose: string;
    noMatches: string;
    noTextLayer: string;
    snapshotCopied: string;
    textCopied: string;
    noTextSelected: string;
  };
  sidebar: {
    thumbnails: string;
    outline: string;
    noOutline: string;
    page: string;
    region: string;
  };
  controls: {
    ribbon: string;
    find: string;
    findTitle: string;
    open: string;
    openTitle: string;
    print: string;
    printTitle: string;
    previousPage: string;
    nextPage: string;
    zoomOut: string;
    zoomIn: string;
    documentTabs: string;
    closeDocument: (name: string) => string;
  };
  status: {
    pageOf: (page: Num, total: Num) => string;
    zoomPercent: (percent: Num) => string;
  };
  page: {
    /** A page that could not be drawn, with the reason ({2}). */
    failed: (page: Num, reason: string) => string;
    /** The reason when one of the page's streams unpacks beyond the limit ({1}, in MiB). */
    tooLarge: (mebibytes: Num) => string;
    /** The reason when one of the page's pictures unpacks to more than its size declares. */
    pictureOverflow: string;
    /** The reason when one of the page's pictures declares more than a picture may hold ({1}, in MiB). */
    pictureTooLarge: (mebibytes: Num) => string;
    /** The reason when one of the page's stencil masks has more pixels than a mask may ({1}, in millions). */
    maskTooLarge: (millions: Num) => string;
  };
  printModal: {
    title: string;
    close: string;
    printer: string;
    systemPrinter: string;
    copies: string;
    pageRange: string;
    allPages: (count: Num) => string;
    currentPage: (page: Num) => string;
    customPages: string;
    customPagesPlaceholder: string;
    invalidRange: string;
    orientation: string;
    orientationAuto: string;
    orientationPortrait: string;
    orientationLandscape: string;
    preview: string;
    previewPage: (page: Num, total: Num) => string;
    pageSize: (width: Num, height: Num) => string;
    print: string;
    cancel: string;
    preparing: string;
  };
}

export const vi: ReaderMessages = {
  tabs: {
    file: 'Tệp',
    home: 'Trang chủ',
    convert: 'Chuyển đổi',
    edit: 'Chỉnh sửa',
    organize: 'Tổ chức',
    comment: 'Ghi chú',
    view: 'Xem',
    form: 'Biểu mẫu',
    protect: 'Bảo vệ',
    help: 'Trợ giúp',
  },
  ribbonGroups: {
    select: 'Chọn',
    view: 'Xem',
    comment: 'Ghi chú',
    pages: 'Trang',
  },
  ribbon: {
    hand: 'Bàn tay',
    select: 'Chọn',
    selectText: 'Chọn văn bản',
    selectAnnotation: 'Chọn chú thích',
    snapshot: 'Chụp ảnh',
    clipboard: 'Bảng tạm',
    bookmark: 'Đánh dấu',
    zoom: 'Thu phóng',
    pageFit: 'Vừa trang',
    fitWidth: 'Vừa chiều ngang',
    fitPage: 'Toàn trang',
    actualSize: 'Kích thước thật',
    reflow: 'Dàn lại chữ',
    rotateView: 'Xoay góc xem',
    rotateLeft: 'Xoay trái 90°',
    rotateRight: 'Xoay phải 90°',
    editText: 'Sửa văn bản',
    editObject: 'Sửa đối tượng',
    typewriter: 'Máy chữ',
    highlight: 'Dạ quang',
    rotatePages: 'Xoay trang',
    insert: 'Chèn thêm',
    deletePages: 'Xoá trang',
    fromScanner: 'Từ máy quét',
    quickRecognition: 'Nhận dạng OCR',
    fillAndSign: 'Điền & Ký',
    searchPlaceholder: 'Tìm kiếm trong tệp...',
    searchPrev: 'Trước',
    searchNext: 'Sau',
    searchClose: 'Đóng tìm kiếm',
    noMatches: 'Không tìm thấy kết quả',
    noTextLayer: 'Tài liệu không có lớp văn bản để tìm',
    snapshotCopied: 'Đã sao chép vùng chụp vào clipboard',
    textCopied: 'Đã sao chép văn bản vào clipboard',
    noTextSelected: 'Chưa bôi đen văn bản để sao chép',
  },
  sidebar: {
    thumbnails: 'Hình thu nhỏ',
    outline: 'Mục lục',
    noOutline: 'Tài liệu không có mục lục',
    page: 'Trang',
    region: 'Thanh bên trình đọc',
  },
  controls: {
    ribbon: 'Thanh công cụ trình đọc',
    find: 'Tìm',
    findTitle: 'Tìm (Ctrl+F)',
    open: 'Mở',
    openTitle: 'Mở tệp (Ctrl+O)',
    print: 'In',
    printTitle: 'In tệp PDF (Ctrl+P)',
    previousPage: 'Trang trước',
    nextPage: 'Trang sau',
    zoomOut: 'Thu nhỏ',
    zoomIn: 'Phóng to',
    documentTabs: 'Các tệp đang mở',
    closeDocument: (name) => `Đóng ${name}`,
  },
  status: {
    pageOf: (page, total) => `Trang ${page} / ${total}`,
    zoomPercent: (percent) => `${percent}%`,
  },
  page: {
    failed: (page, reason) => `Không thể hiển thị trang ${page}: ${reason}`,
    tooLarge: (mebibytes) => `nội dung của trang khi giải nén vượt quá ${mebibytes} MiB.`,
    pictureOverflow: 'một hình ảnh trên trang khi giải nén vượt quá kích thước mà chính nó khai báo.',
    pictureTooLarge: (mebibytes) => `một hình ảnh trên trang khai báo hơn ${mebibytes} MiB dữ liệu, quá lớn để hiển thị.`,
    maskTooLarge: (millions) => `một hình mặt nạ trên trang có hơn ${millions} triệu điểm ảnh, quá nhiều để hiển thị.`,
  },
  printModal: {
    title: 'In tài liệu',
    close: 'Đóng',
    printer: 'Máy in',
    systemPrinter: 'Máy in hệ thống',
    copies: 'Số bản in',
    pageRange: 'Phạm vi trang',
    allPages: (count) => `Tất cả (${count} trang)`,
    currentPage: (page) => `Trang hiện tại (Trang ${page})`,
    customPages: 'Tùy chọn trang',
    customPagesPlaceholder: 'Ví dụ: 1-5, 8',
    invalidRange: 'Phạm vi trang không hợp lệ',
    orientation: 'Hướng in',
    orientationAuto: 'Tự động',
    orientationPortrait: 'Dọc',
    orientationLandscape: 'Ngang',
    preview: 'Xem trước',
    previewPage: (page, total) => `Trang ${page} / ${total}`,
    pageSize: (width, height) => `${width} × ${height} mm`,
    print: 'In',
    cancel: 'Hủy',
    preparing: 'Đang chuẩn bị...',
  },
};

export const en: ReaderMessages = {
  tabs: {
    file: 'File',
    home: 'Home',
    convert: 'Convert',
    edit: 'Edit',
    organize: 'Organize',
    comment: 'Comment',
    view: 'View',
    form: 'Form',
    protect: 'Protect',
    help: 'Help',
  },
  ribbonGroups: {
    select: 'Select',
    view: 'View',
    comment: 'Comment',
    pages: 'Pages',
  },
  ribbon: {
    hand: 'Hand',
    select: 'Select',
    selectText: 'Select Text',
    selectAnnotation: 'Select Annotation',
    snapshot: 'SnapShot',
    clipboard: 'Clipboard',
    bookmark: 'Bookmark',
    zoom: 'Zoom',
    pageFit: 'Page Fit',
    fitWidth: 'Fit Width',
    fitPage: 'Fit Page',
    actualSize: 'Actual Size',
    reflow: 'Reflow',
    rotateView: 'Rotate View',
    rotateLeft: 'Rotate Left 90°',
    rotateRight: 'Rotate Right 90°',
    editText: 'Edit Text',
    editObject: 'Edit Object',
    typewriter: 'Typewriter',
    highlight: 'Highlight',
    rotatePages: 'Rotate Pages',
    insert: 'Insert',
    deletePages: 'Delete Pages',
    fromScanner: 'From Scanner',
    quickRecognition: 'Quick OCR',
    fillAndSign: 'Fill & Sign',
    searchPlaceholder: 'Search document...',
    searchPrev: 'Previous',
    searchNext: 'Next',
    searchClose: 'Close Search',
    noMatches: 'No matches found',
    noTextLayer: 'This document has no text to search',
    snapshotCopied: 'Snapshot copied to clipboard',
    textCopied: 'Text copied to clipboard',
    noTextSelected: 'No text selected to copy',
  },
  sidebar: {
    thumbnails: 'Thumbnails',
    outline: 'Bookmarks',
    noOutline: 'No bookmarks available',
    page: 'Page',
    region: 'Reader sidebar',
  },
  controls: {
    ribbon: 'Reader toolbar',
    find: 'Find',
    findTitle: 'Find (Ctrl+F)',
    open: 'Open',
    openTitle: 'Open a file (Ctrl+O)',
    print: 'Print',
    printTitle: 'Print the PDF (Ctrl+P)',
    previousPage: 'Previous page',
    nextPage: 'Next page',
    zoomOut: 'Zoom out',
    zoomIn: 'Zoom in',
    documentTabs: 'Open documents',
    closeDocument: (name) => `Close ${name}`,
  },
  status: {
    pageOf: (page, total) => `Page ${page} of ${total}`,
    zoomPercent: (percent) => `${percent}%`,
  },
  page: {
    failed: (page, reason) => `Page ${page} could not be shown: ${reason}`,
    tooLarge: (mebibytes) => `its content unpacks to more than ${mebibytes} MiB.`,
    pictureOverflow: 'one of its pictures unpacks to more than its own size declares.',
    pictureTooLarge: (mebibytes) => `one of its pictures declares more than ${mebibytes} MiB of data, too much to draw.`,
    maskTooLarge: (millions) => `one of its stencil masks has more than ${millions} million pixels, too many to draw.`,
  },
  printModal: {
    title: 'Print Document',
    close: 'Close',
    printer: 'Printer',
    systemPrinter: 'System printer',
    copies: 'Copies',
    pageRange: 'Page Range',
    allPages: (count) => `All (${count} pages)`,
    currentPage: (page) => `Current page (Page ${page})`,
    customPages: 'Pages',
    customPagesPlaceholder: 'e.g. 1-5, 8',
    invalidRange: 'Invalid page range',
    orientation: 'Orientation',
    orientationAuto: 'Auto',
    orientationPortrait: 'Portrait',
    orientationLandscape: 'Landscape',
    preview: 'Preview',
    previewPage: (page, total) => `Page ${page} of ${total}`,
    pageSize: (width, height) => `${width} × ${height} mm`,
    print: 'Print',
    cancel: 'Cancel',
    preparing: 'Preparing...',
  },
};
