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
  cancelProcessing: '',
  cancelled: 'Tác vụ đã bị hủy.',
  invalidConcurrency: 'Concurrency phải là số nguyên lớn hơn 0.',
  thumbnail: {
    error: 'Không thể tạo xem trước',
    image: '',
    page: (page: number) => `Trang ${page}`,
  },
  zoom: {
    out: '',
    in: '',
    fitWidth: '',
    fitWidthHint: '',
    fitPage: '',
    fitPageHint: '',
  },
  imageGrid: {
    sizeRange: 'Lưới chỉ từ 1 đến 10 hàng và 1 đến 10 cột.',
    tooFew: 'Chọn ít nhất 2 hàng hoặc 2 cột để chia ảnh.',
    tooShort: (height: number, rows: number) => `Ảnh chỉ cao ${height}px, không chia được thành ${rows} hàng.`,
    tooNarrow: (width: number, cols: number) => `Ảnh chỉ rộng ${width}px, không chia được thành ${cols} cột.`,
  },
};

export const en: CommonMessages = {
  cancelProcessing: '',
  cancelled: 'The task was cancelled.',
  invalidConcurrency: 'Concurrency must be a whole number greater than 0.',
  thumbnail: {
    error: 'Preview unavailable',
    image: '',
    page: (page: number) => `Page ${page}`,
  },
  zoom: {
    out: '',
    in: '',
    fitWidth: '',
    fitWidthHint: '',
    fitPage: '',
    fitPageHint: '',
  },
  imageGrid: {
    sizeRange: 'The grid can only have 1 to 10 rows and 1 to 10 columns.',
    tooFew: 'Choose at least 2 rows or 2 columns to cut the image.',
    tooShort: (height: number, rows: number) => `The image is only ${height}px tall and cannot be cut into ${rows} rows.`,
    tooNarrow: (width: number, cols: number) => `The image is only ${width}px wide and cannot be cut into ${cols} columns.`,
  },
};
