// Texts of the conversion screen (from PDF and to PDF).

import { countPhrase, images, pages } from '../countPhrase';

type Num = number;


export interface ConvertMessages {
  defaultDocTitle: string;
  errors: {
    imagesOnlyForPdf: string;
    choosePdf: string;
    openCancelled: string;
    openFailed: string;
    chooseImages: string;
    imagesSkipped: (count: Num) => string;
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
    textFileOnly: (name: string) => string;
    textFileUnreadable: (name: string) => string;
    textFileTooLarge: (name: string, megabytes: Num) => string;
    textTooLarge: (megabytes: Num) => string;
  };
  progress: {
    reading: string;
    readingPage: (page: Num, total: Num) => string;
    wordDoc: string;
    wordDocPage: (page: Num, total: Num) => string;
    wordVisual: (count: Num) => string;
    wordVisualPage: (page: Num, total: Num) => string;
    wordStructured: (count: Num) => string;
    wordStructuredPage: (page: Num, total: Num) => string;
    done: string;
    imageSingle: string;
    readyToDownload: string;
    imagePreparing: (count: Num) => string;
    imagePage: (page: Num, total: Num) => string;
    zipping: string;
    pptxStart: string;
    pptxSlide: (slide: Num, total: Num) => string;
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
    textLines: (done: Num, total: Num) => string;
    textPages: (done: Num, total: Num) => string;
    textSaving: string;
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
    chooseFile: (label?: string | null) => string;
  };
  pages: (count: Num) => string;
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
    mergeImages: (count: Num) => string;
    createPdf: string;
    toPdf: string;
  };
  images: {
    listHeading: (count: Num) => string;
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
    /** Under a text too long to edit in the box: its length and the box's, formatted. */
    longTextNote: (chars: string, editable: string) => string;
    clearText: string;
  };
}

export const vi: ConvertMessages = {
  defaultDocTitle: 'Tài liệu Chuyển đổi',
  errors: {
    imagesOnlyForPdf: 'Chỉ nhận ảnh PNG, JPG hoặc WebP để ghép thành PDF.',
    choosePdf: 'Vui lòng chọn một file định dạng .PDF!',
    openCancelled: 'Đã hủy mở tệp PDF.',
    openFailed: 'Không thể đọc tệp PDF. Tệp có thể đã bị khóa mật khẩu hoặc hư hỏng.',
    chooseImages: 'Vui lòng chọn các tệp hình ảnh hợp lệ (PNG, JPG, WebP)!',
    imagesSkipped: (count) => `Đã bỏ qua ${count} ảnh không được hỗ trợ. Chỉ nhận PNG, JPG và WebP.`,
    wordCancelled: 'Đã hủy chuyển đổi sang Word.',
    convertFailed: (message) => `Lỗi chuyển đổi: ${message}`,
    imageCancelled: 'Đã hủy xuất ảnh từ PDF.',
    imageFailed: (message) => `Lỗi trích xuất ảnh: ${message}`,
    pptxCancelled: 'Đã hủy chuyển đổi sang PowerPoint.',
    pptxFailed: (message) => `Lỗi chuyển đổi sang PowerPoint: ${message}`,
    pdfACancelled: 'Đã hủy chuyển đổi sang PDF/A.',
    pdfAFailed: (message) => `Lỗi chuyển đổi sang PDF/A: ${message}`,
    csvCancelled: 'Đã hủy xuất bảng tính.',
    csvFailed: (message) => `Lỗi trích xuất bảng tính: ${message}`,
    genericCancelled: 'Đã hủy chuyển đổi.',
    toPdfCancelled: 'Đã hủy chuyển sang PDF.',
    toPdfFailed: (message) => `Lỗi chuyển đổi sang PDF: ${message}`,
    imagesToPdfCancelled: 'Đã hủy ghép ảnh sang PDF.',
    imagesToPdfFailed: (message) => `Lỗi chuyển ảnh sang PDF: ${message}`,
    textToPdfCancelled: 'Đã hủy tạo PDF từ văn bản.',
    textToPdfFailed: (message) => `Lỗi tạo PDF: ${message}`,
    textFileOnly: (name) => `Không nhận tệp "${name}": công cụ này chỉ đọc tệp .txt. Hãy gõ hoặc dán nội dung văn bản vào ô bên dưới.`,
    textFileUnreadable: (name) => `Không đọc được tệp văn bản "${name}".`,
    textFileTooLarge: (name, megabytes) => `Không nhận tệp "${name}": ô văn bản chỉ chứa được tối đa ${megabytes} MB văn bản.`,
    textTooLarge: (megabytes) => `Không thêm được văn bản: ô văn bản chỉ chứa được tối đa ${megabytes} MB văn bản.`,
  },
  progress: {
    reading: 'Đang đọc và kiểm tra tệp tin...',
    readingPage: (page, total) => `Đang đọc nội dung trang ${page}/${total}...`,
    wordDoc: 'Đang trích xuất văn bản sang Word .doc...',
    wordDocPage: (page, total) => `Đang trích xuất văn bản trang ${page}/${total}...`,
    wordVisual: (count) => `Đang kết xuất ${count} trang bảo toàn hình ảnh & bố cục...`,
    wordVisualPage: (page, total) => `Đang kết xuất và nhúng trang ${page}/${total} vào Word...`,
    wordStructured: (count) => `Đang phân tích cấu trúc văn bản & bảng biểu ${count} trang...`,
    wordStructuredPage: (page, total) => `Đang xử lý cấu trúc và bảng biểu trang ${page}/${total}...`,
    done: 'Hoàn tất! Tệp tin của bạn đã sẵn sàng.',
    imageSingle: 'Đang kết xuất hình ảnh chất lượng cao...',
    readyToDownload: 'Hoàn tất! Chuẩn bị tải xuống...',
    imagePreparing: (count) => `Đang chuẩn bị trích xuất ${count} trang hình ảnh...`,
    imagePage: (page, total) => `Đang kết xuất ảnh chất lượng cao: Trang ${page}/${total}...`,
    zipping: 'Đang nén và đóng gói tệp tin .ZIP...',
    pptxStart: 'Đang phân tích các trang PDF và khởi tạo slide trình chiếu...',
    pptxSlide: (slide, total) => `Đang tạo slide thuyết trình ${slide}/${total}...`,
    pptxDone: 'Hoàn tất bài thuyết trình PowerPoint!',
    pdfAMetadata: 'Đang phân tích dữ liệu PDF và tạo cấu trúc siêu dữ liệu XMP...',
    pdfAEmbed: 'Đang nhúng định danh lưu trữ dài hạn ISO 19005-1 (PDF/A-1b)...',
    pdfADone: 'Đã tạo bản PDF có metadata lưu trữ thử nghiệm.',
    csvDetect: 'Đang phát hiện cấu trúc bảng biểu và dữ liệu cột...',
    csvDone: 'Đã xuất dữ liệu bảng thành công!',
    genericDone: 'Hoàn tất chuyển đổi!',
    toPdfDone: 'Hoàn tất tạo tệp PDF!',
    imagesStart: 'Đang khởi tạo tài liệu PDF...',
    imagesDone: 'Đã ghép toàn bộ ảnh vào file PDF!',
    textRender: 'Đang kết xuất văn bản sang khổ giấy A4...',
    textLines: (done, total) => `Đang dàn dòng văn bản: ${done.toLocaleString('vi-VN')}/${total.toLocaleString('vi-VN')} dòng...`,
    textPages: (done, total) => `Đang ghi trang ${done.toLocaleString('vi-VN')}/${total.toLocaleString('vi-VN')}...`,
    textSaving: 'Đang lưu tệp PDF...',
    textDone: 'Đã tạo tài liệu PDF thành công!',
  },
  processing: {
    title: 'Đang chuyển đổi tài liệu của bạn...',
    wait: 'Vui lòng chờ trong giây lát...',
    hint: 'Hệ thống đang trích xuất và bảo toàn cấu trúc tệp trực tiếp an toàn trên trình duyệt của bạn.',
  },
  dropzone: {
    pairTitle: (label) => `${label} — chọn tệp cần chuyển đổi`,
    choosePdf: 'Chọn tệp PDF cần chuyển đổi',
    chooseImages: 'Chọn hoặc kéo thả các tệp hình ảnh',
    chooseFile: (label) => `Chọn tệp ${label ? label : 'cần chuyển đổi'}`,
  },
  pages: (count) => `${count} trang`,
  word: {
    modeHeading: 'Chế độ chuyển đổi Word:',
    visualTitle: '🌟 Bảo toàn hình ảnh & bố cục 100%',
    recommended: 'Khuyên dùng',
    visualDesc:
      'Giữ nguyên 100% hình ảnh chụp thực tế, sơ đồ thửa đất, con dấu đỏ, chữ ký số và bảng biểu chuẩn khổ A4.',
    structuredTitle: '📝 Giữ bố cục, sửa được chữ',
    structuredDesc:
      'Dựng lại tài liệu Word thật: giữ cột, thụt lề, căn lề, chữ đậm/nghiêng, cỡ chữ, đầu và chân trang. Không giữ khung kẻ, hình vẽ và con dấu — dùng chế độ Bảo toàn cho các tệp đó; trang scan được chèn dưới dạng ảnh.',
    formatHeading: 'Định dạng tài liệu đầu ra:',
    docx: '.DOCX (Word hiện đại)',
    doc: '.DOC (Word tương thích)',
  },
  universal: {
    heading: 'Chọn định dạng bạn muốn xuất sang:',
    png: 'Ảnh PNG',
    jpg: 'Ảnh JPG',
    html: 'Trang Web (.html)',
    txt: 'Văn bản (.txt)',
    epub: 'Sách EPUB',
  },
  textPreview: 'Trích đoạn văn bản phát hiện được:',
  chooseAnotherFile: 'Chọn file khác',
  actions: {
    toWord: (extension) => `Bắt đầu chuyển sang Word (.${extension})`,
    toPowerpoint: 'Bắt đầu chuyển sang PowerPoint (.pptx)',
    toImage: 'Bắt đầu chuyển sang ảnh (.ZIP)',
    toXlsx: 'Bắt đầu xuất bảng sang Excel (.XLSX)',
    toCsv: 'Chỉ lấy dữ liệu thô (.CSV)',
    toPdfA: 'Chuyển sang chuẩn PDF/A',
    convertNow: 'Bắt đầu chuyển đổi ngay',
    mergeImages: (count) => `Ghép ${count} ảnh thành PDF`,
    createPdf: 'Tạo & Xuất bản PDF Khổ A4',
    toPdf: 'Bắt đầu chuyển sang PDF',
  },
  images: {
    listHeading: (count) => `Danh sách ${count} hình ảnh đã chọn:`,
    clearAll: 'Xóa tất cả',
    fitHeading: 'Căn chỉnh trang PDF:',
    fitA4: 'Vừa vặn trang A4 chuẩn (Khuyến nghị)',
    fitOriginal: 'Kích thước gốc theo ảnh',
  },
  text: {
    titleLabel: 'Tiêu đề trang tài liệu:',
    titlePlaceholder: 'Nhập tiêu đề tài liệu...',
    contentLabel: 'Nội dung văn bản (hỗ trợ tiếng Việt Unicode):',
    contentPlaceholder: 'Dán hoặc gõ nội dung văn bản của bạn vào đây...',
    longTextNote: (chars, editable) =>
      `Văn bản dài (${chars} ký tự) chỉ hiển thị để đọc và sẽ được chuyển đổi toàn bộ. Ô văn bản chỉ cho sửa văn bản tối đa ${editable} ký tự.`,
    clearText: 'Xóa văn bản',
  },
};

export const en: ConvertMessages = {
  defaultDocTitle: 'Converted document',
  errors: {
    imagesOnlyForPdf: 'Only PNG, JPG or WebP images can be combined into a PDF.',
    choosePdf: 'Please choose a .PDF file.',
    openCancelled: 'Opening the PDF was cancelled.',
    openFailed: 'Could not read the PDF. It may be password-protected or damaged.',
    chooseImages: 'Please choose valid image files (PNG, JPG, WebP).',
    imagesSkipped: (count) =>
      `Skipped ${countPhrase(count, 'unsupported image')}. Only PNG, JPG and WebP are accepted.`,
    wordCancelled: 'Conversion to Word was cancelled.',
    convertFailed: (message) => `Conversion failed: ${message}`,
    imageCancelled: 'Image export was cancelled.',
    imageFailed: (message) => `Image export failed: ${message}`,
    pptxCancelled: 'Conversion to PowerPoint was cancelled.',
    pptxFailed: (message) => `Conversion to PowerPoint failed: ${message}`,
    pdfACancelled: 'Conversion to PDF/A was cancelled.',
    pdfAFailed: (message) => `Conversion to PDF/A failed: ${message}`,
    csvCancelled: 'Spreadsheet export was cancelled.',
    csvFailed: (message) => `Table extraction failed: ${message}`,
    genericCancelled: 'Conversion was cancelled.',
    toPdfCancelled: 'Conversion to PDF was cancelled.',
    toPdfFailed: (message) => `Conversion to PDF failed: ${message}`,
    imagesToPdfCancelled: 'Combining images into a PDF was cancelled.',
    imagesToPdfFailed: (message) => `Images to PDF failed: ${message}`,
    textToPdfCancelled: 'Creating a PDF from text was cancelled.',
    textToPdfFailed: (message) => `Creating the PDF failed: ${message}`,
    textFileOnly: (name) => `"${name}" was not taken: this tool reads .txt files only. Type or paste your text below.`,
    textFileUnreadable: (name) => `Could not read the text file "${name}".`,
    textFileTooLarge: (name, megabytes) => `"${name}" was not taken: the text box holds at most ${megabytes} MB of text.`,
    textTooLarge: (megabytes) => `The text was not added: the text box holds at most ${megabytes} MB of text.`,
  },
  progress: {
    reading: 'Reading and checking the file...',
    readingPage: (page, total) => `Reading page ${page}/${total}...`,
    wordDoc: 'Extracting the text into a Word .doc...',
    wordDocPage: (page, total) => `Extracting text from page ${page}/${total}...`,
    wordVisual: (count) => `Rendering ${pages(count)}, keeping images and layout...`,
    wordVisualPage: (page, total) => `Rendering and embedding page ${page}/${total} into Word...`,
    wordStructured: (count) => `Analyzing text structure and tables across ${pages(count)}...`,
    wordStructuredPage: (page, total) => `Processing structure and tables on page ${page}/${total}...`,
    done: 'Done! Your file is ready.',
    imageSingle: 'Rendering a high-quality image...',
    readyToDownload: 'Done! Getting the download ready...',
    imagePreparing: (count) => `Preparing to export ${pages(count)} as images...`,
    imagePage: (page, total) => `Rendering high-quality image: page ${page}/${total}...`,
    zipping: 'Compressing and packing the .ZIP file...',
    pptxStart: 'Analyzing the PDF pages and setting up the slides...',
    pptxSlide: (slide, total) => `Creating slide ${slide}/${total}...`,
    pptxDone: 'Your PowerPoint presentation is ready!',
    pdfAMetadata: 'Analyzing the PDF and building the XMP metadata...',
    pdfAEmbed: 'Embedding the ISO 19005-1 (PDF/A-1b) long-term archiving identifiers...',
    pdfADone: 'Created a PDF with experimental archiving metadata.',
    csvDetect: 'Detecting table structure and columns...',
    csvDone: 'Table data exported!',
    genericDone: 'Conversion complete!',
    toPdfDone: 'Your PDF is ready!',
    imagesStart: 'Creating the PDF document...',
    imagesDone: 'All images combined into the PDF!',
    textRender: 'Rendering the text onto A4 pages...',
    textLines: (done, total) => `Laying out the text: line ${done.toLocaleString('en-US')} of ${total.toLocaleString('en-US')}...`,
    textPages: (done, total) => `Writing page ${done.toLocaleString('en-US')} of ${total.toLocaleString('en-US')}...`,
    textSaving: 'Saving the PDF file...',
    textDone: 'PDF document created!',
  },
  processing: {
    title: 'Converting your document...',
    wait: 'Please wait a moment...',
    hint: 'Everything is extracted and processed right here in your browser — nothing is uploaded.',
  },
  dropzone: {
    pairTitle: (label) => `${label} — choose a file to convert`,
    choosePdf: 'Choose a PDF file to convert',
    chooseImages: 'Choose or drop image files',
    chooseFile: (label) => (label ? `${label} — choose a file` : 'Choose a file to convert'),
  },
  pages: (count) => pages(count),
  word: {
    modeHeading: 'Word conversion mode:',
    visualTitle: '🌟 Keep images and layout 100%',
    recommended: 'Recommended',
    visualDesc:
      'Each page is embedded as an image, so photos, maps, stamps, signatures and tables look exactly as in the PDF — but the text is not editable.',
    structuredTitle: '📝 Keep the layout, edit the text',
    structuredDesc:
      'Rebuilds a real Word document: keeps columns, indents, alignment, bold/italic, font sizes, headers and footers. Ruled borders, drawings and stamps are not kept — use the preserve mode for those; scanned pages are inserted as images.',
    formatHeading: 'Output format:',
    docx: '.DOCX (modern Word)',
    doc: '.DOC (compatible Word)',
  },
  universal: {
    heading: 'Choose the format to export to:',
    png: 'PNG image',
    jpg: 'JPG image',
    html: 'Web page (.html)',
    txt: 'Plain text (.txt)',
    epub: 'EPUB e-book',
  },
  textPreview: 'Text found in the file:',
  chooseAnotherFile: 'Choose another file',
  actions: {
    toWord: (extension) => `Convert to Word (.${extension})`,
    toPowerpoint: 'Convert to PowerPoint (.pptx)',
    toImage: 'Convert to images (.ZIP)',
    toXlsx: 'Export tables to Excel (.XLSX)',
    toCsv: 'Raw data only (.CSV)',
    toPdfA: 'Convert to PDF/A',
    convertNow: 'Convert now',
    mergeImages: (count) => (count === 1 ? 'Turn 1 image into a PDF' : `Combine ${count} images into a PDF`),
    createPdf: 'Create A4 PDF',
    toPdf: 'Convert to PDF',
  },
  images: {
    listHeading: (count) => `${images(count)} selected:`,
    clearAll: 'Remove all',
    fitHeading: 'PDF page fit:',
    fitA4: 'Fit to a standard A4 page (recommended)',
    fitOriginal: 'Keep the image’s original size',
  },
  text: {
    titleLabel: 'Document title:',
    titlePlaceholder: 'Enter a document title...',
    contentLabel: 'Text content (full Unicode, including Vietnamese):',
    contentPlaceholder: 'Paste or type your text here...',
    longTextNote: (chars, editable) =>
      `A long text (${chars} characters) is shown here for reading only and is converted whole. The box edits texts of up to ${editable} characters.`,
    clearText: 'Clear the text',
  },
};
