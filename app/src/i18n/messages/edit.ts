import { countPhrase, pages } from '../countPhrase';

export interface EditMessages {
  sampleText: string;
  dropzoneTitle: string;
  errors: {
    notPdf: string;
    loadCancelled: string;
    load: (message: string) => string;
    saveCancelled: string;
    save: (message: string) => string;
    image: (message: string) => string;
    textTooLong: (count: number) => string;
  };
  progress: {
    opening: string;
    applying: string;
    rendering: string;
    done: string;
    title: string;
    wait: string;
    hint: string;
  };
  result: {
    title: string;
    subtext: string;
    download: (size: string) => string;
    another: string;
  };
  modes: {
    editText: {
      title: string;
      label: string;
      tag: string;
    };
    pen: {
      title: string;
      label: string;
    };
    text: {
      title: string;
      label: string;
    };
    highlight: {
      title: string;
      label: string;
    };
    whiteout: {
      title: string;
      label: string;
    };
    rect: {
      title: string;
      label: string;
    };
    image: {
      title: string;
      label: string;
    };
  };
  image: {
    add: string;
    remove: string;
  };
  textFrames: {
    editableCount: (count: number) => string;
    editableHint: string;
    noneEditable: string;
    noneEditableHint: string;
    hideTitle: string;
    showTitle: string;
    hide: string;
    show: string;
    modifiedBefore: string;
    modifiedAfter: (count: number) => string;
    restoreTitle: string;
    restore: string;
    clickToEdit: (text: string) => string;
    shrunk: (percent: number) => string;
    tooLong: string;
  };
  textPlaceholder: string;
  stroke: {
    thin: string;
    medium: string;
    thick: string;
  };
  history: {
    undoTitle: string;
    undo: string;
    clearTitle: string;
    clear: string;
  };
  pageTree: {
    label: string;
    heading: string;
    count: (count: number) => string;
    open: (page: number) => string;
    preview: (page: number) => string;
    page: (page: number) => string;
  };
  documentPanel: string;
  viewer: {
    label: string;
    previous: string;
    next: string;
    counter: (page: number, total: number) => string;
  };
  chooseOther: string;
  save: string;
}

export const vi: EditMessages = {
  sampleText: '',
  dropzoneTitle: '',
  errors: {
    notPdf: 'Vui lòng chọn một file định dạng .PDF!',
    loadCancelled: 'Đã hủy đọc file PDF.',
    load: (message: string) => `Lỗi nạp file PDF: ${message}`,
    saveCancelled: 'Đã hủy xuất PDF đã chỉnh sửa.',
    save: (message: string) => `Lỗi xuất tệp PDF: ${message}`,
    image: (message: string) => `Không đọc được ảnh: ${message}`,
    textTooLong: (count: number) => `${count} đoạn chữ đã sửa dài hơn chỗ trống và sẽ đè lên nội dung bên cạnh. Hãy rút gọn trước khi lưu.`,
  },
  progress: {
    opening: '',
    applying: '',
    rendering: '',
    done: '',
    title: '',
    wait: '',
    hint: '',
  },
  result: {
    title: '',
    subtext: '',
    download: (size: string) => `Tải về tệp tin (${size})`,
    another: '',
  },
  modes: {
    editText: {
      title: '',
      label: '',
      tag: '',
    },
    pen: {
      title: '',
      label: '',
    },
    text: {
      title: '',
      label: '',
    },
    highlight: {
      title: '',
      label: '',
    },
    whiteout: {
      title: '',
      label: '',
    },
    rect: {
      title: '',
      label: '',
    },
    image: {
      title: '',
      label: '',
    },
  },
  image: {
    add: '',
    remove: '',
  },
  textFrames: {
    editableCount: (count: number) => `💡 ${count} đoạn sửa được`,
    editableHint: '',
    noneEditable: '',
    noneEditableHint: '',
    hideTitle: '',
    showTitle: '',
    hide: '',
    show: '',
    modifiedBefore: '',
    modifiedAfter: (_count: number) => `đoạn văn bản`,
    restoreTitle: '',
    restore: '',
    clickToEdit: (text: string) => `Nhấp để sửa: "${text}"`,
    shrunk: (percent: number) => `Chữ được thu nhỏ còn ${percent}% để vừa chỗ trống`,
    tooLong: 'Chữ dài hơn chỗ trống, sẽ đè lên nội dung bên cạnh. Hãy rút gọn.',
  },
  textPlaceholder: '',
  stroke: {
    thin: '',
    medium: '',
    thick: '',
  },
  history: {
    undoTitle: '',
    undo: '',
    clearTitle: '',
    clear: '',
  },
  pageTree: {
    label: '',
    heading: '',
    count: (count: number) => `${count} trang`,
    open: (page: number) => `Mở trang ${page}`,
    preview: (page: number) => `Xem trước trang ${page}`,
    page: (page: number) => `Trang ${page}`,
  },
  documentPanel: '',
  viewer: {
    label: '',
    previous: '',
    next: '',
    counter: (page: number, total: number) => `Trang ${page} trên ${total}`,
  },
  chooseOther: '',
  save: '',
};

export const en: EditMessages = {
  sampleText: '',
  dropzoneTitle: '',
  errors: {
    notPdf: 'Please choose a .PDF file!',
    loadCancelled: 'Reading the PDF was cancelled.',
    load: (message: string) => `Could not load the PDF: ${message}`,
    saveCancelled: 'Exporting the edited PDF was cancelled.',
    save: (message: string) => `Could not export the PDF: ${message}`,
    image: (message: string) => `Could not read the image: ${message}`,
    textTooLong: (_count: number) => `TODO`,
  },
  progress: {
    opening: '',
    applying: '',
    rendering: '',
    done: '',
    title: '',
    wait: '',
    hint: '',
  },
  result: {
    title: '',
    subtext: '',
    download: (size: string) => `Download (${size})`,
    another: '',
  },
  modes: {
    editText: {
      title: '',
      label: '',
      tag: '',
    },
    pen: {
      title: '',
      label: '',
    },
    text: {
      title: '',
      label: '',
    },
    highlight: {
      title: '',
      label: '',
    },
    whiteout: {
      title: '',
      label: '',
    },
    rect: {
      title: '',
      label: '',
    },
    image: {
      title: '',
      label: '',
    },
  },
  image: {
    add: '',
    remove: '',
  },
  textFrames: {
    editableCount: (count: number) => `💡 ${countPhrase(count, 'editable run')}`,
    editableHint: '',
    noneEditable: '',
    noneEditableHint: '',
    hideTitle: '',
    showTitle: '',
    hide: '',
    show: '',
    modifiedBefore: '',
    modifiedAfter: (_count: number) => `TODO`,
    restoreTitle: '',
    restore: '',
    clickToEdit: (text: string) => `Click to edit: "${text}"`,
    shrunk: (percent: number) => `Text shrunk to ${percent}% to fit the free space`,
    tooLong: 'The text is longer than the free space and will run over what is next to it. Shorten it.',
  },
  textPlaceholder: '',
  stroke: {
    thin: '',
    medium: '',
    thick: '',
  },
  history: {
    undoTitle: '',
    undo: '',
    clearTitle: '',
    clear: '',
  },
  pageTree: {
    label: '',
    heading: '',
    count: (count: number) => `${pages(count)}`,
    open: (page: number) => `Open page ${page}`,
    preview: (page: number) => `Preview of page ${page}`,
    page: (page: number) => `Page ${page}`,
  },
  documentPanel: '',
  viewer: {
    label: '',
    previous: '',
    next: '',
    counter: (page: number, total: number) => `Page ${page} of ${total}`,
  },
  chooseOther: '',
  save: '',
};
