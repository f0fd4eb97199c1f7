export interface FormatsMessages {
  families: {
    image: string;
    text: string;
  };
  and: string;
}

export const vi: FormatsMessages = {
  families: {
    image: 'hình ảnh',
    text: 'văn bản',
  },
  and: 'và',
};

export const en: FormatsMessages = {
  families: {
    image: 'images',
    text: 'text',
  },
  and: 'and',
};
