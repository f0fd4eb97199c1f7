import { countPhrase, images, pages } from '../countPhrase';

export interface CompressMessages {
  dropzoneTitle: string;
  levels: {
    title: string;
    low: {
      badge: string;
      name: string;
      description: string;
      pick: string;
      short: string;
    };
    medium: {
      badge: string;
      name: string;
      description: string;
      pick: string;
      short: string;
    };
    high: {
      badge: string;
      name: string;
      description: string;
      pick: string;
      short: string;
    };
  };
  pdf: {
    reading: string;
    loadError: (message: string) => string;
    analyzing: string;
    done: string;
    cancelled: string;
    compressError: (message: string) => string;
    processingTitle: string;
    wait: string;
    processingHint: string;
    smallerTitle: string;
    largerTitle: string;
    unchangedTitle: string;
    smallerSubtext: string;
    notSmallerSubtext: string;
    originalSize: string;
    compressedSize: string;
    reduced: (percent: number) => string;
    increased: (percent: number) => string;
    unchanged: string;
    download: (size: string) => string;
    another: string;
    pages: (count: number) => string;
    note: string;
    chooseOther: string;
    start: (size: string) => string;
  };
  image: {
    cancelled: string;
    compressError: (message: string) => string;
    keptOriginal: string;
    offerJpeg: (percent: number) => string;
    count: (count: number) => string;
    note: string;
    progress: (done: number, total: number) => string;
    chooseOther: string;
    retry: string;
    start: (count: number) => string;
  };
  pdfBatch: {
    count: (count: number) => string;
    start: (count: number) => string;
    progress: (done: number, total: number) => string;
    waiting: string;
    working: (percent: number) => string;
    cancelled: string;
    remove: string;
    chooseOther: string;
    retry: string;
    archiveName: string;
  };
  selection: {
    download: string;
    pick: (name: string) => string;
    pickAll: string;
    downloadPicked: (count: number) => string;
    zipping: string;
    zipError: (message: string) => string;
    afterCompression: (size: string) => string;
  };
  imageErrors: {
    notImage: (name: string) => string;
    unreadable: (name: string) => string;
    noCanvas: string;
    encodeFailed: string;
    formatUnsupported: (format: string) => string;
  };
}

export const vi: CompressMessages = {
  dropzoneTitle: '',
  levels: {
    title: '',
    low: {
      badge: '',
      name: '',
      description: '',
      pick: '',
      short: '',
    },
    medium: {
      badge: '',
      name: '',
      description: '',
      pick: '',
      short: '',
    },
    high: {
      badge: '',
      name: '',
      description: '',
      pick: '',
      short: '',
    },
  },
  pdf: {
    reading: '',
    loadError: (message: string) => `Lỗi nạp file PDF: ${message}`,
    analyzing: '',
    done: '',
    cancelled: 'Đã hủy nén PDF.',
    compressError: (message: string) => `Lỗi nén tệp PDF: ${message}`,
    processingTitle: '',
    wait: '',
    processingHint: '',
    smallerTitle: '',
    largerTitle: '',
    unchangedTitle: '',
    smallerSubtext: '',
    notSmallerSubtext: '',
    originalSize: '',
    compressedSize: '',
    reduced: (percent: number) => `Giảm ${percent}%`,
    increased: (percent: number) => `Tăng ${percent}%`,
    unchanged: '',
    download: (size: string) => `Tải về tệp tin (${size})`,
    another: '',
    pages: (count: number) => `${count} trang`,
    note: '',
    chooseOther: '',
    start: (size: string) => `Bắt đầu nén PDF ngay (${size})`,
  },
  image: {
    cancelled: 'Đã hủy. Những ảnh nén xong vẫn tải được.',
    compressError: (message: string) => `Lỗi nén ảnh: ${message}`,
    keptOriginal: '',
    offerJpeg: (percent: number) => `Đổi sang JPG, nhỏ hơn thêm ${percent}%. Ảnh sẽ mất nền trong suốt (thành nền trắng).`,
    count: (count: number) => `${count} ảnh`,
    note: '',
    progress: (done: number, total: number) => `Đang nén ${done}/${total} ảnh…`,
    chooseOther: '',
    retry: '',
    start: (count: number) => `Nén ${count} ảnh`,
  },
  pdfBatch: {
    count: (count: number) => `${count} tệp PDF`,
    start: (count: number) => `Nén ${count} tệp PDF`,
    progress: (done: number, total: number) => `Đang nén ${done}/${total} tệp…`,
    waiting: '',
    working: (percent: number) => `Đang nén… ${percent}%`,
    cancelled: 'Đã hủy. Những tệp nén xong vẫn tải được.',
    remove: '',
    chooseOther: '',
    retry: '',
    archiveName: '',
  },
  selection: {
    download: '',
    pick: (name: string) => `Chọn ${name}`,
    pickAll: '',
    downloadPicked: (_count: number) => `TODO`,
    zipping: '',
    zipError: (message: string) => `Không tạo được tệp ZIP: ${message}`,
    afterCompression: (size: string) => `Sau nén: ${size}`,
  },
  imageErrors: {
    notImage: (name: string) => `"${name}" không phải ảnh JPG, PNG hoặc WebP.`,
    unreadable: (name: string) => `Không đọc được ảnh "${name}". Tệp có thể bị hỏng hoặc không đúng định dạng.`,
    noCanvas: 'Trình duyệt không tạo được vùng vẽ ảnh.',
    encodeFailed: 'Không mã hoá được ảnh.',
    formatUnsupported: (format: string) => `Trình duyệt này không tạo được ảnh ${format}.`,
  },
};

export const en: CompressMessages = {
  dropzoneTitle: '',
  levels: {
    title: '',
    low: {
      badge: '',
      name: '',
      description: '',
      pick: '',
      short: '',
    },
    medium: {
      badge: '',
      name: '',
      description: '',
      pick: '',
      short: '',
    },
    high: {
      badge: '',
      name: '',
      description: '',
      pick: '',
      short: '',
    },
  },
  pdf: {
    reading: '',
    loadError: (message: string) => `Could not load the PDF: ${message}`,
    analyzing: '',
    done: '',
    cancelled: 'PDF compression cancelled.',
    compressError: (message: string) => `Could not compress the PDF: ${message}`,
    processingTitle: '',
    wait: '',
    processingHint: '',
    smallerTitle: '',
    largerTitle: '',
    unchangedTitle: '',
    smallerSubtext: '',
    notSmallerSubtext: '',
    originalSize: '',
    compressedSize: '',
    reduced: (percent: number) => `${percent}% smaller`,
    increased: (percent: number) => `${percent}% larger`,
    unchanged: '',
    download: (size: string) => `Download (${size})`,
    another: '',
    pages: (count: number) => `${pages(count)}`,
    note: '',
    chooseOther: '',
    start: (size: string) => `Compress PDF now (${size})`,
  },
  image: {
    cancelled: 'Cancelled. Images that finished can still be downloaded.',
    compressError: (message: string) => `Could not compress the images: ${message}`,
    keptOriginal: '',
    offerJpeg: (percent: number) => `Switch to JPG, ${percent}% smaller still. The transparent background becomes white.`,
    count: (count: number) => `${images(count)}`,
    note: '',
    progress: (done: number, total: number) => `Compressing ${done}/${total} images…`,
    chooseOther: '',
    retry: '',
    start: (count: number) => `Compress ${images(count)}`,
  },
  pdfBatch: {
    count: (count: number) => `${countPhrase(count, 'PDF')}`,
    start: (count: number) => `Compress ${countPhrase(count, 'PDF')}`,
    progress: (done: number, total: number) => `Compressing ${done}/${total} files…`,
    waiting: '',
    working: (percent: number) => `Compressing… ${percent}%`,
    cancelled: 'Cancelled. Files that finished can still be downloaded.',
    remove: '',
    chooseOther: '',
    retry: '',
    archiveName: '',
  },
  selection: {
    download: '',
    pick: (name: string) => `Select ${name}`,
    pickAll: '',
    downloadPicked: (_count: number) => `TODO`,
    zipping: '',
    zipError: (message: string) => `Could not create the ZIP file: ${message}`,
    afterCompression: (size: string) => `Compressed: ${size}`,
  },
  imageErrors: {
    notImage: (name: string) => `"${name}" is not a JPG, PNG or WebP image.`,
    unreadable: (name: string) => `Could not read the image "${name}". The file may be damaged or not in the format its name says.`,
    noCanvas: 'The browser could not create a drawing surface for the image.',
    encodeFailed: 'Could not encode the image.',
    formatUnsupported: (format: string) => `This browser cannot create ${format} images.`,
  },
};
