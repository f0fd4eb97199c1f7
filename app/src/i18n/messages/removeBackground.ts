// Texts of the background-removal screen.

type Num = number;

export interface RemoveBackgroundMessages {
  dropzoneTitle: string;
  downloadingModel: (done: Num, total: Num) => string;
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
    network: string;
    modelCorrupt: string;
    remove: (message: string) => string;
  };
}

export const vi: RemoveBackgroundMessages = {
  dropzoneTitle: 'Chọn ảnh cần xóa phông nền',
  downloadingModel: (done, total) => `Đang tải mô hình tách nền (chỉ lần đầu): ${done}/${total} MB`,
  preparing: 'Đang chuẩn bị mô hình…',
  removing: 'Đang tách nền…',
  processingTitle: 'Đang xóa phông nền',
  resultTitle: 'Đã xóa phông nền',
  download: 'Tải ảnh PNG',
  another: 'Chọn ảnh khác',
  cancelled: 'Đã hủy.',
  errors: {
    oneImage: 'Mỗi lần chỉ xóa phông nền cho một ảnh.',
    notImage: 'Chỉ nhận ảnh JPG, PNG hoặc WebP.',
    unreadable: (name) => `Không đọc được ảnh "${name}".`,
    modelDownload: (message) => `Không tải được mô hình tách nền: ${message}`,
    network: 'yêu cầu qua mạng không thành công',
    modelCorrupt: 'Mô hình tải về bị hỏng. Hãy thử lại.',
    remove: (message) => `Không tách được nền: ${message}`,
  },
};

export const en: RemoveBackgroundMessages = {
  dropzoneTitle: 'Choose the image to remove the background from',
  downloadingModel: (done, total) => `Downloading the background model (first time only): ${done}/${total} MB`,
  preparing: 'Preparing the model…',
  removing: 'Removing the background…',
  processingTitle: 'Removing the background',
  resultTitle: 'Background removed',
  download: 'Download PNG',
  another: 'Choose another image',
  cancelled: 'Cancelled.',
  errors: {
    oneImage: 'Remove the background from one image at a time.',
    notImage: 'Only JPG, PNG and WebP images are accepted.',
    unreadable: (name) => `Could not read the image "${name}".`,
    modelDownload: (message) => `Could not download the background model: ${message}`,
    network: 'the network request failed',
    modelCorrupt: 'The downloaded model is damaged. Please try again.',
    remove: (message) => `Could not remove the background: ${message}`,
  },
};
