export interface FormatsMessages {
  families: {
    image: string;
    text: string;
  };
  and: string;
}

export const vi: FormatsMessages = {
  families: {
    image: '',
    text: '',
  },
  and: '',
};

export const en: FormatsMessages = {
  families: {
    image: '',
    text: '',
  },
  and: '',
};
