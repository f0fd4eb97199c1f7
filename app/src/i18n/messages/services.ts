// Texts of the document services: progress steps, failures and the words
// that end up inside produced files.

import { pages, pdfFiles } from '../countPhrase';

type Num = number;


export interface ServicesMessages {
  font: {
    loadFailed: (status: Num | string) => string;
  };
  render: {
    thumbnailFailed: string;
    pageMarker: string;
    tablePageHeader: (page: Num) => string;
  };
  image: {
    webpCanvasFailed: string;
    webpToPngFailed: string;
    unsupported: (type: string) => string;
    pageReadFailed: string;
  };
  document: {
    textTitle: string;
    csvTitle: string;
    csvEmpty: string;
    wordTitle: string;
    emptyWord: string;
    openDocument: string;
    xlsxNoSheet: string;
    epubChapterBreak: string;
    page: (page: Num) => string;
    workerStopped: string;
  };
  pageNumber: {
    ofTotal: (page: Num, total: Num) => string;
    single: (page: Num) => string;
  };
  compress: {
    preparing: (count: Num, level: string) => string;
    page: (page: Num, total: Num) => string;
    packing: string;
  };
  split: {
    noValidPage: string;
    noCutPoint: string;
    startGroups: (count: Num) => string;
    groupDone: (done: Num, total: Num, pages: Num) => string;
    zippingGroups: string;
    startPages: (count: Num) => string;
    pageDone: (done: Num, total: Num) => string;
    zippingPages: string;
  };
  toPdf: {
    noEngine: (format: string) => string;
    unsupported: (name: string) => string;
    analyzing: string;
    image: string;
    tiff: string;
    heic: string;
    xls: string;
    noImage: (name: string) => string;
    svg: string;
    wordReading: string;
    wordLayout: string;
    pptxReading: string;
    pptxPages: string;
    xlsxReading: string;
    xlsxGrid: string;
    csv: string;
    odfReading: string;
    odfRender: string;
    rtf: string;
    epub: string;
    text: string;
    archiveDamaged: (name: string) => string;
    archiveTooLarge: (name: string) => string;
    svgUnreadable: (name: string) => string;
    svgEntities: (name: string) => string;
    svgExternalEntities: (name: string) => string;
    svgEntityBudget: (name: string, megabytes: Num) => string;
    svgTooLarge: (name: string, megabytes: Num) => string;
    svgTooComplex: (name: string, limit: Num) => string;
    svgForeignContent: (name: string) => string;
    svgNotReadable: (name: string) => string;
    tooManyRows: (limit: Num) => string;
    textFileTooLarge: (name: string, megabytes: Num) => string;
    textTooLong: (name: string, megabytes: Num) => string;
  };
  fromPdf: {
    doc: string;
    docxVisual: string;
    docxPage: (page: Num, total: Num) => string;
    pptx: string;
    pptxSlide: (slide: Num, total: Num) => string;
    xlsx: string;
    csv: string;
    tiffPage: (page: Num, total: Num) => string;
    imageSingle: string;
    imageZip: string;
    imagePage: (page: Num, total: Num) => string;
    svg: string;
    txt: string;
    rtf: string;
    md: string;
    html: string;
    epub: string;
    odf: string;
    pdfA: string;
  };
}

export const vi: ServicesMessages = {
  font: {
    loadFailed: (status) => `Không thể tải font PDF (${status}).`,
  },
  render: {
    thumbnailFailed: 'Không thể tạo hình thu nhỏ từ canvas.',
    pageMarker: 'TRANG',
    tablePageHeader: (page) => `--- BẢNG TRANG ${page} ---`,
  },
  image: {
    webpCanvasFailed: 'Không thể tạo canvas để chuyển đổi ảnh WebP.',
    webpToPngFailed: 'Không thể chuyển đổi ảnh WebP sang PNG.',
    unsupported: (type) => `Định dạng ảnh không được hỗ trợ: ${type}. Chỉ nhận PNG, JPG và WebP.`,
    pageReadFailed: 'Không đọc được dữ liệu ảnh của trang.',
  },
  document: {
    textTitle: 'Tài liệu Văn bản',
    csvTitle: 'Bảng dữ liệu trích xuất',
    csvEmpty: 'Không có dữ liệu trong file CSV.',
    wordTitle: 'Tài liệu PDF xuất Word',
    emptyWord: 'Tài liệu Word trống',
    openDocument: 'Tài liệu OpenDocument',
    xlsxNoSheet: 'Dữ liệu,Giá trị\nKhông tìm thấy sheet,0',
    epubChapterBreak: '--- Hết chương ---',
    page: (page) => `Trang ${page}`,
    workerStopped: 'Quá trình xử lý tài liệu bị dừng đột ngột. Vui lòng thử lại.',
  },
  pageNumber: {
    ofTotal: (page, total) => `Trang ${page} / ${total}`,
    single: (page) => `Trang ${page}`,
  },
  compress: {
    preparing: (count, level) => `Đang chuẩn bị nén ${count} trang (Mức: ${level})...`,
    page: (page, total) => `Đang tối ưu & nén trang ${page}/${total}...`,
    packing: 'Đang đóng gói và tối ưu hóa tệp PDF...',
  },
  split: {
    noValidPage: 'Vui lòng chọn ít nhất 1 trang hợp lệ để cắt!',
    noCutPoint: 'Vui lòng đặt ít nhất 1 điểm cắt để tách thành nhiều tệp PDF.',
    startGroups: (count) => `Bắt đầu tạo ${count} tệp PDF...`,
    groupDone: (done, total, pages) => `Đã tạo tệp ${done}/${total} (${pages} trang)...`,
    zippingGroups: 'Đang đóng gói các tệp PDF vào file .ZIP...',
    startPages: (count) => `Bắt đầu tách ${count} trang thành các tệp PDF riêng...`,
    pageDone: (done, total) => `Đã tách trang ${done}/${total}...`,
    zippingPages: 'Đang đóng gói các trang đã tách vào file .ZIP...',
  },
  toPdf: {
    noEngine: (format) => `Định dạng ${format} chưa có engine chuyển đổi tin cậy trong trình duyệt.`,
    unsupported: (name) => `Định dạng của tệp "${name}" chưa được hỗ trợ.`,
    analyzing: 'Đang phân tích định dạng tệp tin...',
    image: 'Đang chuyển đổi hình ảnh sang trang PDF...',
    tiff: 'Đang đọc các trang ảnh TIFF...',
    heic: 'Đang giải mã ảnh HEIC...',
    xls: 'Đang đọc bảng tính Excel 97–2003 (.xls)...',
    noImage: (name) => `Không đọc được ảnh nào trong "${name}".`,
    svg: 'Đang kết xuất vector SVG sang PDF...',
    wordReading: 'Đang giải nén và trích xuất cấu trúc văn bản Word...',
    wordLayout: 'Đang định dạng trang PDF...',
    pptxReading: 'Đang đọc các slide trình chiếu PowerPoint...',
    pptxPages: 'Đang tạo các trang PDF từ slide...',
    xlsxReading: 'Đang đọc các bảng dữ liệu Excel...',
    xlsxGrid: 'Đang kết xuất bảng tính dạng lưới PDF...',
    csv: 'Đang chuyển bảng CSV sang PDF...',
    odfReading: 'Đang đọc tài liệu OpenDocument...',
    odfRender: 'Đang kết xuất PDF...',
    rtf: 'Đang chuyển đổi định dạng RTF...',
    epub: 'Đang phân tích các chương sách EPUB...',
    text: 'Đang chuyển đổi văn bản sang trang in PDF...',
    archiveDamaged: (name) => `Tệp "${name}" bị hỏng hoặc không phải gói tài liệu hợp lệ.`,
    archiveTooLarge: (name) => `Tệp "${name}" giải nén ra quá lớn (hơn 256 MB hoặc hơn 10.000 mục) nên không được mở.`,
    svgUnreadable: (name) => `Không đọc được ảnh SVG "${name}".`,
    textFileTooLarge: (name, megabytes) =>
      `Tệp "${name}" lớn hơn ${megabytes} MB, mức văn bản tối đa có thể dàn thành trang PDF, nên không được chuyển đổi.`,
    textTooLong: (name, megabytes) =>
      `Văn bản trong tệp "${name}" dài hơn ${megabytes} MB, mức tối đa có thể dàn thành trang PDF, nên không được chuyển đổi.`,
    tooManyRows: (limit) =>
      `Bảng có hơn ${limit.toLocaleString('vi-VN')} dòng, quá giới hạn có thể chuyển sang PDF. Hãy chia bảng thành các tệp nhỏ hơn rồi chuyển từng tệp.`,
    svgEntities: (name) =>
      `Ảnh SVG "${name}" không được chuyển đổi: một ảnh nhúng trong tệp tự khai báo thực thể (entity) trong DOCTYPE, thứ có thể phình ra vô hạn khi đọc.`,
    svgExternalEntities: (name) =>
      `Ảnh SVG "${name}" không được chuyển đổi: DOCTYPE của tệp khai báo thực thể lấy từ bên ngoài hoặc thực thể tham số (parameter entity); chúng không bao giờ được đọc.`,
    svgEntityBudget: (name, megabytes) =>
      `Ảnh SVG "${name}" không được chuyển đổi: các thực thể (entity) khai báo trong DOCTYPE khi mở rộng vượt quá ${megabytes.toLocaleString('vi-VN')} MB văn bản hoặc lồng nhau quá 16 tầng.`,
    svgTooLarge: (name, megabytes) =>
      `Ảnh SVG "${name}" không được chuyển đổi: văn bản của ảnh lớn hơn ${megabytes.toLocaleString('vi-VN')} MB, quá mức có thể vẽ mà cửa sổ vẫn phản hồi.`,
    svgTooComplex: (name, limit) =>
      `Ảnh SVG "${name}" không được chuyển đổi: vẽ ảnh này cần hơn ${limit.toLocaleString('vi-VN')} phần tử (mỗi lần một tham chiếu use, mẫu tô hay điểm đánh dấu vẽ lại một phần tử đều được tính; 8 điểm của đường vẽ, 3 ký tự chữ hay 1.500 điểm ảnh của một ảnh nhúng tính là một phần tử), quá mức có thể vẽ mà cửa sổ vẫn phản hồi.`,
    svgForeignContent: (name) =>
      `Ảnh SVG "${name}" không được chuyển đổi: ảnh chứa nội dung HTML (phần tử foreignObject) không có phần thay thế, thứ trình duyệt không cho vẽ thành ảnh.`,
    svgNotReadable: (name) =>
      `Ảnh SVG "${name}" không được chuyển đổi: ảnh chứa nội dung mà trình duyệt không cho vẽ thành ảnh.`,
  },
  fromPdf: {
    doc: 'Đang trích xuất văn bản sang Word .doc...',
    docxVisual: 'Đang chuyển đổi tài liệu sang Word bảo toàn hình ảnh...',
    docxPage: (page, total) => `Đang kết xuất trang ${page}/${total} vào Word...`,
    pptx: 'Đang tạo các slide PowerPoint từ PDF...',
    pptxSlide: (slide, total) => `Đang tạo slide ${slide}/${total}...`,
    xlsx: 'Đang tạo bảng tính Excel (.xlsx)...',
    csv: 'Đang trích xuất dữ liệu bảng biểu...',
    tiffPage: (page, total) => `Đang ghi trang ${page}/${total} vào TIFF...`,
    imageSingle: 'Đang kết xuất hình ảnh chất lượng cao...',
    imageZip: 'Đang kết xuất các trang hình ảnh vào file ZIP...',
    imagePage: (page, total) => `Đang xử lý trang ${page}/${total}...`,
    svg: 'Đang đóng gói trang vào khung SVG...',
    txt: 'Đang trích xuất văn bản thuần túy...',
    rtf: 'Đang tạo tệp Rich Text Format (.rtf)...',
    md: 'Đang định dạng văn bản Markdown (.md)...',
    html: 'Đang kết xuất trang HTML5 chuẩn...',
    epub: 'Đang đóng gói tệp sách điện tử EPUB...',
    odf: 'Đang tạo tài liệu OpenDocument...',
    pdfA: 'Đang nhúng chuẩn ISO lưu trữ dài hạn (PDF/A)...',
  },
};

export const en: ServicesMessages = {
  font: {
    loadFailed: (status) => `Could not load the PDF font (${status}).`,
  },
  render: {
    thumbnailFailed: 'Could not create a thumbnail from the canvas.',
    pageMarker: 'PAGE',
    tablePageHeader: (page) => `--- TABLE PAGE ${page} ---`,
  },
  image: {
    webpCanvasFailed: 'Could not create a canvas to convert the WebP image.',
    webpToPngFailed: 'Could not convert the WebP image to PNG.',
    unsupported: (type) => `Unsupported image format: ${type}. Only PNG, JPG and WebP are accepted.`,
    pageReadFailed: 'Could not read the page image data.',
  },
  document: {
    textTitle: 'Text document',
    csvTitle: 'Extracted data table',
    csvEmpty: 'The CSV file contains no data.',
    wordTitle: 'PDF exported to Word',
    emptyWord: 'Empty Word document',
    openDocument: 'OpenDocument file',
    xlsxNoSheet: 'Data,Value\nNo sheet found,0',
    epubChapterBreak: '--- End of chapter ---',
    page: (page) => `Page ${page}`,
    workerStopped: 'Processing the document stopped unexpectedly. Please try again.',
  },
  pageNumber: {
    ofTotal: (page, total) => `Page ${page} / ${total}`,
    single: (page) => `Page ${page}`,
  },
  compress: {
    preparing: (count, level) => `Preparing to compress ${pages(count)} (level: ${level})...`,
    page: (page, total) => `Optimizing and compressing page ${page}/${total}...`,
    packing: 'Packing and optimizing the PDF file...',
  },
  split: {
    noValidPage: 'Select at least 1 valid page to extract.',
    noCutPoint: 'Set at least 1 split point to split into several PDF files.',
    startGroups: (count) => `Creating ${pdfFiles(count)}...`,
    groupDone: (done, total, pageCount) => `Created file ${done}/${total} (${pages(pageCount)})...`,
    zippingGroups: 'Packing the PDF files into a .ZIP...',
    startPages: (count) => `Splitting ${pages(count)} into separate PDF files...`,
    pageDone: (done, total) => `Split page ${done}/${total}...`,
    zippingPages: 'Packing the separated pages into a .ZIP...',
  },
  toPdf: {
    noEngine: (format) => `${format} has no reliable conversion engine in the browser yet.`,
    unsupported: (name) => `The format of "${name}" is not supported yet.`,
    analyzing: 'Analyzing the file format...',
    image: 'Converting the image to a PDF page...',
    tiff: 'Reading the TIFF pages...',
    heic: 'Decoding the HEIC image...',
    xls: 'Reading the Excel 97–2003 workbook (.xls)...',
    noImage: (name) => `No image could be read from "${name}".`,
    svg: 'Rendering the SVG to PDF...',
    wordReading: 'Unpacking the Word file and extracting its text...',
    wordLayout: 'Laying out the PDF pages...',
    pptxReading: 'Reading the PowerPoint slides...',
    pptxPages: 'Creating PDF pages from the slides...',
    xlsxReading: 'Reading the Excel sheets...',
    xlsxGrid: 'Rendering the spreadsheet as a PDF grid...',
    csv: 'Converting the CSV table to PDF...',
    odfReading: 'Reading the OpenDocument file...',
    odfRender: 'Rendering the PDF...',
    rtf: 'Converting the RTF file...',
    epub: 'Reading the EPUB chapters...',
    text: 'Converting the text to printable PDF pages...',
    archiveDamaged: (name) => `"${name}" is damaged or is not a valid document package.`,
    archiveTooLarge: (name) => `"${name}" unpacks to too much data (over 256 MB or 10,000 entries) and was not opened.`,
    svgUnreadable: (name) => `The SVG image "${name}" could not be read.`,
    textFileTooLarge: (name, megabytes) =>
      `"${name}" is larger than ${megabytes} MB, the most text that is laid out on PDF pages, and was not converted.`,
    textTooLong: (name, megabytes) =>
      `The text of "${name}" is longer than ${megabytes} MB, the most that is laid out on PDF pages, and was not converted.`,
    tooManyRows: (limit) =>
      `The table has more than ${limit.toLocaleString('en-US')} rows, more than can be turned into a PDF. Split it into smaller files and convert them one by one.`,
    svgEntities: (name) =>
      `The SVG image "${name}" was not converted: a picture inside it declares its own entities in a DOCTYPE, which can grow without bound when read.`,
    svgExternalEntities: (name) =>
      `The SVG image "${name}" was not converted: its DOCTYPE declares entities read from outside or parameter entities, which are never read.`,
    svgEntityBudget: (name, megabytes) =>
      `The SVG image "${name}" was not converted: the entities its DOCTYPE declares expand to more than ${megabytes.toLocaleString('en-US')} MB of text or nest more than 16 levels deep.`,
    svgTooLarge: (name, megabytes) =>
      `The SVG image "${name}" was not converted: its text is larger than ${megabytes.toLocaleString('en-US')} MB, more than can be drawn with the window still answering.`,
    svgTooComplex: (name, limit) =>
      `The SVG image "${name}" was not converted: drawing it takes more than ${limit.toLocaleString('en-US')} elements (every time a use reference, pattern or marker draws an element again counts; 8 points of a path, 3 characters of text or 1,500 pixels of an embedded picture count as one element), more than can be drawn with the window still answering.`,
    svgForeignContent: (name) =>
      `The SVG image "${name}" was not converted: it holds HTML content (a foreignObject element) with no fallback beside it, which the web view does not allow to be drawn into a picture.`,
    svgNotReadable: (name) =>
      `The SVG image "${name}" was not converted: it holds content that the web view does not allow to be drawn into a picture.`,
  },
  fromPdf: {
    doc: 'Extracting the text into a Word .doc...',
    docxVisual: 'Converting to Word, keeping the page images...',
    docxPage: (page, total) => `Rendering page ${page}/${total} into Word...`,
    pptx: 'Creating PowerPoint slides from the PDF...',
    pptxSlide: (slide, total) => `Creating slide ${slide}/${total}...`,
    xlsx: 'Building the Excel workbook (.xlsx)...',
    csv: 'Extracting the table data...',
    tiffPage: (page, total) => `Writing page ${page}/${total} to TIFF...`,
    imageSingle: 'Rendering a high-quality image...',
    imageZip: 'Rendering the pages as images into a ZIP...',
    imagePage: (page, total) => `Processing page ${page}/${total}...`,
    svg: 'Wrapping the pages in SVG frames...',
    txt: 'Extracting the plain text...',
    rtf: 'Creating the Rich Text Format (.rtf) file...',
    md: 'Formatting the Markdown (.md) text...',
    html: 'Rendering a standard HTML5 page...',
    epub: 'Packing the EPUB e-book...',
    odf: 'Creating the OpenDocument file...',
    pdfA: 'Embedding the ISO long-term archiving identifiers (PDF/A)...',
  },
};
