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
    noCut: '',
    cancelled: 'Đã hủy thao tác cắt/tách PDF.',
    failed: 'Lỗi cắt tệp PDF: ',
  },
  progress: {
    reading: '',
    preparing: (count: number) => `Đang chuẩn bị tạo ${count} tệp PDF...`,
    done: (count: number) => `Đã tạo ${count} tệp PDF và đóng gói ZIP!`,
    title: '',
    wait: '',
    hint: '',
  },
  success: {
    title: '',
    many: (count: number) => `${count} tệp PDF đã được tạo và đóng gói thành công.`,
    one: '',
    download: (size: string) => `Tải về tệp tin (${size})`,
    again: '',
  },
  tabs: {
    split: '',
    extract: '',
  },
  extract: {
    singlePdf: '',
    separateFiles: '',
    selectedCount: (selected: number, total: number) => `Đã chọn: ${selected}/${total} trang`,
    needSelection: 'Vui lòng chọn ít nhất 1 trang để tiến hành trích xuất.',
    allPages: '',
    clearSelection: '',
  },
  dropzone: {
    split: '',
    extract: '',
  },
  toolbar: {
    otherFile: '',
    addFiles: '',
    undo: '',
    redo: '',
    deleteSelected: '',
    clearCutsShort: '',
    cutEvery: '',
    decrease: '',
    interval: '',
    increase: '',
    pagesUnit: (_count: number) => `trang`,
    clearCuts: '',
    complete: '',
  },
  page: {
    actions: (page: number) => `Thao tác trang ${page}`,
    zoom: (page: number) => `Xem lớn trang ${page}`,
    rotate: (page: number) => `Xoay trang ${page}`,
    duplicate: (page: number) => `Nhân bản trang ${page}`,
    remove: (page: number) => `Xóa trang ${page}`,
    alt: (page: number) => `Trang ${page}`,
    uncut: (page: number) => `Bỏ điểm cắt sau trang ${page}`,
    cut: (page: number) => `Cắt sau trang ${page}`,
  },
  preview: {
    label: '',
    heading: '',
    close: '',
  },
  image: {
    cancelled: 'Đã hủy chia ảnh.',
    failed: 'Lỗi chia ảnh: ',
    zipFailed: 'Không tạo được tệp ZIP: ',
    download: '',
    tiles: (count: number) => `${count} mảnh`,
    summary: (width: number, height: number, tileCount: number, tileWidth: number, tileHeight: number) => `${width}×${height} px · ${tileCount} mảnh, mỗi mảnh ~${tileWidth}×${tileHeight} px`,
    presets: '',
    rows: '',
    cols: '',
    note: '',
    working: (done: number, total: number) => `Đang chia ảnh… ${done}/${total} mảnh`,
    chooseOther: '',
    again: '',
    zipping: '',
    downloadAll: '',
    splitInto: (count: number) => `Chia thành ${count} mảnh`,
    split: '',
  },
};

export const en: SplitMessages = {
  errors: {
    notPdf: 'Please choose a .PDF file.',
    loadCancelled: 'Stopped reading the PDF.',
    loadFailed: 'Could not load the PDF: ',
    noCut: '',
    cancelled: 'PDF split cancelled.',
    failed: 'Could not split the PDF: ',
  },
  progress: {
    reading: '',
    preparing: (count: number) => `Preparing ${pdfFiles(count)}...`,
    done: (count: number) => `Created ${pdfFiles(count)} and packed them into a ZIP!`,
    title: '',
    wait: '',
    hint: '',
  },
  success: {
    title: '',
    many: (count: number) => `${pdfFiles(count)} created and packed.`,
    one: '',
    download: (size: string) => `Download (${size})`,
    again: '',
  },
  tabs: {
    split: '',
    extract: '',
  },
  extract: {
    singlePdf: '',
    separateFiles: '',
    selectedCount: (selected: number, total: number) => `Selected: ${selected}/${total} pages`,
    needSelection: 'Please select at least 1 page to extract.',
    allPages: '',
    clearSelection: '',
  },
  dropzone: {
    split: '',
    extract: '',
  },
  toolbar: {
    otherFile: '',
    addFiles: '',
    undo: '',
    redo: '',
    deleteSelected: '',
    clearCutsShort: '',
    cutEvery: '',
    decrease: '',
    interval: '',
    increase: '',
    pagesUnit: (_count: number) => `TODO`,
    clearCuts: '',
    complete: '',
  },
  page: {
    actions: (page: number) => `Page ${page} actions`,
    zoom: (page: number) => `Enlarge page ${page}`,
    rotate: (page: number) => `Rotate page ${page}`,
    duplicate: (page: number) => `Duplicate page ${page}`,
    remove: (page: number) => `Delete page ${page}`,
    alt: (page: number) => `Page ${page}`,
    uncut: (page: number) => `Remove the cut after page ${page}`,
    cut: (page: number) => `Cut after page ${page}`,
  },
  preview: {
    label: '',
    heading: '',
    close: '',
  },
  image: {
    cancelled: 'Image split cancelled.',
    failed: 'Could not split the image: ',
    zipFailed: 'Could not create the ZIP file: ',
    download: '',
    tiles: (count: number) => `${tiles(count)}`,
    summary: (width: number, height: number, tileCount: number, tileWidth: number, tileHeight: number) => `${width}×${height} px · ${tiles(tileCount)}, each ~${tileWidth}×${tileHeight} px`,
    presets: '',
    rows: '',
    cols: '',
    note: '',
    working: (done: number, total: number) => `Splitting the image… ${done}/${tiles(total)}`,
    chooseOther: '',
    again: '',
    zipping: '',
    downloadAll: '',
    splitInto: (count: number) => `Split into ${tiles(count)}`,
    split: '',
  },
};
