export interface PrefsMessages {
  language: string;
  theme: {
    label: (theme: string) => string;
    system: string;
    light: string;
    dark: string;
  };
  document: {
    title: string;
    description: string;
  };
}

export const vi: PrefsMessages = {
  language: '',
  theme: {
    label: (theme: string) => `Giao diện: ${theme}`,
    system: '',
    light: '',
    dark: '',
  },
  document: {
    title: '',
    description: '',
  },
};

export const en: PrefsMessages = {
  language: '',
  theme: {
    label: (theme: string) => `Theme: ${theme}`,
    system: '',
    light: '',
    dark: '',
  },
  document: {
    title: '',
    description: '',
  },
};
