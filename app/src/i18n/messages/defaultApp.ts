export interface DefaultAppMessages {
  region: string;
  question: string;
  hint: string;
  howTo: string;
  makeDefault: string;
  openAgain: string;
  never: string;
  later: string;
  titleBarButton: string;
}

export const vi: DefaultAppMessages = {
  region: '',
  question: '',
  hint: '',
  howTo: '',
  makeDefault: '',
  openAgain: '',
  never: '',
  later: '',
  titleBarButton: '',
};

export const en: DefaultAppMessages = {
  region: '',
  question: '',
  hint: '',
  howTo: '',
  makeDefault: '',
  openAgain: '',
  never: '',
  later: '',
  titleBarButton: '',
};
