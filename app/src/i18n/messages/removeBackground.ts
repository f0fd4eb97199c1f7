export interface RemoveBackgroundMessages {
  dropzoneTitle: string;
  downloadingModel: (done: number, total: number) => string;
  preparing: string;
  removing: string;
  processingTitle: string;
  resultTitle: string;
  download: string;
  another: string;
  cancelled: string;
  errors: {
    oneImage: string;
    notImage: string;
    unreadable: (name: string) => string;
    modelDownload: (message: string) => string;
    modelCorrupt: string;
    remove: (message: string) => string;
  };
}

export const vi: RemoveBackgroundMessages = {
  dropzoneTitle: '',
  downloadingModel: (done: number, total: number) => `Đang tải mô hình tách nền (chỉ lần đầu): ${done}/${total} MB`,
  preparing: '',
  removing: '',
  processingTitle: '',
  resultTitle: '',
  download: '',
  another: '',
  cancelled: 'Đã hủy.',
  errors: {
    oneImage: 'Mỗi lần chỉ xóa phông nền cho một ảnh.',
    notImage: 'Chỉ nhận ảnh JPG, PNG hoặc WebP.',
    unreadable: (name: string) => `Không đọc được ảnh "${name}".`,
    modelDownload: (message: string) => `Không tải được mô hình tách nền: ${message}`,
    modelCorrupt: 'Mô hình tải về bị hỏng. Hãy thử lại.',
    remove: (message: string) => `Không tách được nền: ${message}`,
  },
};

export const en: RemoveBackgroundMessages = {
  dropzoneTitle: '',
  downloadingModel: (done: number, total: number) => `Downloading the background model (first time only): ${done}/${total} MB`,
  preparing: '',
  removing: '',
  processingTitle: '',
  resultTitle: '',
  download: '',
  another: '',
  cancelled: 'Cancelled.',
  errors: {
    oneImage: 'Remove the background from one image at a time.',
    notImage: 'Only JPG, PNG and WebP images are accepted.',
    unreadable: (name: string) => `Could not read the image "${name}".`,
    modelDownload: (message: string) => `Could not download the background model: ${message}`,
    modelCorrupt: 'The downloaded model is damaged. Please try again.',
    remove: (message: string) => `Could not remove the background: ${message}`,
  },
};
