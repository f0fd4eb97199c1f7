import { countPhrase, images, pages } from '../countPhrase';

export interface ConvertMessages {
  defaultDocTitle: string;
  errors: {
    imagesOnlyForPdf: string;
    choosePdf: string;
    openCancelled: string;
    openFailed: string;
    chooseImages: string;
    imagesSkipped: (count: number) => string;
    wordCancelled: string;
    convertFailed: (message: string) => string;
    imageCancelled: string;
    imageFailed: (message: string) => string;
    pptxCancelled: string;
    pptxFailed: (message: string) => string;
    pdfACancelled: string;
    pdfAFailed: (message: string) => string;
    csvCancelled: string;
    csvFailed: (message: string) => string;
    genericCancelled: string;
    toPdfCancelled: string;
    toPdfFailed: (message: string) => string;
    imagesToPdfCancelled: string;
    imagesToPdfFailed: (message: string) => string;
    textToPdfCancelled: string;
    textToPdfFailed: (message: string) => string;
  };
  progress: {
    reading: string;
    readingPage: (page: number, total: number) => string;
    wordDoc: string;
    wordDocPage: (page: number, total: number) => string;
    wordVisual: (count: number) => string;
    wordVisualPage: (page: number, total: number) => string;
    wordStructured: (count: number) => string;
    wordStructuredPage: (page: number, total: number) => string;
    done: string;
    imageSingle: string;
    readyToDownload: string;
    imagePreparing: (count: number) => string;
    imagePage: (page: number, total: number) => string;
    zipping: string;
    pptxStart: string;
    pptxSlide: (slide: number, total: number) => string;
    pptxDone: string;
    pdfAMetadata: string;
    pdfAEmbed: string;
    pdfADone: string;
    csvDetect: string;
    csvDone: string;
    genericDone: string;
    toPdfDone: string;
    imagesStart: string;
    imagesDone: string;
    textRender: string;
    textDone: string;
  };
  processing: {
    title: string;
    wait: string;
    hint: string;
  };
  dropzone: {
    pairTitle: (label: string) => string;
    choosePdf: string;
    chooseImages: string;
    chooseFile: (label?: string) => string;
  };
  pages: (count: number) => string;
  word: {
    modeHeading: string;
    visualTitle: string;
    recommended: string;
    visualDesc: string;
    structuredTitle: string;
    structuredDesc: string;
    formatHeading: string;
    docx: string;
    doc: string;
  };
  universal: {
    heading: string;
    png: string;
    jpg: string;
    html: string;
    txt: string;
    epub: string;
  };
  textPreview: string;
  chooseAnotherFile: string;
  actions: {
    toWord: (extension: string) => string;
    toPowerpoint: string;
    toImage: string;
    toXlsx: string;
    toCsv: string;
    toPdfA: string;
    convertNow: string;
    mergeImages: (count: number) => string;
    createPdf: string;
    toPdf: string;
  };
  images: {
    listHeading: (count: number) => string;
    clearAll: string;
    fitHeading: string;
    fitA4: string;
    fitOriginal: string;
  };
  text: {
    titleLabel: string;
    titlePlaceholder: string;
    contentLabel: string;
    contentPlaceholder: string;
  };
}

export const vi: ConvertMessages = {
  defaultDocTitle: '',
  errors: {
    imagesOnlyForPdf: 'Chỉ nhận ảnh PNG, JPG hoặc WebP để ghép thành PDF.',
    choosePdf: 'Vui lòng chọn một file định dạng .PDF!',
    openCancelled: 'Đã hủy mở tệp PDF.',
    openFailed: 'Không thể đọc tệp PDF. Tệp có thể đã bị khóa mật khẩu hoặc hư hỏng.',
    chooseImages: 'Vui lòng chọn các tệp hình ảnh hợp lệ (PNG, JPG, WebP)!',
    imagesSkipped: (count: number) => `Đã bỏ qua ${count} ảnh không được hỗ trợ. Chỉ nhận PNG, JPG và WebP.`,
    wordCancelled: 'Đã hủy chuyển đổi sang Word.',
    convertFailed: (message: string) => `Lỗi chuyển đổi: ${message}`,
    imageCancelled: 'Đã hủy xuất ảnh từ PDF.',
    imageFailed: (message: string) => `Lỗi trích xuất ảnh: ${message}`,
    pptxCancelled: 'Đã hủy chuyển đổi sang PowerPoint.',
    pptxFailed: (message: string) => `Lỗi chuyển đổi sang PowerPoint: ${message}`,
    pdfACancelled: 'Đã hủy chuyển đổi sang PDF/A.',
    pdfAFailed: (message: string) => `Lỗi chuyển đổi sang PDF/A: ${message}`,
    csvCancelled: 'Đã hủy xuất bảng tính.',
    csvFailed: (message: string) => `Lỗi trích xuất bảng tính: ${message}`,
    genericCancelled: 'Đã hủy chuyển đổi.',
    toPdfCancelled: 'Đã hủy chuyển sang PDF.',
    toPdfFailed: (message: string) => `Lỗi chuyển đổi sang PDF: ${message}`,
    imagesToPdfCancelled: 'Đã hủy ghép ảnh sang PDF.',
    imagesToPdfFailed: (message: string) => `Lỗi chuyển ảnh sang PDF: ${message}`,
    textToPdfCancelled: 'Đã hủy tạo PDF từ văn bản.',
    textToPdfFailed: (message: string) => `Lỗi tạo PDF: ${message}`,
  },
  progress: {
    reading: '',
    readingPage: (page: number, total: number) => `Đang đọc nội dung trang ${page}/${total}...`,
    wordDoc: '',
    wordDocPage: (page: number, total: number) => `Đang trích xuất văn bản trang ${page}/${total}...`,
    wordVisual: (count: number) => `Đang kết xuất ${count} trang bảo toàn hình ảnh & bố cục...`,
    wordVisualPage: (page: number, total: number) => `Đang kết xuất và nhúng trang ${page}/${total} vào Word...`,
    wordStructured: (count: number) => `Đang phân tích cấu trúc văn bản & bảng biểu ${count} trang...`,
    wordStructuredPage: (page: number, total: number) => `Đang xử lý cấu trúc và bảng biểu trang ${page}/${total}...`,
    done: '',
    imageSingle: '',
    readyToDownload: '',
    imagePreparing: (count: number) => `Đang chuẩn bị trích xuất ${count} trang hình ảnh...`,
    imagePage: (page: number, total: number) => `Đang kết xuất ảnh chất lượng cao: Trang ${page}/${total}...`,
    zipping: '',
    pptxStart: '',
    pptxSlide: (slide: number, total: number) => `Đang tạo slide thuyết trình ${slide}/${total}...`,
    pptxDone: '',
    pdfAMetadata: '',
    pdfAEmbed: '',
    pdfADone: '',
    csvDetect: '',
    csvDone: '',
    genericDone: '',
    toPdfDone: '',
    imagesStart: '',
    imagesDone: '',
    textRender: '',
    textDone: '',
  },
  processing: {
    title: '',
    wait: '',
    hint: '',
  },
  dropzone: {
    pairTitle: (label: string) => `${label} — chọn tệp cần chuyển đổi`,
    choosePdf: 'Chọn tệp PDF cần chuyển đổi',
    chooseImages: 'Chọn hoặc kéo thả các tệp hình ảnh',
    chooseFile: (_label?: string) => `TODO`,
  },
  pages: (count: number) => `${count} trang`,
  word: {
    modeHeading: '',
    visualTitle: '',
    recommended: '',
    visualDesc: '',
    structuredTitle: '',
    structuredDesc: '',
    formatHeading: '',
    docx: '',
    doc: '',
  },
  universal: {
    heading: '',
    png: '',
    jpg: '',
    html: '',
    txt: '',
    epub: '',
  },
  textPreview: '',
  chooseAnotherFile: '',
  actions: {
    toWord: (extension: string) => `Bắt đầu chuyển sang Word (.${extension})`,
    toPowerpoint: '',
    toImage: '',
    toXlsx: '',
    toCsv: '',
    toPdfA: '',
    convertNow: '',
    mergeImages: (count: number) => `Ghép ${count} ảnh thành PDF`,
    createPdf: '',
    toPdf: '',
  },
  images: {
    listHeading: (count: number) => `Danh sách ${count} hình ảnh đã chọn:`,
    clearAll: '',
    fitHeading: '',
    fitA4: '',
    fitOriginal: '',
  },
  text: {
    titleLabel: '',
    titlePlaceholder: '',
    contentLabel: '',
    contentPlaceholder: '',
  },
};

export const en: ConvertMessages = {
  defaultDocTitle: '',
  errors: {
    imagesOnlyForPdf: 'Only PNG, JPG or WebP images can be combined into a PDF.',
    choosePdf: 'Please choose a .PDF file.',
    openCancelled: 'Opening the PDF was cancelled.',
    openFailed: 'Could not read the PDF. It may be password-protected or damaged.',
    chooseImages: 'Please choose valid image files (PNG, JPG, WebP).',
    imagesSkipped: (count: number) => `Skipped ${countPhrase(count, 'unsupported image')}. Only PNG, JPG and WebP are accepted.`,
    wordCancelled: 'Conversion to Word was cancelled.',
    convertFailed: (message: string) => `Conversion failed: ${message}`,
    imageCancelled: 'Image export was cancelled.',
    imageFailed: (message: string) => `Image export failed: ${message}`,
    pptxCancelled: 'Conversion to PowerPoint was cancelled.',
    pptxFailed: (message: string) => `Conversion to PowerPoint failed: ${message}`,
    pdfACancelled: 'Conversion to PDF/A was cancelled.',
    pdfAFailed: (message: string) => `Conversion to PDF/A failed: ${message}`,
    csvCancelled: 'Spreadsheet export was cancelled.',
    csvFailed: (message: string) => `Table extraction failed: ${message}`,
    genericCancelled: 'Conversion was cancelled.',
    toPdfCancelled: 'Conversion to PDF was cancelled.',
    toPdfFailed: (message: string) => `Conversion to PDF failed: ${message}`,
    imagesToPdfCancelled: 'Combining images into a PDF was cancelled.',
    imagesToPdfFailed: (message: string) => `Images to PDF failed: ${message}`,
    textToPdfCancelled: 'Creating a PDF from text was cancelled.',
    textToPdfFailed: (message: string) => `Creating the PDF failed: ${message}`,
  },
  progress: {
    reading: '',
    readingPage: (page: number, total: number) => `Reading page ${page}/${total}...`,
    wordDoc: '',
    wordDocPage: (page: number, total: number) => `Extracting text from page ${page}/${total}...`,
    wordVisual: (count: number) => `Rendering ${pages(count)}, keeping images and layout...`,
    wordVisualPage: (page: number, total: number) => `Rendering and embedding page ${page}/${total} into Word...`,
    wordStructured: (count: number) => `Analyzing text structure and tables across ${pages(count)}...`,
    wordStructuredPage: (page: number, total: number) => `Processing structure and tables on page ${page}/${total}...`,
    done: '',
    imageSingle: '',
    readyToDownload: '',
    imagePreparing: (count: number) => `Preparing to export ${pages(count)} as images...`,
    imagePage: (page: number, total: number) => `Rendering high-quality image: page ${page}/${total}...`,
    zipping: '',
    pptxStart: '',
    pptxSlide: (slide: number, total: number) => `Creating slide ${slide}/${total}...`,
    pptxDone: '',
    pdfAMetadata: '',
    pdfAEmbed: '',
    pdfADone: '',
    csvDetect: '',
    csvDone: '',
    genericDone: '',
    toPdfDone: '',
    imagesStart: '',
    imagesDone: '',
    textRender: '',
    textDone: '',
  },
  processing: {
    title: '',
    wait: '',
    hint: '',
  },
  dropzone: {
    pairTitle: (label: string) => `${label} — choose a file to convert`,
    choosePdf: 'Choose a PDF file to convert',
    chooseImages: 'Choose or drop image files',
    chooseFile: (_label?: string) => `TODO`,
  },
  pages: (count: number) => `${pages(count)}`,
  word: {
    modeHeading: '',
    visualTitle: '',
    recommended: '',
    visualDesc: '',
    structuredTitle: '',
    structuredDesc: '',
    formatHeading: '',
    docx: '',
    doc: '',
  },
  universal: {
    heading: '',
    png: '',
    jpg: '',
    html: '',
    txt: '',
    epub: '',
  },
  textPreview: '',
  chooseAnotherFile: '',
  actions: {
    toWord: (extension: string) => `Convert to Word (.${extension})`,
    toPowerpoint: '',
    toImage: '',
    toXlsx: '',
    toCsv: '',
    toPdfA: '',
    convertNow: '',
    mergeImages: (_count: number) => `TODO`,
    createPdf: '',
    toPdf: '',
  },
  images: {
    listHeading: (count: number) => `${images(count)} selected:`,
    clearAll: '',
    fitHeading: '',
    fitA4: '',
    fitOriginal: '',
  },
  text: {
    titleLabel: '',
    titlePlaceholder: '',
    contentLabel: '',
    contentPlaceholder: '',
  },
};
