export interface CommonMessages {
  cancelProcessing: string;
  cancelled: string;
  invalidConcurrency: string;
  thumbnail: {
    error: string;
    image: string;
    page: (page: number) => string;
  };
  zoom: {
    out: string;
    in: string;
    fitWidth: string;
    fitWidthHint: string;
    fitPage: string;
    fitPageHint: string;
  };
  imageGrid: {
    sizeRange: string;
    tooFew: string;
    tooShort: (height: number, rows: number) => string;
    tooNarrow: (width: number, cols: number) => string;
  };
}

export const vi: CommonMessages = {
  cancelProcessing: 'Hủy xử lý',
  cancelled: 'Tác vụ đã bị hủy.',
  invalidConcurrency: 'Concurrency phải là số nguyên lớn hơn 0.',
  thumbnail: {
    error: 'Không thể tạo xem trước',
    image: 'Ảnh',
    page: (page) => `Trang ${page}`,
  },
  zoom: {
    out: 'Thu nhỏ',
    in: 'Phóng to',
    fitWidth: 'Vừa chiều rộng',
    fitWidthHint: 'Trang rộng bằng khung, tối đa 150% để chữ không quá lớn; cuộn dọc để xem hết',
    fitPage: 'Vừa trang',
    fitPageHint: 'Thấy trọn trang, không phải cuộn',
  },
  imageGrid: {
    sizeRange: 'Lưới chỉ từ 1 đến 10 hàng và 1 đến 10 cột.',
    tooFew: 'Chọn ít nhất 2 hàng hoặc 2 cột để chia ảnh.',
    tooShort: (height, rows) => `Ảnh chỉ cao ${height}px, không chia được thành ${rows} hàng.`,
    tooNarrow: (width, cols) => `Ảnh chỉ rộng ${width}px, không chia được thành ${cols} cột.`,
  },
};

export const en: CommonMessages = {
  cancelProcessing: 'Cancel',
  cancelled: 'The task was cancelled.',
  invalidConcurrency: 'Concurrency must be a whole number greater than 0.',
  thumbnail: {
    error: 'Preview unavailable',
    image: 'Image',
    page: (page) => `Page ${page}`,
  },
  zoom: {
    out: 'Zoom out',
    in: 'Zoom in',
    fitWidth: 'Fit width',
    fitWidthHint: 'Page as wide as the frame, at most 150% so text is not oversized; scroll down to see it all',
    fitPage: 'Fit page',
    fitPageHint: 'See the whole page without scrolling',
  },
  imageGrid: {
    sizeRange: 'The grid can only have 1 to 10 rows and 1 to 10 columns.',
    tooFew: 'Choose at least 2 rows or 2 columns to cut the image.',
    tooShort: (height, rows) => `The image is only ${height}px tall and cannot be cut into ${rows} rows.`,
    tooNarrow: (width, cols) => `The image is only ${width}px wide and cannot be cut into ${cols} columns.`,
  },
};
