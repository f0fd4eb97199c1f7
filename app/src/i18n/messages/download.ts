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
    title: '',
    titleEmphasis: '',
    lead: '',
    cta: '',
    meta: (_version: string, _megabytes: number) => `TODO`,
    imageAlt: '',
  },
  comingSoon: '',
  portable: {
    cta: '',
    title: '',
  },
  platforms: {
    title: '',
    lead: '',
    web: {
      name: '',
      text: '',
      cta: '',
    },
    windows: {
      name: '',
      text: '',
      cta: '',
    },
    android: {
      name: '',
      text: '',
    },
  },
  features: {
    title: '',
    offline: {
      title: '',
      text: '',
    },
    openWith: {
      title: '',
      text: '',
    },
    save: {
      title: '',
      text: '',
    },
    portable: {
      title: '',
      text: '',
    },
    updates: {
      title: '',
      text: '',
    },
    private: {
      title: '',
      text: '',
    },
  },
  install: {
    title: '',
    steps: ['', '', '', ''],
    why: '',
  },
  end: {
    title: '',
  },
};

export const en: DownloadMessages = {
  hero: {
    title: '',
    titleEmphasis: '',
    lead: '',
    cta: '',
    meta: (_version: string, _megabytes: number) => `TODO`,
    imageAlt: '',
  },
  comingSoon: '',
  portable: {
    cta: '',
    title: '',
  },
  platforms: {
    title: '',
    lead: '',
    web: {
      name: '',
      text: '',
      cta: '',
    },
    windows: {
      name: '',
      text: '',
      cta: '',
    },
    android: {
      name: '',
      text: '',
    },
  },
  features: {
    title: '',
    offline: {
      title: '',
      text: '',
    },
    openWith: {
      title: '',
      text: '',
    },
    save: {
      title: '',
      text: '',
    },
    portable: {
      title: '',
      text: '',
    },
    updates: {
      title: '',
      text: '',
    },
    private: {
      title: '',
      text: '',
    },
  },
  install: {
    title: '',
    steps: ['', '', '', ''],
    why: '',
  },
  end: {
    title: '',
  },
};
