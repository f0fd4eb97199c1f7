export interface ResultMessages {
  fileName: string;
  download: string;
  discard: string;
  startOver: string;
  share: string;
  print: string;
  exporting: string;
  exportAs: string;
  continueTitle: string;
  showLess: string;
  showMore: string;
}

export const vi: ResultMessages = {
  fileName: '',
  download: '',
  discard: '',
  startOver: '',
  share: '',
  print: '',
  exporting: '',
  exportAs: '',
  continueTitle: '',
  showLess: '',
  showMore: '',
};

export const en: ResultMessages = {
  fileName: '',
  download: '',
  discard: '',
  startOver: '',
  share: '',
  print: '',
  exporting: '',
  exportAs: '',
  continueTitle: '',
  showLess: '',
  showMore: '',
};
