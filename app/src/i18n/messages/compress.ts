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
  dropzoneTitle: 'Chọn tệp PDF hoặc ảnh cần giảm dung lượng',
  levels: {
    title: 'Chọn cấp độ nén:',
    low: {
      badge: 'Chất lượng cao',
      name: 'Nén Nhẹ',
      description: 'Ưu tiên độ nét, mức giảm dung lượng thường thấp hơn.',
      pick: 'Chọn mức Nhẹ',
      short: 'Nhẹ',
    },
    medium: {
      badge: 'Khuyên dùng',
      name: 'Nén Vừa',
      description: 'Cân bằng giữa độ nét và dung lượng, hợp để xem trên màn hình hoặc gửi email.',
      pick: 'Chọn mức Vừa',
      short: 'Vừa',
    },
    high: {
      badge: 'Siêu nhỏ gọn',
      name: 'Nén Mạnh',
      description: 'Dung lượng nhỏ nhất, chấp nhận giảm độ nét. Nên xem lại kết quả trước khi dùng.',
      pick: 'Chọn mức Mạnh',
      short: 'Mạnh',
    },
  },
  pdf: {
    reading: 'Đang đọc và kiểm tra tệp tin PDF...',
    loadError: (message) => `Lỗi nạp file PDF: ${message}`,
    analyzing: 'Bước 1/3: Đang phân tích luồng dữ liệu trang...',
    done: 'Hoàn tất 100%! Tệp nén đã sẵn sàng.',
    cancelled: 'Đã hủy nén PDF.',
    compressError: (message) => `Lỗi nén tệp PDF: ${message}`,
    processingTitle: 'Đang nén tài liệu PDF của bạn...',
    wait: 'Vui lòng chờ trong giây lát...',
    processingHint: 'Hệ thống đang nén dữ liệu và tối ưu hình ảnh trực tiếp trong trình duyệt của bạn.',
    smallerTitle: 'Đã tạo bản PDF dung lượng nhỏ hơn!',
    largerTitle: 'Bản PDF mới lớn hơn file gốc',
    unchangedTitle: 'Dung lượng bản PDF mới không thay đổi',
    smallerSubtext: 'Hãy kiểm tra chất lượng hiển thị trước khi thay thế tài liệu gốc.',
    notSmallerSubtext: 'Tài liệu nguồn có thể đã được tối ưu. Hệ thống giữ kết quả để bạn chủ động kiểm tra và tải xuống.',
    originalSize: 'Dung lượng ban đầu',
    compressedSize: 'Dung lượng sau nén',
    reduced: (percent) => `Giảm ${percent}%`,
    increased: (percent) => `Tăng ${percent}%`,
    unchanged: 'Không đổi',
    download: (size) => `Tải về tệp tin (${size})`,
    another: 'Nén tệp khác',
    pages: (count) => `${count} trang`,
    note: 'Nén PDF chuyển mỗi trang thành ảnh: chữ không còn chọn hay tìm được, và link, form, chữ ký số sẽ mất. Hãy giữ bản gốc.',
    chooseOther: 'Chọn file khác',
    start: (size) => `Bắt đầu nén PDF ngay (${size})`,
  },
  image: {
    cancelled: 'Đã hủy. Những ảnh nén xong vẫn tải được.',
    compressError: (message) => `Lỗi nén ảnh: ${message}`,
    keptOriginal: '(giữ bản gốc — bản nén không nhỏ hơn, nên ảnh vẫn còn EXIF)',
    offerJpeg: (percent) => `Đổi sang JPG, nhỏ hơn thêm ${percent}%. Ảnh sẽ mất nền trong suốt (thành nền trắng).`,
    count: (count) => `${count} ảnh`,
    note: 'Ảnh được mã hoá lại ngay trong trình duyệt, không tải lên đâu cả. PNG không có mức chất lượng nên được giảm kích thước điểm ảnh (còn 90%, 80% hoặc 68% mỗi chiều). Ảnh đã nén lại không còn thông tin EXIF như ngày chụp và vị trí; ảnh được giữ bản gốc thì vẫn còn.',
    progress: (done, total) => `Đang nén ${done}/${total} ảnh…`,
    chooseOther: 'Chọn ảnh khác',
    retry: 'Nén lại mức khác',
    start: (count) => `Nén ${count} ảnh`,
  },
  pdfBatch: {
    count: (count) => `${count} tệp PDF`,
    start: (count) => `Nén ${count} tệp PDF`,
    progress: (done, total) => `Đang nén ${done}/${total} tệp…`,
    waiting: 'Chờ nén',
    working: (percent) => `Đang nén… ${percent}%`,
    cancelled: 'Đã hủy. Những tệp nén xong vẫn tải được.',
    remove: 'Bỏ tệp này',
    chooseOther: 'Chọn tệp khác',
    retry: 'Nén lại mức khác',
    archiveName: 'pdf_da_nen.zip',
  },
  selection: {
    download: 'Tải',
    pick: (name) => `Chọn ${name}`,
    pickAll: 'Chọn tất cả',
    downloadPicked: (count) => (count > 1 ? `Tải ${count} tệp đã chọn (ZIP)` : 'Tải tệp đã chọn'),
    zipping: 'Đang đóng gói…',
    zipError: (message) => `Không tạo được tệp ZIP: ${message}`,
    afterCompression: (size) => `Sau nén: ${size}`,
  },
  imageErrors: {
    notImage: (name) => `"${name}" không phải ảnh JPG, PNG hoặc WebP.`,
    unreadable: (name) => `Không đọc được ảnh "${name}". Tệp có thể bị hỏng hoặc không đúng định dạng.`,
    noCanvas: 'Trình duyệt không tạo được vùng vẽ ảnh.',
    encodeFailed: 'Không mã hoá được ảnh.',
    formatUnsupported: (format) => `Trình duyệt này không tạo được ảnh ${format}.`,
  },
};

export const en: CompressMessages = {
  dropzoneTitle: 'Choose the PDF or images to make smaller',
  levels: {
    title: 'Compression level:',
    low: {
      badge: 'High quality',
      name: 'Light',
      description: 'Keeps things sharp; the size usually drops less.',
      pick: 'Choose Light',
      short: 'Light',
    },
    medium: {
      badge: 'Recommended',
      name: 'Medium',
      description: 'A balance of sharpness and size, good for reading on screen or sending by email.',
      pick: 'Choose Medium',
      short: 'Medium',
    },
    high: {
      badge: 'Smallest',
      name: 'Strong',
      description: 'The smallest file, at the cost of sharpness. Check the result before you use it.',
      pick: 'Choose Strong',
      short: 'Strong',
    },
  },
  pdf: {
    reading: 'Reading and checking the PDF...',
    loadError: (message) => `Could not load the PDF: ${message}`,
    analyzing: 'Step 1/3: Analysing the page data...',
    done: 'Done! The compressed file is ready.',
    cancelled: 'PDF compression cancelled.',
    compressError: (message) => `Could not compress the PDF: ${message}`,
    processingTitle: 'Compressing your PDF...',
    wait: 'Please wait a moment...',
    processingHint: 'Your file is being compressed and its images optimised right here in your browser.',
    smallerTitle: 'Your smaller PDF is ready!',
    largerTitle: 'The new PDF is larger than the original',
    unchangedTitle: 'The new PDF is the same size',
    smallerSubtext: 'Check how it looks before you replace the original.',
    notSmallerSubtext: 'The source may already have been optimised. The result is kept so you can check it and decide whether to download it.',
    originalSize: 'Original size',
    compressedSize: 'Compressed size',
    reduced: (percent) => `${percent}% smaller`,
    increased: (percent) => `${percent}% larger`,
    unchanged: 'No change',
    download: (size) => `Download (${size})`,
    another: 'Compress another file',
    pages: (count) => pages(count),
    note: 'Compressing a PDF turns every page into an image: text can no longer be selected or searched, and links, forms and digital signatures are lost. Keep the original.',
    chooseOther: 'Choose another file',
    start: (size) => `Compress PDF now (${size})`,
  },
  image: {
    cancelled: 'Cancelled. Images that finished can still be downloaded.',
    compressError: (message) => `Could not compress the images: ${message}`,
    keptOriginal: '(original kept — compressing did not make it smaller, so the image still has its EXIF data)',
    offerJpeg: (percent) => `Switch to JPG, ${percent}% smaller still. The transparent background becomes white.`,
    count: (count) => images(count),
    note: 'Images are re-encoded right in your browser and never uploaded. PNG has no quality setting, so it is made smaller in pixels instead (90%, 80% or 68% of each side). Re-encoded images lose their EXIF data, such as the date taken and location; an image kept as the original still has it.',
    progress: (done, total) => `Compressing ${done}/${total} images…`,
    chooseOther: 'Choose other images',
    retry: 'Try another level',
    start: (count) => `Compress ${images(count)}`,
  },
  pdfBatch: {
    count: (count) => countPhrase(count, 'PDF'),
    start: (count) => `Compress ${countPhrase(count, 'PDF')}`,
    progress: (done, total) => `Compressing ${done}/${total} files…`,
    waiting: 'Waiting',
    working: (percent) => `Compressing… ${percent}%`,
    cancelled: 'Cancelled. Files that finished can still be downloaded.',
    remove: 'Remove this file',
    chooseOther: 'Choose other files',
    retry: 'Try another level',
    archiveName: 'compressed_pdfs.zip',
  },
  selection: {
    download: 'Download',
    pick: (name) => `Select ${name}`,
    pickAll: 'Select all',
    downloadPicked: (count) => (count > 1 ? `Download ${count} selected (ZIP)` : 'Download selected file'),
    zipping: 'Packing…',
    zipError: (message) => `Could not create the ZIP file: ${message}`,
    afterCompression: (size) => `Compressed: ${size}`,
  },
  imageErrors: {
    notImage: (name) => `"${name}" is not a JPG, PNG or WebP image.`,
    unreadable: (name) => `Could not read the image "${name}". The file may be damaged or not in the format its name says.`,
    noCanvas: 'The browser could not create a drawing surface for the image.',
    encodeFailed: 'Could not encode the image.',
    formatUnsupported: (format) => `This browser cannot create ${format} images.`,
  },
};
