export interface UpdateMessages {
  region: string;
  available: (version: string) => string;
  install: string;
  downloadPortable: string;
  later: string;
  downloading: (percent?: number) => string;
  ready: (version: string) => string;
  restart: string;
  restarting: string;
  failed: string;
  retry: string;
  confirmRestart: string;
}

export const vi: UpdateMessages = {
  region: 'Cập nhật Zarvo PDF',
  available: (version) => `Có bản mới ${version}`,
  install: 'Cập nhật',
  downloadPortable: 'Tải bản mới',
  later: 'Để sau',
  downloading: (percent?) => (percent == null ? 'Đang tải bản cập nhật…' : `Đang tải bản cập nhật… ${percent}%`),
  ready: (version) => `Bản ${version} đã tải xong`,
  restart: 'Khởi động lại',
  restarting: 'Đang cài bản cập nhật…',
  failed: 'Không cập nhật được. Hãy thử lại sau.',
  retry: 'Thử lại',
  confirmRestart: 'Bản cập nhật đã sẵn sàng. Khởi động lại Zarvo PDF ngay?',
};

export const en: UpdateMessages = {
  region: 'Zarvo PDF update',
  available: (version) => `Version ${version} is available`,
  install: 'Update',
  downloadPortable: 'Download',
  later: 'Later',
  downloading: (percent?) => (percent == null ? 'Downloading the update…' : `Downloading the update… ${percent}%`),
  ready: (version) => `Version ${version} is ready`,
  restart: 'Restart',
  restarting: 'Installing the update…',
  failed: 'The update failed. Try again later.',
  retry: 'Try again',
  confirmRestart: 'The update is ready. Restart Zarvo PDF now?',
};
