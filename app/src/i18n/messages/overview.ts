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
    title: 'Mọi công cụ PDF bạn cần,',
    titleEnd: 'ngay trên máy của bạn',
    start: 'Bắt đầu ngay',
    browseAll: 'Xem toàn bộ công cụ',
    desktopAppCta: 'Tải ứng dụng máy tính',
  },
  frequentTitle: 'Công cụ thường dùng',
  allTools: 'Toàn bộ công cụ',
  sections: {
    organize: 'Ghép & Chỉnh sửa PDF',
    security: 'Bảo mật PDF',
    convertFrom: 'Chuyển đổi từ PDF',
    convertTo: 'Chuyển đổi sang PDF',
  },
  toolCount: (count) => `${count} công cụ`,
  searchPlaceholder: 'Tìm kiếm công cụ',
  noResults: {
    before: 'Không tìm thấy công cụ phù hợp với từ khóa "',
    after: '"',
  },
  clearSearch: 'Xoá từ khoá',
  watermarkStamp: 'MẪU',
  home: {
    title: 'Mở tài liệu',
    openFileTitle: 'Thả tệp vào đây để mở',
    openFileButton: 'Chọn tệp',
    openFileKinds: 'PDF, Word, Excel, PowerPoint, ảnh',
    recentTitle: 'Tệp gần đây',
    clearRecent: 'Xoá lịch sử',
    noRecent: 'Các PDF bạn đọc sẽ hiện ở đây.',
    removeRecent: (name) => `Bỏ ${name} khỏi danh sách`,
    showAllRecent: (count) => `Hiện tất cả (${count})`,
    showFewerRecent: 'Thu gọn',
    pages: (count) => `${count} trang`,
    today: 'Hôm nay',
    yesterday: 'Hôm qua',
    daysAgo: (days) => `${days} ngày trước`,
  },
};

export const en: OverviewMessages = {
  hero: {
    title: 'Every PDF tool you need,',
    titleEnd: 'right on your computer',
    start: 'Get started',
    browseAll: 'Browse all tools',
    desktopAppCta: 'Get the desktop app',
  },
  frequentTitle: 'Frequently used tools',
  allTools: 'All tools',
  sections: {
    organize: 'Merge & Edit PDF',
    security: 'PDF security',
    convertFrom: 'Convert from PDF',
    convertTo: 'Convert to PDF',
  },
  toolCount: (count) => countPhrase(count, 'tool'),
  searchPlaceholder: 'Search tools',
  noResults: {
    before: 'No tools match "',
    after: '"',
  },
  clearSearch: 'Clear search',
  watermarkStamp: 'DRAFT',
  home: {
    title: 'Open a document',
    openFileTitle: 'Drop a file here to open it',
    openFileButton: 'Choose file',
    openFileKinds: 'PDF, Word, Excel, PowerPoint, images',
    recentTitle: 'Recent files',
    clearRecent: 'Clear history',
    noRecent: 'The PDFs you read will show up here.',
    removeRecent: (name) => `Remove ${name} from the list`,
    showAllRecent: (count) => `Show all (${count})`,
    showFewerRecent: 'Show fewer',
    pages: (count) => pages(count),
    today: 'Today',
    yesterday: 'Yesterday',
    daysAgo: (days) => `${days} days ago`,
  },
};
