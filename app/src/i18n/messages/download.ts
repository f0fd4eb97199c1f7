export interface DownloadMessages {
  hero: {
    title: string;
    titleEmphasis: string;
    lead: string;
    cta: string;
    meta: (version: string, megabytes: number) => string;
    imageAlt: string;
  };
  comingSoon: string;
  portable: {
    cta: string;
    title: string;
  };
  platforms: {
    title: string;
    lead: string;
    web: {
      name: string;
      text: string;
      cta: string;
    };
    windows: {
      name: string;
      text: string;
      cta: string;
    };
    android: {
      name: string;
      text: string;
    };
  };
  features: {
    title: string;
    offline: {
      title: string;
      text: string;
    };
    openWith: {
      title: string;
      text: string;
    };
    save: {
      title: string;
      text: string;
    };
    portable: {
      title: string;
      text: string;
    };
    updates: {
      title: string;
      text: string;
    };
    private: {
      title: string;
      text: string;
    };
  };
  install: {
    title: string;
    steps: readonly string[];
    why: string;
  };
  end: {
    title: string;
  };
}

export const vi: DownloadMessages = {
  hero: {
    title: 'Zarvo PDF cho',
    titleEmphasis: 'máy tính',
    lead: 'Mọi công cụ PDF chạy ngay trên máy của bạn, không cần mạng và không tải tệp lên đâu cả.',
    cta: 'Tải cho Windows',
    meta: (version, megabytes) => `Phiên bản ${version} · ${megabytes} MB`,
    imageAlt: 'Cửa sổ Zarvo PDF trên máy tính',
  },
  comingSoon: 'Sắp ra mắt',
  portable: {
    cta: 'Tải bản portable',
    title: 'Bản portable, không cần cài đặt',
  },
  platforms: {
    title: 'Dùng Zarvo PDF theo cách của bạn',
    lead: 'Chọn phiên bản phù hợp với thiết bị của bạn.',
    web: {
      name: 'Trình duyệt',
      text: 'Mở ngay trong trình duyệt, không cần cài đặt.',
      cta: 'Mở bản web',
    },
    windows: {
      name: 'Windows',
      text: 'Ứng dụng máy tính, mở PDF trực tiếp từ trình quản lý tệp.',
      cta: 'Tải cho Windows',
    },
    android: {
      name: 'Android',
      text: 'Đang được phát triển.',
    },
  },
  features: {
    title: 'Vì sao nên dùng bản máy tính?',
    offline: {
      title: 'Dùng không cần mạng',
      text: 'Mọi công cụ đều chạy trên máy, kể cả khi không có Internet.',
    },
    openWith: {
      title: 'Mở bằng Zarvo PDF',
      text: 'Nhấp đúp vào một tệp PDF là tệp mở ngay trong Zarvo PDF.',
    },
    save: {
      title: 'Lưu đúng nơi bạn muốn',
      text: 'Tự chọn thư mục và tên tệp khi lưu kết quả.',
    },
    portable: {
      title: 'Có bản portable',
      text: 'Chạy từ USB hoặc bất kỳ thư mục nào, không cần cài đặt.',
    },
    updates: {
      title: 'Tự động cập nhật',
      text: 'Nhận phiên bản mới chỉ với một lần bấm.',
    },
    private: {
      title: 'Riêng tư',
      text: 'Tệp của bạn không bao giờ rời khỏi máy.',
    },
  },
  install: {
    title: 'Cài đặt trong vài bước',
    steps: ['Tải tệp cài đặt về máy.', 'Mở tệp vừa tải về.', 'Làm theo các bước của trình cài đặt.', 'Mở Zarvo PDF từ menu Start.'],
    why: 'Windows có thể hỏi xác nhận vì ứng dụng còn mới; hãy chọn Vẫn chạy để tiếp tục.',
  },
  end: {
    title: 'Sẵn sàng làm việc với PDF?',
  },
};

export const en: DownloadMessages = {
  hero: {
    title: 'Zarvo PDF for',
    titleEmphasis: 'your desktop',
    lead: 'Every PDF tool runs right on your computer, offline, without uploading your files anywhere.',
    cta: 'Download for Windows',
    meta: (version, megabytes) => `Version ${version} · ${megabytes} MB`,
    imageAlt: 'The Zarvo PDF window on a desktop',
  },
  comingSoon: 'Coming soon',
  portable: {
    cta: 'Download the portable version',
    title: 'Portable version, no installation needed',
  },
  platforms: {
    title: 'Use Zarvo PDF your way',
    lead: 'Pick the version that suits your device.',
    web: {
      name: 'Web',
      text: 'Open it right in your browser, nothing to install.',
      cta: 'Open the web version',
    },
    windows: {
      name: 'Windows',
      text: 'The desktop app opens PDFs straight from your file manager.',
      cta: 'Download for Windows',
    },
    android: {
      name: 'Android',
      text: 'In the works.',
    },
  },
  features: {
    title: 'Why use the desktop app?',
    offline: {
      title: 'Works offline',
      text: 'Every tool runs on your computer, even without an Internet connection.',
    },
    openWith: {
      title: 'Open with Zarvo PDF',
      text: 'Double-click a PDF and it opens in Zarvo PDF.',
    },
    save: {
      title: 'Save where you want',
      text: 'Choose the folder and the file name when you save a result.',
    },
    portable: {
      title: 'Portable edition',
      text: 'Run it from a USB stick or any folder, no installation needed.',
    },
    updates: {
      title: 'Automatic updates',
      text: 'Get each new version with a single click.',
    },
    private: {
      title: 'Private',
      text: 'Your files never leave your computer.',
    },
  },
  install: {
    title: 'Install in a few steps',
    steps: ['Download the installer.', 'Open the downloaded file.', 'Follow the installer\'s steps.', 'Open Zarvo PDF from the Start menu.'],
    why: 'Windows may ask for confirmation because the app is new; choose Run anyway to continue.',
  },
  end: {
    title: 'Ready to work with your PDFs?',
  },
};
