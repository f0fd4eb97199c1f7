export interface DefaultAppMessages {
  region: string;
  question: string;
  hint: string;
  howTo: string;
  makeDefault: string;
  openAgain: string;
  never: string;
  later: string;
  titleBarButton: string;
}

export const vi: DefaultAppMessages = {
  region: 'Ứng dụng PDF mặc định',
  question: 'Mở file PDF bằng Zarvo PDF khi nhấp đúp?',
  hint: 'Windows sẽ mở Cài đặt › Ứng dụng mặc định để bạn chọn Zarvo PDF.',
  howTo: 'Trong Cài đặt, bấm "Đặt mặc định" (hoặc chọn .pdf › Zarvo PDF), rồi quay lại đây.',
  makeDefault: 'Đặt làm mặc định',
  openAgain: 'Mở lại Cài đặt',
  never: 'Không hỏi lại',
  later: 'Để sau',
  titleBarButton: 'Đặt Zarvo PDF làm ứng dụng PDF mặc định',
};

export const en: DefaultAppMessages = {
  region: 'Default PDF app',
  question: 'Open PDF files in Zarvo PDF when you double-click them?',
  hint: 'Windows opens Settings › Default apps, where you can choose Zarvo PDF.',
  howTo: 'In Settings, click "Set default" (or pick .pdf › Zarvo PDF), then come back here.',
  makeDefault: 'Make default',
  openAgain: 'Open Settings again',
  never: 'Don\'t ask again',
  later: 'Later',
  titleBarButton: 'Make Zarvo PDF the default PDF app',
};
