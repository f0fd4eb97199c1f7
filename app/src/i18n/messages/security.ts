import { countPhrase, pages } from '../countPhrase';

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
  };
  progress: {
    protecting: string;
    unlocking: string;
    unlockingPage: (page: number, total: number) => string;
    flattening: string;
    flatteningPage: (page: number, total: number) => string;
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
  pages: (count: number) => string;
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
    page: (page: number) => string;
    native: string;
    recognized: string;
    characters: (count: number) => string;
    copied: string;
    copy: string;
    empty: string;
    scanAnother: string;
    txtPageHeader: (page: number) => string;
    analyzingPage: (page: number, total: number) => string;
    recognizingPage: (page: number, total: number) => string;
    initializing: string;
    recognizingCharacters: (page: number, percent: number) => string;
    canvasFailed: (page: number) => string;
  };
}

export const vi: SecurityMessages = {
  dropzoneTitle: {
    'protect-pdf': '',
    'unlock-pdf': '',
    'flatten-pdf': '',
    'pdf-ocr': '',
    fallback: '',
  },
  errors: {
    notPdf: 'Vui lòng chọn một file định dạng .PDF!',
    passwordRequired: 'Vui lòng nhập mật khẩu bảo vệ!',
    passwordMismatch: 'Xác nhận mật khẩu không khớp!',
    unlockPasswordRequired: 'Vui lòng nhập mật khẩu hiện tại của file để mở khóa!',
    cancelled: 'Đã hủy thao tác xử lý.',
    wrongPassword: 'Mật khẩu bạn nhập không chính xác hoặc tài liệu yêu cầu mật khẩu quyền chủ sở hữu!',
    protectFailed: (name: string) => `Không mã hóa được "${name}": tệp hỏng, không phải PDF, hoặc đã có mật khẩu (hãy mở khóa trước).`,
  },
  progress: {
    protecting: '',
    unlocking: '',
    unlockingPage: (page: number, total: number) => `Đang giải mã trang ${page} / ${total}...`,
    flattening: '',
    flatteningPage: (page: number, total: number) => `Đang xử lý trang ${page} / ${total}...`,
    ocrStarting: '',
    title: '',
    wait: '',
  },
  result: {
    title: '',
    subtext: '',
    download: (size: string) => `Tải về tệp tin (${size})`,
    another: '',
  },
  form: {
    protectPassword: '',
    passwordPlaceholder: '',
    confirmPassword: '',
    confirmPlaceholder: '',
    unlockPassword: '',
    unlockPlaceholder: '',
    flattenMode: '',
    flattenFormOnly: '',
    flattenFullVisual: '',
    ocrMode: '',
    ocrHybrid: '',
    ocrForce: '',
    ocrLanguage: '',
    ocrVieEng: '',
    ocrVie: '',
    ocrEng: '',
  },
  chooseOther: '',
  pages: (count: number) => `${count} trang`,
  actions: {
    protect: '',
    unlock: '',
    flatten: '',
    ocr: '',
  },
  ocr: {
    resultsFor: (name: string) => `Kết quả nhận diện OCR cho: ${name}`,
    extractedHeading: '',
    downloadTxt: '',
    page: (page: number) => `Trang ${page}`,
    native: '',
    recognized: '',
    characters: (count: number) => `${count} ký tự`,
    copied: '',
    copy: '',
    empty: '',
    scanAnother: '',
    txtPageHeader: (page: number) => `--- TRANG ${page} ---`,
    analyzingPage: (page: number, total: number) => `Đang phân tích trang ${page} / ${total}...`,
    recognizingPage: (page: number, total: number) => `Đang nhận diện quang học (AI OCR) trang ${page} / ${total}...`,
    initializing: '',
    recognizingCharacters: (page: number, percent: number) => `Đang nhận diện ký tự trang ${page}: ${percent}%`,
    canvasFailed: (page: number) => `Không thể khởi tạo canvas cho trang ${page}`,
  },
};

export const en: SecurityMessages = {
  dropzoneTitle: {
    'protect-pdf': '',
    'unlock-pdf': '',
    'flatten-pdf': '',
    'pdf-ocr': '',
    fallback: '',
  },
  errors: {
    notPdf: 'Please choose a .PDF file!',
    passwordRequired: 'Please enter a password!',
    passwordMismatch: 'The passwords do not match!',
    unlockPasswordRequired: 'Please enter the file\'s current password to unlock it!',
    cancelled: 'Cancelled.',
    wrongPassword: 'The password is wrong, or the document needs its owner password!',
    protectFailed: (name: string) => `Could not encrypt "${name}": the file is damaged, not a PDF, or already has a password (unlock it first).`,
  },
  progress: {
    protecting: '',
    unlocking: '',
    unlockingPage: (page: number, total: number) => `Decrypting page ${page} / ${total}...`,
    flattening: '',
    flatteningPage: (page: number, total: number) => `Processing page ${page} / ${total}...`,
    ocrStarting: '',
    title: '',
    wait: '',
  },
  result: {
    title: '',
    subtext: '',
    download: (size: string) => `Download (${size})`,
    another: '',
  },
  form: {
    protectPassword: '',
    passwordPlaceholder: '',
    confirmPassword: '',
    confirmPlaceholder: '',
    unlockPassword: '',
    unlockPlaceholder: '',
    flattenMode: '',
    flattenFormOnly: '',
    flattenFullVisual: '',
    ocrMode: '',
    ocrHybrid: '',
    ocrForce: '',
    ocrLanguage: '',
    ocrVieEng: '',
    ocrVie: '',
    ocrEng: '',
  },
  chooseOther: '',
  pages: (count: number) => `${pages(count)}`,
  actions: {
    protect: '',
    unlock: '',
    flatten: '',
    ocr: '',
  },
  ocr: {
    resultsFor: (name: string) => `OCR results for: ${name}`,
    extractedHeading: '',
    downloadTxt: '',
    page: (page: number) => `Page ${page}`,
    native: '',
    recognized: '',
    characters: (count: number) => `${countPhrase(count, 'character')}`,
    copied: '',
    copy: '',
    empty: '',
    scanAnother: '',
    txtPageHeader: (page: number) => `--- PAGE ${page} ---`,
    analyzingPage: (page: number, total: number) => `Analysing page ${page} / ${total}...`,
    recognizingPage: (page: number, total: number) => `Running OCR on page ${page} / ${total}...`,
    initializing: '',
    recognizingCharacters: (page: number, percent: number) => `Recognizing text on page ${page}: ${percent}%`,
    canvasFailed: (page: number) => `Could not create a canvas for page ${page}`,
  },
};
