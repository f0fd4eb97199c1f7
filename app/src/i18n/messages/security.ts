// Texts of the security tools (protect, unlock, flatten) and the OCR screen.

import { countPhrase, pages } from '../countPhrase';

type Num = number;

export interface SecurityMessages {
  dropzoneTitle: {
    'protect-pdf': string;
    'unlock-pdf': string;
    'flatten-pdf': string;
    'pdf-ocr': string;
    fallback: string;
  };
  errors: {
    notPdf: string;
    passwordRequired: string;
    passwordMismatch: string;
    unlockPasswordRequired: string;
    cancelled: string;
    wrongPassword: string;
    protectFailed: (name: string) => string;
    flattenFailed: (fields: string) => string;
  };
  progress: {
    protecting: string;
    unlocking: string;
    unlockingPage: (page: Num, total: Num) => string;
    flattening: string;
    flatteningPage: (page: Num, total: Num) => string;
    ocrStarting: string;
    title: string;
    wait: string;
  };
  result: {
    title: string;
    subtext: string;
    download: (size: string) => string;
    another: string;
  };
  form: {
    protectPassword: string;
    passwordPlaceholder: string;
    confirmPassword: string;
    confirmPlaceholder: string;
    unlockPassword: string;
    unlockPlaceholder: string;
    flattenMode: string;
    flattenFormOnly: string;
    flattenFullVisual: string;
    ocrMode: string;
    ocrHybrid: string;
    ocrForce: string;
    ocrLanguage: string;
    ocrVieEng: string;
    ocrVie: string;
    ocrEng: string;
  };
  chooseOther: string;
  pages: (count: Num) => string;
  actions: {
    protect: string;
    unlock: string;
    flatten: string;
    ocr: string;
  };
  ocr: {
    resultsFor: (name: string) => string;
    extractedHeading: string;
    downloadTxt: string;
    page: (page: Num) => string;
    native: string;
    recognized: string;
    characters: (count: Num) => string;
    copied: string;
    copy: string;
    empty: string;
    scanAnother: string;
    txtPageHeader: (page: Num) => string;
    analyzingPage: (page: Num, total: Num) => string;
    recognizingPage: (page: Num, total: Num) => string;
    initializing: string;
    recognizingCharacters: (page: Num, percent: Num) => string;
    canvasFailed: (page: Num) => string;
    engineFailed: string;
  };
}

export const vi: SecurityMessages = {
  dropzoneTitle: {
    'protect-pdf': 'Chọn tệp PDF cần bảo vệ',
    'unlock-pdf': 'Chọn tệp PDF cần mở khóa',
    'flatten-pdf': 'Chọn tệp PDF cần làm phẳng',
    'pdf-ocr': 'Chọn tệp PDF cần ocr pdf',
    fallback: 'Chọn tệp PDF cần xử lý',
  },
  errors: {
    notPdf: 'Vui lòng chọn một file định dạng .PDF!',
    passwordRequired: 'Vui lòng nhập mật khẩu bảo vệ!',
    passwordMismatch: 'Xác nhận mật khẩu không khớp!',
    unlockPasswordRequired: 'Vui lòng nhập mật khẩu hiện tại của file để mở khóa!',
    cancelled: 'Đã hủy thao tác xử lý.',
    wrongPassword: 'Mật khẩu bạn nhập không chính xác hoặc tài liệu yêu cầu mật khẩu quyền chủ sở hữu!',
    protectFailed: (name) =>
      `Không mã hóa được "${name}": tệp hỏng, không phải PDF, hoặc đã có mật khẩu (hãy mở khóa trước).`,
    flattenFailed: (fields) => `Không làm phẳng được biểu mẫu: vẫn còn các trường ${fields}.`,
  },
  progress: {
    protecting: 'Đang thiết lập mã hóa và bảo vệ tài liệu...',
    unlocking: 'Đang xác thực mật khẩu và giải mã tài liệu...',
    unlockingPage: (page, total) => `Đang giải mã trang ${page} / ${total}...`,
    flattening: 'Đang làm phẳng các biểu mẫu và lớp chú thích...',
    flatteningPage: (page, total) => `Đang xử lý trang ${page} / ${total}...`,
    ocrStarting: 'Đang khởi động bộ máy OCR nhận diện chữ...',
    title: 'Đang xử lý tài liệu...',
    wait: 'Vui lòng chờ trong giây lát...',
  },
  result: {
    title: 'Xử lý tài liệu hoàn tất thành công!',
    subtext: 'Tài liệu mới đã sẵn sàng tải về máy tính của bạn.',
    download: (size) => `Tải về tệp tin (${size})`,
    another: 'Thực hiện tệp khác',
  },
  form: {
    protectPassword: 'Mật khẩu bảo vệ file PDF:',
    passwordPlaceholder: 'Nhập mật khẩu...',
    confirmPassword: 'Xác nhận lại mật khẩu:',
    confirmPlaceholder: 'Nhập lại mật khẩu...',
    unlockPassword: 'Nhập mật khẩu hiện tại của file PDF để gỡ bỏ:',
    unlockPlaceholder: 'Mật khẩu của tài liệu...',
    flattenMode: 'Chế độ làm phẳng tài liệu:',
    flattenFormOnly: 'Làm phẳng Form Fields & Chữ ký (Giữ nguyên văn bản gốc)',
    flattenFullVisual: 'Làm phẳng toàn diện (Chuyển trang thành đồ họa tĩnh vĩnh viễn)',
    ocrMode: 'Chế độ trích xuất & nhận diện:',
    ocrHybrid: 'Tự động thông minh (Khuyên dùng: giữ nguyên chữ gốc 100%, tự OCR trang scan)',
    ocrForce: 'Quét quang học toàn bộ (Bắt buộc quét hình ảnh bằng AI OCR trên mọi trang)',
    ocrLanguage: 'Ngôn ngữ nhận diện OCR (khi quét trang ảnh/scan):',
    ocrVieEng: 'Tiếng Việt + Tiếng Anh (Khuyên dùng)',
    ocrVie: 'Chỉ Tiếng Việt',
    ocrEng: 'Chỉ Tiếng Anh',
  },
  chooseOther: 'Chọn file khác',
  pages: (count) => `${count} trang`,
  actions: {
    protect: 'Khóa bảo vệ PDF ngay',
    unlock: 'Mở khóa và Gỡ mật khẩu',
    flatten: 'Tiến hành Làm phẳng PDF',
    ocr: 'Bắt đầu quét chữ OCR',
  },
  ocr: {
    resultsFor: (name) => `Kết quả nhận diện OCR cho: ${name}`,
    extractedHeading: 'Văn bản trích xuất được:',
    downloadTxt: 'Tải toàn bộ file TXT',
    page: (page) => `Trang ${page}`,
    native: 'Lớp chữ gốc (Chuẩn xác 100%)',
    recognized: 'Nhận diện AI OCR',
    characters: (count) => `${count} ký tự`,
    copied: 'Đã sao chép',
    copy: 'Sao chép chữ',
    empty: '(Không phát hiện văn bản trên trang này)',
    scanAnother: 'Quét file khác',
    txtPageHeader: (page) => `--- TRANG ${page} ---`,
    analyzingPage: (page, total) => `Đang phân tích trang ${page} / ${total}...`,
    recognizingPage: (page, total) => `Đang nhận diện quang học (AI OCR) trang ${page} / ${total}...`,
    initializing: 'Đang khởi tạo mô hình nhận diện OCR...',
    recognizingCharacters: (page, percent) => `Đang nhận diện ký tự trang ${page}: ${percent}%`,
    canvasFailed: (page) => `Không thể khởi tạo canvas cho trang ${page}`,
    engineFailed: 'Không khởi động được bộ máy nhận diện chữ OCR.',
  },
};

export const en: SecurityMessages = {
  dropzoneTitle: {
    'protect-pdf': 'Choose the PDF to protect',
    'unlock-pdf': 'Choose the PDF to unlock',
    'flatten-pdf': 'Choose the PDF to flatten',
    'pdf-ocr': 'Choose the PDF to run OCR on',
    fallback: 'Choose the PDF to process',
  },
  errors: {
    notPdf: 'Please choose a .PDF file!',
    passwordRequired: 'Please enter a password!',
    passwordMismatch: 'The passwords do not match!',
    unlockPasswordRequired: "Please enter the file's current password to unlock it!",
    cancelled: 'Cancelled.',
    wrongPassword: 'The password is wrong, or the document needs its owner password!',
    protectFailed: (name) =>
      `Could not encrypt "${name}": the file is damaged, not a PDF, or already has a password (unlock it first).`,
    flattenFailed: (fields) => `Could not flatten the form: these fields are left: ${fields}.`,
  },
  progress: {
    protecting: 'Setting up encryption and protection...',
    unlocking: 'Checking the password and decrypting the document...',
    unlockingPage: (page, total) => `Decrypting page ${page} / ${total}...`,
    flattening: 'Flattening forms and annotation layers...',
    flatteningPage: (page, total) => `Processing page ${page} / ${total}...`,
    ocrStarting: 'Starting the OCR engine...',
    title: 'Processing your document...',
    wait: 'Please wait a moment...',
  },
  result: {
    title: 'Done!',
    subtext: 'Your new document is ready to download.',
    download: (size) => `Download (${size})`,
    another: 'Process another file',
  },
  form: {
    protectPassword: 'Password for the PDF:',
    passwordPlaceholder: 'Enter a password...',
    confirmPassword: 'Confirm the password:',
    confirmPlaceholder: 'Enter the password again...',
    unlockPassword: "Enter the PDF's current password to remove it:",
    unlockPlaceholder: "The document's password...",
    flattenMode: 'Flatten mode:',
    flattenFormOnly: 'Flatten form fields & signatures (keeps the original text)',
    flattenFullVisual:
      'Flatten everything (turns every page into a static image for good — text is no longer selectable)',
    ocrMode: 'Extraction & recognition mode:',
    ocrHybrid: 'Smart auto (recommended: keeps the original text layer exactly, OCRs scanned pages only)',
    ocrForce: 'OCR every page (reads each page as an image, ignoring any text layer)',
    ocrLanguage: 'OCR language (for scanned / image pages):',
    ocrVieEng: 'Vietnamese + English (recommended)',
    ocrVie: 'Vietnamese only',
    ocrEng: 'English only',
  },
  chooseOther: 'Choose another file',
  pages: (count) => pages(count),
  actions: {
    protect: 'Protect PDF now',
    unlock: 'Unlock and remove password',
    flatten: 'Flatten PDF',
    ocr: 'Start OCR',
  },
  ocr: {
    resultsFor: (name) => `OCR results for: ${name}`,
    extractedHeading: 'Extracted text:',
    downloadTxt: 'Download all as TXT',
    page: (page) => `Page ${page}`,
    native: 'Original text layer (exact)',
    recognized: 'Recognized by OCR (may contain errors)',
    characters: (count) => countPhrase(count, 'character'),
    copied: 'Copied',
    copy: 'Copy text',
    empty: '(No text found on this page)',
    scanAnother: 'Scan another file',
    txtPageHeader: (page) => `--- PAGE ${page} ---`,
    analyzingPage: (page, total) => `Analysing page ${page} / ${total}...`,
    recognizingPage: (page, total) => `Running OCR on page ${page} / ${total}...`,
    initializing: 'Loading the OCR model...',
    recognizingCharacters: (page, percent) => `Recognizing text on page ${page}: ${percent}%`,
    canvasFailed: (page) => `Could not create a canvas for page ${page}`,
    engineFailed: 'Could not start the OCR engine.',
  },
};
