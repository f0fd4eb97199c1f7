export interface PlatformMessages {
  saveFailed: (message: string) => string;
  savedTo: (place: string) => string;
  storageDenied: string;
  shareFailed: (message: string) => string;
  printFailed: (message: string) => string;
  /** Why a print was refused: a page could not be prepared for the printer. */
  printPageNotDrawn: (page: number) => string;
  /** The notice of files given to the program that it did not open. */
  refusedRegion: string;
  refusedHeading: string;
  refusedTooLarge: string;
  refusedTooMany: string;
  refusedNotText: string;
  /** A folder, a FIFO or a device given as a file. */
  refusedNotAFile: string;
  /** Ends a list of names cut short. */
  refusedMore: (count: number) => string;
  refusedDismiss: string;
  /** The notice of a large save whose bytes are on their way to the file. */
  saveProgress: (percent: number) => string;
  /** Asked when the window is closed while a save is under way (Yes stops it). */
  closeDuringSave: string;
}

export const vi: PlatformMessages = {
  saveFailed: (message) => `Không lưu được tệp. ${message}`,
  savedTo: (place) => `Đã lưu vào ${place}`,
  storageDenied: 'Không được phép ghi vào bộ nhớ. Hãy cấp quyền truy cập rồi thử lại.',
  shareFailed: (message) => `Không chia sẻ được tệp. ${message}`,
  printFailed: (message) => `Không in được tệp. ${message}`,
  printPageNotDrawn: (page) => `Không chuẩn bị được trang ${page} cho máy in nên không có trang nào được in.`,
  refusedRegion: 'Tệp không mở được',
  refusedHeading: 'Zarvo PDF không mở các tệp sau:',
  refusedTooLarge: 'Lớn hơn 1 GiB, mức lớn nhất Zarvo PDF mở được',
  refusedTooMany: 'Quá 200 tệp trong một lần mở',
  refusedNotText: 'Đường dẫn của tệp không đọc được thành chữ',
  refusedNotAFile: 'Không phải là tệp mà là thư mục, ống dẫn hoặc thiết bị',
  refusedMore: (count) => `và ${count} tệp khác`,
  refusedDismiss: 'Đóng',
  saveProgress: (percent) => `Đang lưu tệp... ${percent}%`,
  closeDuringSave:
    'Một tệp đang được lưu. Dừng lưu và đóng cửa sổ ngay? Tệp cũ được giữ nguyên.\n\nChọn "Không" để lưu xong: cửa sổ sẽ tự đóng khi tệp đã được lưu.',
};

export const en: PlatformMessages = {
  saveFailed: (message) => `The file could not be saved. ${message}`,
  savedTo: (place) => `Saved to ${place}`,
  storageDenied: 'Permission to write to storage was denied. Allow access and try again.',
  shareFailed: (message) => `The file could not be shared. ${message}`,
  printFailed: (message) => `The file could not be printed. ${message}`,
  printPageNotDrawn: (page) => `Page ${page} could not be prepared for the printer, so nothing was printed.`,
  refusedRegion: 'Files not opened',
  refusedHeading: 'Zarvo PDF did not open these files:',
  refusedTooLarge: 'Larger than 1 GiB, the most Zarvo PDF can open',
  refusedTooMany: 'More than 200 files opened at once',
  refusedNotText: 'The file\'s path cannot be read as text',
  refusedNotAFile: 'Not a file but a folder, a pipe or a device',
  refusedMore: (count) => `and ${count} more`,
  refusedDismiss: 'Close',
  saveProgress: (percent) => `Saving the file... ${percent}%`,
  closeDuringSave:
    'A file is still being saved. Stop the save and close the window now? The old file is kept as it was.\n\nAnswer "No" to let the save finish: the window then closes by itself once the file is saved.',
};
