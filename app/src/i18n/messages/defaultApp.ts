export interface DefaultAppMessages {
  region: string;
  question: string;
  hint: string;
  howTo: string;
  makeDefault: string;
  openAgain: string;
  /** "Make default" refused by the system, with the system's reason. */
  refused: (reason: string) => string;
  never: string;
  later: string;
  titleBarButton: string;
}

export const vi: DefaultAppMessages = {
  region: 'Ứng dụng PDF mặc định',
  question: 'Mở file PDF bằng Zarvo PDF khi nhấp đúp?',
  hint: 'Bấm "Đặt làm mặc định" để tệp PDF mở bằng Zarvo PDF trong tài khoản của bạn trên máy này, ngay lập tức.',
  howTo: 'Đã đặt Zarvo PDF làm ứng dụng PDF, nhưng máy này vẫn mở tệp PDF bằng ứng dụng khác. Trong trình quản lý tệp, nhấp chuột phải vào một tệp PDF › Mở bằng › chọn Zarvo PDF làm mặc định, rồi quay lại đây.',
  makeDefault: 'Đặt làm mặc định',
  openAgain: 'Thử lại',
  refused: (reason) => `Không đặt được Zarvo PDF làm ứng dụng PDF mặc định: ${reason}`,
  never: 'Không hỏi lại',
  later: 'Để sau',
  titleBarButton: 'Đặt Zarvo PDF làm ứng dụng PDF mặc định',
};

export const en: DefaultAppMessages = {
  region: 'Default PDF app',
  question: 'Open PDF files in Zarvo PDF when you double-click them?',
  hint: 'Press "Make default" and PDF files open in Zarvo PDF for your account on this computer, straight away.',
  howTo: 'Zarvo PDF was set as your PDF app, but this computer still opens PDF files with another one. In your file manager, right-click a PDF file › Open With › choose Zarvo PDF as the default, then come back here.',
  makeDefault: 'Make default',
  openAgain: 'Try again',
  refused: (reason) => `Zarvo PDF could not be made your default PDF app: ${reason}`,
  never: 'Don\'t ask again',
  later: 'Later',
  titleBarButton: 'Make Zarvo PDF the default PDF app',
};
