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
  region: '',
  available: (version: string) => `Có bản mới ${version}`,
  install: '',
  downloadPortable: '',
  later: '',
  downloading: (_percent?: number) => `TODO`,
  ready: (version: string) => `Bản ${version} đã tải xong`,
  restart: '',
  restarting: '',
  failed: 'Không cập nhật được. Hãy thử lại sau.',
  retry: '',
  confirmRestart: '',
};

export const en: UpdateMessages = {
  region: '',
  available: (version: string) => `Version ${version} is available`,
  install: '',
  downloadPortable: '',
  later: '',
  downloading: (_percent?: number) => `TODO`,
  ready: (version: string) => `Version ${version} is ready`,
  restart: '',
  restarting: '',
  failed: 'The update failed. Try again later.',
  retry: '',
  confirmRestart: '',
};
