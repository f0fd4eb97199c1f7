// Texts of the PDF editor screen.

import { countPhrase, pages } from '../countPhrase';

type Num = number;

export interface EditMessages {
  sampleText: string;
  dropzoneTitle: string;
  errors: {
    notPdf: string;
    loadCancelled: string;
    load: (message: string) => string;
    saveCancelled: string;
    save: (message: string) => string;
    image: (message: string) => string;
    textTooLong: (count: Num) => string;
  };
  progress: {
    opening: string;
    applying: string;
    rendering: string;
    done: string;
    title: string;
    wait: string;
    hint: string;
  };
  result: {
    title: string;
    subtext: string;
    download: (size: string) => string;
    another: string;
  };
  modes: {
    editText: { title: string; label: string; tag: string };
    pen: { title: string; label: string };
    text: { title: string; label: string };
    highlight: { title: string; label: string };
    whiteout: { title: string; label: string };
    rect: { title: string; label: string };
    image: { title: string; label: string };
  };
  image: {
    add: string;
    remove: string;
  };
  textFrames: {
    editableCount: (count: Num) => string;
    editableHint: string;
    noneEditable: string;
    noneEditableHint: string;
    hideTitle: string;
    showTitle: string;
    hide: string;
    show: string;
    modifiedBefore: string;
    modifiedAfter: (count: Num) => string;
    restoreTitle: string;
    restore: string;
    clickToEdit: (text: string) => string;
    shrunk: (percent: Num) => string;
    tooLong: string;
  };
  textPlaceholder: string;
  stroke: {
    thin: string;
    medium: string;
    thick: string;
  };
  history: {
    undoTitle: string;
    undo: string;
    clearTitle: string;
    clear: string;
  };
  pageTree: {
    label: string;
    heading: string;
    count: (count: Num) => string;
    open: (page: Num) => string;
    preview: (page: Num) => string;
    page: (page: Num) => string;
  };
  documentPanel: string;
  viewer: {
    label: string;
    previous: string;
    next: string;
    counter: (page: Num, total: Num) => string;
  };
  chooseOther: string;
  save: string;
}

export const vi: EditMessages = {
  sampleText: 'Văn bản mẫu',
  dropzoneTitle: 'Chọn tệp PDF cần chỉnh sửa, ký tên hoặc che nội dung',
  errors: {
    notPdf: 'Vui lòng chọn một file định dạng .PDF!',
    loadCancelled: 'Đã hủy đọc file PDF.',
    load: (message) => `Lỗi nạp file PDF: ${message}`,
    saveCancelled: 'Đã hủy xuất PDF đã chỉnh sửa.',
    save: (message) => `Lỗi xuất tệp PDF: ${message}`,
    image: (message) => `Không đọc được ảnh: ${message}`,
    textTooLong: (count) =>
      `${count} đoạn chữ đã sửa dài hơn chỗ trống và sẽ đè lên nội dung bên cạnh. Hãy rút gọn trước khi lưu.`,
  },
  progress: {
    opening: 'Đang mở tệp tin PDF...',
    applying: 'Đang áp dụng chữ ký, văn bản và các khối nội dung đã sửa...',
    rendering: 'Đang kết xuất tệp PDF hoàn thiện...',
    done: 'Hoàn tất xuất file PDF!',
    title: 'Đang kết xuất tài liệu PDF của bạn...',
    wait: 'Vui lòng chờ trong giây lát...',
    hint: 'Hệ thống đang nhúng các lớp chỉnh sửa vector chuẩn xác vào tệp PDF gốc.',
  },
  result: {
    title: 'Chỉnh sửa PDF thành công!',
    subtext: 'Toàn bộ văn bản, hình vẽ và che chắn đã được lưu nguyên vẹn vào tệp PDF mới.',
    download: (size) => `Tải về tệp tin (${size})`,
    another: 'Chỉnh sửa tệp khác',
  },
  modes: {
    editText: {
      title: 'Chỉnh sửa trực tiếp nội dung văn bản hiện hữu trong PDF',
      label: 'Chỉnh sửa văn bản',
      tag: 'Trực tiếp',
    },
    pen: { title: 'Bút vẽ tự do / Chữ ký', label: 'Ký tên / Bút' },
    text: { title: 'Thêm văn bản mới vào vị trí bất kỳ', label: 'Thêm Chữ' },
    highlight: { title: 'Tô sáng dạ quang', label: 'Dạ quang' },
    whiteout: { title: 'Tẩy trắng / Che nội dung mật', label: 'Che trắng' },
    rect: { title: 'Khung chữ nhật viền', label: 'Khung viền' },
    image: { title: 'Chèn hình ảnh vào trang', label: 'Hình ảnh' },
  },
  image: {
    add: 'Thêm ảnh',
    remove: 'Xóa ảnh',
  },
  textFrames: {
    editableCount: (count) => `💡 ${count} đoạn sửa được`,
    editableHint: 'Nhấp vào khung quanh một đoạn chữ để sửa nó',
    noneEditable: '💡 Không có chữ sửa được',
    noneEditableHint: 'Trang này không có lớp chữ sửa được. Nếu đây là trang scan, hãy dùng công cụ PDF OCR.',
    hideTitle: 'Ẩn khung các đoạn sửa được',
    showTitle: 'Hiện khung các đoạn sửa được',
    hide: 'Ẩn khung',
    show: 'Hiện khung',
    modifiedBefore: 'Đã sửa',
    modifiedAfter: (_count) => 'đoạn văn bản',
    restoreTitle: 'Khôi phục lại nội dung gốc trang này',
    restore: 'Khôi phục trang',
    clickToEdit: (text) => `Nhấp để sửa: "${text}"`,
    shrunk: (percent) => `Chữ được thu nhỏ còn ${percent}% để vừa chỗ trống`,
    tooLong: 'Chữ dài hơn chỗ trống, sẽ đè lên nội dung bên cạnh. Hãy rút gọn.',
  },
  textPlaceholder: 'Nhập nội dung chữ...',
  stroke: {
    thin: 'Nét mảnh (2px)',
    medium: 'Nét vừa (4px)',
    thick: 'Nét đậm (8px)',
  },
  history: {
    undoTitle: 'Hoàn tác nét vẽ cuối',
    undo: 'Hoàn tác',
    clearTitle: 'Xóa mọi nét vẽ trên trang này',
    clear: 'Xóa nét vẽ',
  },
  pageTree: {
    label: 'Danh sách trang PDF',
    heading: 'Các trang',
    count: (count) => `${count} trang`,
    open: (page) => `Mở trang ${page}`,
    preview: (page) => `Xem trước trang ${page}`,
    page: (page) => `Trang ${page}`,
  },
  documentPanel: 'Các trang PDF đang chỉnh sửa',
  viewer: {
    label: 'Chuyển trang và thu phóng',
    previous: 'Trang trước',
    next: 'Trang sau',
    counter: (page, total) => `Trang ${page} trên ${total}`,
  },
  chooseOther: 'Chọn file khác',
  save: 'Lưu & Xuất PDF đã chỉnh sửa',
};

export const en: EditMessages = {
  sampleText: 'Sample text',
  dropzoneTitle: 'Choose the PDF to edit, sign or cover up',
  errors: {
    notPdf: 'Please choose a .PDF file!',
    loadCancelled: 'Reading the PDF was cancelled.',
    load: (message) => `Could not load the PDF: ${message}`,
    saveCancelled: 'Exporting the edited PDF was cancelled.',
    save: (message) => `Could not export the PDF: ${message}`,
    image: (message) => `Could not read the image: ${message}`,
    textTooLong: (count) =>
      count === 1
        ? 'An edited text run is longer than its free space and would run over what is next to it. Shorten it before saving.'
        : `${count} edited text runs are longer than their free space and would run over what is next to them. Shorten them before saving.`,
  },
  progress: {
    opening: 'Opening the PDF...',
    applying: 'Applying your signatures, text and edited blocks...',
    rendering: 'Writing the finished PDF...',
    done: 'PDF export complete!',
    title: 'Writing your PDF...',
    wait: 'Please wait a moment...',
    hint: 'Your edits are being embedded into the original PDF as vector layers.',
  },
  result: {
    title: 'PDF edited!',
    subtext: 'All text, drawings and cover-ups have been saved into the new PDF.',
    download: (size) => `Download (${size})`,
    another: 'Edit another file',
  },
  modes: {
    editText: {
      title: 'Edit the text already in the PDF, in place',
      label: 'Edit text',
      tag: 'In place',
    },
    pen: { title: 'Freehand pen / signature', label: 'Sign / Pen' },
    text: { title: 'Add new text anywhere', label: 'Add text' },
    highlight: { title: 'Highlighter', label: 'Highlight' },
    whiteout: {
      title: 'White-out: cover content with a white box (the text underneath stays in the file)',
      label: 'White-out',
    },
    rect: { title: 'Rectangle outline', label: 'Rectangle' },
    image: { title: 'Insert a picture on the page', label: 'Image' },
  },
  image: {
    add: 'Add image',
    remove: 'Delete image',
  },
  textFrames: {
    editableCount: (count) => `💡 ${countPhrase(count, 'editable run')}`,
    editableHint: 'Click the frame around a piece of text to edit it',
    noneEditable: '💡 No editable text',
    noneEditableHint: 'This page has no editable text layer. If it is a scan, use the PDF OCR tool.',
    hideTitle: 'Hide the frames around editable text',
    showTitle: 'Show the frames around editable text',
    hide: 'Hide frames',
    show: 'Show frames',
    modifiedBefore: 'Edited',
    modifiedAfter: (count) => (count === 1 ? 'text run' : 'text runs'),
    restoreTitle: 'Restore the original text on this page',
    restore: 'Restore page',
    clickToEdit: (text) => `Click to edit: "${text}"`,
    shrunk: (percent) => `Text shrunk to ${percent}% to fit the free space`,
    tooLong: 'The text is longer than the free space and will run over what is next to it. Shorten it.',
  },
  textPlaceholder: 'Type your text...',
  stroke: {
    thin: 'Thin (2px)',
    medium: 'Medium (4px)',
    thick: 'Thick (8px)',
  },
  history: {
    undoTitle: 'Undo the last mark',
    undo: 'Undo',
    clearTitle: 'Clear every mark on this page',
    clear: 'Clear marks',
  },
  pageTree: {
    label: 'PDF pages',
    heading: 'Pages',
    count: (count) => pages(count),
    open: (page) => `Open page ${page}`,
    preview: (page) => `Preview of page ${page}`,
    page: (page) => `Page ${page}`,
  },
  documentPanel: 'PDF pages being edited',
  viewer: {
    label: 'Page navigation and zoom',
    previous: 'Previous page',
    next: 'Next page',
    counter: (page, total) => `Page ${page} of ${total}`,
  },
  chooseOther: 'Choose another file',
  save: 'Save & export edited PDF',
};
