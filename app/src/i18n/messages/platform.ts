export interface PlatformMessages {
  saveFailed: (message: string) => string;
  savedTo: (place: string) => string;
  storageDenied: string;
  shareFailed: (message: string) => string;
  printFailed: (message: string) => string;
}

export const vi: PlatformMessages = {
  saveFailed: (message) => `Không lưu được tệp. ${message}`,
  savedTo: (place) => `Đã lưu vào ${place}`,
  storageDenied: 'Không được phép ghi vào bộ nhớ. Hãy cấp quyền truy cập rồi thử lại.',
  shareFailed: (message) => `Không chia sẻ được tệp. ${message}`,
  printFailed: (message) => `Không in được tệp. ${message}`,
};

export const en: PlatformMessages = {
  saveFailed: (message) => `The file could not be saved. ${message}`,
  savedTo: (place) => `Saved to ${place}`,
  storageDenied: 'Permission to write to storage was denied. Allow access and try again.',
  shareFailed: (message) => `The file could not be shared. ${message}`,
  printFailed: (message) => `The file could not be printed. ${message}`,
};
