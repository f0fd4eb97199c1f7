export interface AppMessages {
  confirmLeaveUnsaved: string;
  loadingTool: string;
  openMenu: string;
  backToOverview: string;
  overview: string;
  allTools: string;
  pdfTools: string;
  download: string;
  minimize: string;
  maximize: string;
  restore: string;
  close: string;
  updateAvailable: string;
  updateWaitsForTask: string;
  updateReload: string;
  updateDismiss: string;
}

export const vi: AppMessages = {
  confirmLeaveUnsaved: 'Kết quả chưa lưu sẽ bị mất nếu bạn rời khỏi đây. Vẫn rời đi?',
  loadingTool: 'Đang tải công cụ…',
  openMenu: 'Mở danh mục công cụ',
  backToOverview: 'Quay lại Tổng quan',
  overview: 'Tổng quan',
  allTools: 'Toàn bộ công cụ',
  pdfTools: 'Công cụ PDF',
  download: 'Tải ứng dụng',
  minimize: 'Thu nhỏ',
  maximize: 'Phóng to',
  restore: 'Thu về',
  close: 'Đóng',
  updateAvailable: 'Đã có phiên bản mới của Zarvo PDF.',
  updateWaitsForTask: 'Bản cập nhật sẽ được áp dụng khi tác vụ hiện tại hoàn tất.',
  updateReload: 'Tải lại',
  updateDismiss: 'Để sau',
};

export const en: AppMessages = {
  confirmLeaveUnsaved: 'Results you have not saved will be lost if you leave. Leave anyway?',
  loadingTool: 'Loading tool…',
  openMenu: 'Open the tool menu',
  backToOverview: 'Back to the overview',
  overview: 'Overview',
  allTools: 'All tools',
  pdfTools: 'PDF tools',
  download: 'Download the app',
  minimize: 'Minimize',
  maximize: 'Maximize',
  restore: 'Restore down',
  close: 'Close',
  updateAvailable: 'A new version of Zarvo PDF is available.',
  updateWaitsForTask: 'The update will be applied when the current task finishes.',
  updateReload: 'Reload',
  updateDismiss: 'Later',
};
