import { pdfFiles, tiles } from '../countPhrase';

export interface SplitMessages {
  errors: {
    notPdf: string;
    loadCancelled: string;
    loadFailed: string;
    noCut: string;
    cancelled: string;
    failed: string;
  };
  progress: {
    reading: string;
    preparing: (count: number) => string;
    done: (count: number) => string;
    title: string;
    wait: string;
    hint: string;
  };
  success: {
    title: string;
    many: (count: number) => string;
    one: string;
    download: (size: string) => string;
    again: string;
  };
  tabs: {
    split: string;
    extract: string;
  };
  extract: {
    singlePdf: string;
    separateFiles: string;
    selectedCount: (selected: number, total: number) => string;
    needSelection: string;
    allPages: string;
    clearSelection: string;
  };
  dropzone: {
    split: string;
    extract: string;
  };
  toolbar: {
    otherFile: string;
    addFiles: string;
    undo: string;
    redo: string;
    deleteSelected: string;
    clearCutsShort: string;
    cutEvery: string;
    decrease: string;
    interval: string;
    increase: string;
    pagesUnit: (count: number) => string;
    clearCuts: string;
    complete: string;
  };
  page: {
    actions: (page: number) => string;
    zoom: (page: number) => string;
    rotate: (page: number) => string;
    duplicate: (page: number) => string;
    remove: (page: number) => string;
    alt: (page: number) => string;
    uncut: (page: number) => string;
    cut: (page: number) => string;
  };
  preview: {
    label: string;
    heading: string;
    close: string;
  };
  image: {
    cancelled: string;
    failed: string;
    zipFailed: string;
    download: string;
    tiles: (count: number) => string;
    summary: (width: number, height: number, tileCount: number, tileWidth: number, tileHeight: number) => string;
    presets: string;
    rows: string;
    cols: string;
    note: string;
    working: (done: number, total: number) => string;
    chooseOther: string;
    again: string;
    zipping: string;
    downloadAll: string;
    splitInto: (count: number) => string;
    split: string;
  };
}

export const vi: SplitMessages = {
  errors: {
    notPdf: 'Vui lòng chọn một tệp tin định dạng .PDF!',
    loadCancelled: 'Đã hủy đọc file PDF.',
    loadFailed: 'Lỗi nạp file PDF: ',
    noCut: 'Vui lòng đặt ít nhất 1 điểm cắt!',
    cancelled: 'Đã hủy thao tác cắt/tách PDF.',
    failed: 'Lỗi cắt tệp PDF: ',
  },
  progress: {
    reading: 'Đang đọc cấu trúc tài liệu PDF...',
    preparing: (count) => `Đang chuẩn bị tạo ${count} tệp PDF...`,
    done: (count) => `Đã tạo ${count} tệp PDF và đóng gói ZIP!`,
    title: 'Đang xử lý cắt tài liệu PDF...',
    wait: 'Vui lòng chờ trong giây lát...',
    hint: 'Hệ thống đang trích xuất chính xác các trang theo cấu trúc gốc của file.',
  },
  success: {
    title: 'Cắt tệp PDF hoàn tất!',
    many: (count) => `${count} tệp PDF đã được tạo và đóng gói thành công.`,
    one: 'Các trang bạn chọn đã được xuất thành công sang tệp PDF mới.',
    download: (size) => `Tải về tệp tin (${size})`,
    again: 'Cắt tệp khác',
  },
  tabs: {
    split: 'Cắt',
    extract: 'Trích xuất',
  },
  extract: {
    singlePdf: 'Gộp 1 PDF',
    separateFiles: 'Tách từng trang',
    selectedCount: (selected, total) => `Đã chọn: ${selected}/${total} trang`,
    needSelection: 'Vui lòng chọn ít nhất 1 trang để tiến hành trích xuất.',
    allPages: 'Tất cả trang',
    clearSelection: 'Bỏ chọn',
  },
  dropzone: {
    split: 'Chọn tệp PDF hoặc ảnh cần cắt / trích xuất trang',
    extract: 'Chọn tệp PDF cần trích xuất trang',
  },
  toolbar: {
    otherFile: 'File khác',
    addFiles: 'Thêm',
    undo: 'Hoàn tác',
    redo: 'Làm lại',
    deleteSelected: 'Xóa',
    clearCutsShort: 'Xóa điểm cắt',
    cutEvery: 'Cắt sau mỗi',
    decrease: 'Giảm số trang mỗi phần',
    interval: 'Số trang mỗi phần',
    increase: 'Tăng số trang mỗi phần',
    pagesUnit: (_count) => 'trang',
    clearCuts: 'Xóa tất cả điểm cắt',
    complete: 'Hoàn thành',
  },
  page: {
    actions: (page) => `Thao tác trang ${page}`,
    zoom: (page) => `Xem lớn trang ${page}`,
    rotate: (page) => `Xoay trang ${page}`,
    duplicate: (page) => `Nhân bản trang ${page}`,
    remove: (page) => `Xóa trang ${page}`,
    alt: (page) => `Trang ${page}`,
    uncut: (page) => `Bỏ điểm cắt sau trang ${page}`,
    cut: (page) => `Cắt sau trang ${page}`,
  },
  preview: {
    label: 'Xem trước trang PDF',
    heading: 'Xem trước trang',
    close: 'Đóng xem trước',
  },
  image: {
    cancelled: 'Đã hủy chia ảnh.',
    failed: 'Lỗi chia ảnh: ',
    zipFailed: 'Không tạo được tệp ZIP: ',
    download: 'Tải',
    tiles: (count) => `${count} mảnh`,
    summary: (width, height, tileCount, tileWidth, tileHeight) => `${width}×${height} px · ${tileCount} mảnh, mỗi mảnh ~${tileWidth}×${tileHeight} px`,
    presets: 'Lưới có sẵn (hàng × cột)',
    rows: 'Hàng',
    cols: 'Cột',
    note: 'Ảnh được chia ngay trong trình duyệt. Mỗi mảnh được mã hoá lại, nên thông tin EXIF như ngày chụp và vị trí không được giữ lại.',
    working: (done, total) => `Đang chia ảnh… ${done}/${total} mảnh`,
    chooseOther: 'Chọn ảnh khác',
    again: 'Chia lại kiểu khác',
    zipping: 'Đang đóng gói…',
    downloadAll: 'Tải tất cả (ZIP)',
    splitInto: (count) => `Chia thành ${count} mảnh`,
    split: 'Chia ảnh',
  },
};

export const en: SplitMessages = {
  errors: {
    notPdf: 'Please choose a .PDF file.',
    loadCancelled: 'Stopped reading the PDF.',
    loadFailed: 'Could not load the PDF: ',
    noCut: 'Please set at least 1 cut point.',
    cancelled: 'PDF split cancelled.',
    failed: 'Could not split the PDF: ',
  },
  progress: {
    reading: 'Reading the PDF structure...',
    preparing: (count) => `Preparing ${pdfFiles(count)}...`,
    done: (count) => `Created ${pdfFiles(count)} and packed them into a ZIP!`,
    title: 'Splitting your PDF...',
    wait: 'Please wait a moment...',
    hint: 'Extracting the pages exactly as they are in the original file.',
  },
  success: {
    title: 'PDF split complete!',
    many: (count) => `${pdfFiles(count)} created and packed.`,
    one: 'The pages you chose were exported to a new PDF.',
    download: (size) => `Download (${size})`,
    again: 'Split another file',
  },
  tabs: {
    split: 'Split',
    extract: 'Extract',
  },
  extract: {
    singlePdf: 'Merge into 1 PDF',
    separateFiles: 'Extract all pages',
    selectedCount: (selected, total) => `Selected: ${selected}/${total} pages`,
    needSelection: 'Please select at least 1 page to extract.',
    allPages: 'All pages',
    clearSelection: 'Clear selection',
  },
  dropzone: {
    split: 'Choose a PDF or image to split / extract pages',
    extract: 'Choose a PDF to extract pages from',
  },
  toolbar: {
    otherFile: 'Other file',
    addFiles: 'Add',
    undo: 'Undo',
    redo: 'Redo',
    deleteSelected: 'Delete',
    clearCutsShort: 'Clear cuts',
    cutEvery: 'Cut every',
    decrease: 'Fewer pages per part',
    interval: 'Pages per part',
    increase: 'More pages per part',
    pagesUnit: (count) => (count === 1 ? 'page' : 'pages'),
    clearCuts: 'Clear all cut points',
    complete: 'Done',
  },
  page: {
    actions: (page) => `Page ${page} actions`,
    zoom: (page) => `Enlarge page ${page}`,
    rotate: (page) => `Rotate page ${page}`,
    duplicate: (page) => `Duplicate page ${page}`,
    remove: (page) => `Delete page ${page}`,
    alt: (page) => `Page ${page}`,
    uncut: (page) => `Remove the cut after page ${page}`,
    cut: (page) => `Cut after page ${page}`,
  },
  preview: {
    label: 'PDF page preview',
    heading: 'Page preview',
    close: 'Close preview',
  },
  image: {
    cancelled: 'Image split cancelled.',
    failed: 'Could not split the image: ',
    zipFailed: 'Could not create the ZIP file: ',
    download: 'Download',
    tiles: (count) => tiles(count),
    summary: (width, height, tileCount, tileWidth, tileHeight) => `${width}×${height} px · ${tiles(tileCount)}, each ~${tileWidth}×${tileHeight} px`,
    presets: 'Preset grids (rows × columns)',
    rows: 'Rows',
    cols: 'Columns',
    note: 'The image is split right in your browser. Each tile is re-encoded, so EXIF data such as the date taken and location is not kept.',
    working: (done, total) => `Splitting the image… ${done}/${tiles(total)}`,
    chooseOther: 'Choose another image',
    again: 'Split differently',
    zipping: 'Packing…',
    downloadAll: 'Download all (ZIP)',
    splitInto: (count) => `Split into ${tiles(count)}`,
    split: 'Split image',
  },
};
