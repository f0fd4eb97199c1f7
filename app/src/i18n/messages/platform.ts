export interface PlatformMessages {
  saveFailed: (message: string) => string;
  savedTo: (place: string) => string;
  storageDenied: string;
  shareFailed: (message: string) => string;
  printFailed: (message: string) => string;
}

export const vi: PlatformMessages = {
  saveFailed: (message: string) => `Không lưu được tệp. ${message}`,
  savedTo: (_place: string) => `TODO`,
  storageDenied: '',
  shareFailed: (_message: string) => `TODO`,
  printFailed: (_message: string) => `TODO`,
};

export const en: PlatformMessages = {
  saveFailed: (message: string) => `The file could not be saved. ${message}`,
  savedTo: (_place: string) => `TODO`,
  storageDenied: '',
  shareFailed: (_message: string) => `TODO`,
  printFailed: (_message: string) => `TODO`,
};
