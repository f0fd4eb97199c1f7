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
  confirmLeaveUnsaved: '',
  loadingTool: '',
  openMenu: '',
  backToOverview: '',
  overview: '',
  allTools: '',
  pdfTools: '',
  download: '',
  minimize: '',
  maximize: '',
  restore: '',
  close: '',
  updateAvailable: '',
  updateWaitsForTask: '',
  updateReload: '',
  updateDismiss: '',
};

export const en: AppMessages = {
  confirmLeaveUnsaved: '',
  loadingTool: '',
  openMenu: '',
  backToOverview: '',
  overview: '',
  allTools: '',
  pdfTools: '',
  download: '',
  minimize: '',
  maximize: '',
  restore: '',
  close: '',
  updateAvailable: '',
  updateWaitsForTask: '',
  updateReload: '',
  updateDismiss: '',
};
