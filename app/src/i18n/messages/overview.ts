import { countPhrase, pages } from '../countPhrase';

export interface OverviewMessages {
  hero: {
    title: string;
    titleEnd: string;
    start: string;
    browseAll: string;
    desktopAppCta: string;
  };
  frequentTitle: string;
  allTools: string;
  sections: {
    organize: string;
    security: string;
    convertFrom: string;
    convertTo: string;
  };
  toolCount: (count: number) => string;
  searchPlaceholder: string;
  noResults: {
    before: string;
    after: string;
  };
  clearSearch: string;
  watermarkStamp: string;
  home: {
    title: string;
    openFileTitle: string;
    openFileButton: string;
    openFileKinds: string;
    recentTitle: string;
    clearRecent: string;
    noRecent: string;
    removeRecent: (name: string) => string;
    showAllRecent: (count: number) => string;
    showFewerRecent: string;
    pages: (count: number) => string;
    today: string;
    yesterday: string;
    daysAgo: (days: number) => string;
  };
}

export const vi: OverviewMessages = {
  hero: {
    title: '',
    titleEnd: '',
    start: '',
    browseAll: '',
    desktopAppCta: '',
  },
  frequentTitle: '',
  allTools: '',
  sections: {
    organize: '',
    security: '',
    convertFrom: '',
    convertTo: '',
  },
  toolCount: (count: number) => `${count} công cụ`,
  searchPlaceholder: '',
  noResults: {
    before: '',
    after: '',
  },
  clearSearch: '',
  watermarkStamp: '',
  home: {
    title: '',
    openFileTitle: '',
    openFileButton: '',
    openFileKinds: '',
    recentTitle: '',
    clearRecent: '',
    noRecent: '',
    removeRecent: (name: string) => `Bỏ ${name} khỏi danh sách`,
    showAllRecent: (count: number) => `Hiện tất cả (${count})`,
    showFewerRecent: '',
    pages: (count: number) => `${count} trang`,
    today: '',
    yesterday: '',
    daysAgo: (days: number) => `${days} ngày trước`,
  },
};

export const en: OverviewMessages = {
  hero: {
    title: '',
    titleEnd: '',
    start: '',
    browseAll: '',
    desktopAppCta: '',
  },
  frequentTitle: '',
  allTools: '',
  sections: {
    organize: '',
    security: '',
    convertFrom: '',
    convertTo: '',
  },
  toolCount: (count: number) => `${countPhrase(count, 'tool')}`,
  searchPlaceholder: '',
  noResults: {
    before: '',
    after: '',
  },
  clearSearch: '',
  watermarkStamp: '',
  home: {
    title: '',
    openFileTitle: '',
    openFileButton: '',
    openFileKinds: '',
    recentTitle: '',
    clearRecent: '',
    noRecent: '',
    removeRecent: (name: string) => `Remove ${name} from the list`,
    showAllRecent: (count: number) => `Show all (${count})`,
    showFewerRecent: '',
    pages: (count: number) => `${pages(count)}`,
    today: '',
    yesterday: '',
    daysAgo: (days: number) => `${days} days ago`,
  },
};
