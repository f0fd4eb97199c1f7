import { en as prefsEn, vi as prefsVi, type PrefsMessages } from './prefs';
import { en as toolsEn, vi as toolsVi, type ToolsMessages } from './tools';
import { en as appEn, vi as appVi, type AppMessages } from './app';
import { en as navEn, vi as navVi, type NavMessages } from './nav';
import { en as overviewEn, vi as overviewVi, type OverviewMessages } from './overview';
import { en as formatsEn, vi as formatsVi, type FormatsMessages } from './formats';
import { en as commonEn, vi as commonVi, type CommonMessages } from './common';
import { en as dropzoneEn, vi as dropzoneVi, type DropzoneMessages } from './dropzone';
import { en as resultEn, vi as resultVi, type ResultMessages } from './result';
import { en as incomingEn, vi as incomingVi, type IncomingMessages } from './incoming';
import { en as platformEn, vi as platformVi, type PlatformMessages } from './platform';
import { en as downloadEn, vi as downloadVi, type DownloadMessages } from './download';
import { en as pagesEn, vi as pagesVi, type PagesMessages } from './pages';
import { en as mergeEn, vi as mergeVi, type MergeMessages } from './merge';
import { en as organizeEn, vi as organizeVi, type OrganizeMessages } from './organize';
import { en as splitEn, vi as splitVi, type SplitMessages } from './split';
import { en as cropEn, vi as cropVi, type CropMessages } from './crop';
import { en as compressEn, vi as compressVi, type CompressMessages } from './compress';
import { en as editEn, vi as editVi, type EditMessages } from './edit';
import { en as securityEn, vi as securityVi, type SecurityMessages } from './security';
import { en as convertEn, vi as convertVi, type ConvertMessages } from './convert';
import { en as servicesEn, vi as servicesVi, type ServicesMessages } from './services';
import { en as updateEn, vi as updateVi, type UpdateMessages } from './update';
import { en as defaultAppEn, vi as defaultAppVi, type DefaultAppMessages } from './defaultApp';
import { en as readerEn, vi as readerVi, type ReaderMessages } from './reader';
import { en as removeBackgroundEn, vi as removeBackgroundVi, type RemoveBackgroundMessages } from './removeBackground';

/** The whole tree of one language: 26 namespaces, in catalogue order. */
export interface Messages {
  prefs: PrefsMessages;
  tools: ToolsMessages;
  app: AppMessages;
  nav: NavMessages;
  overview: OverviewMessages;
  formats: FormatsMessages;
  common: CommonMessages;
  dropzone: DropzoneMessages;
  result: ResultMessages;
  incoming: IncomingMessages;
  platform: PlatformMessages;
  download: DownloadMessages;
  pages: PagesMessages;
  merge: MergeMessages;
  organize: OrganizeMessages;
  split: SplitMessages;
  crop: CropMessages;
  compress: CompressMessages;
  edit: EditMessages;
  security: SecurityMessages;
  convert: ConvertMessages;
  services: ServicesMessages;
  update: UpdateMessages;
  defaultApp: DefaultAppMessages;
  reader: ReaderMessages;
  removeBackground: RemoveBackgroundMessages;
}

const vi: Messages = {
  prefs: prefsVi,
  tools: toolsVi,
  app: appVi,
  nav: navVi,
  overview: overviewVi,
  formats: formatsVi,
  common: commonVi,
  dropzone: dropzoneVi,
  result: resultVi,
  incoming: incomingVi,
  platform: platformVi,
  download: downloadVi,
  pages: pagesVi,
  merge: mergeVi,
  organize: organizeVi,
  split: splitVi,
  crop: cropVi,
  compress: compressVi,
  edit: editVi,
  security: securityVi,
  convert: convertVi,
  services: servicesVi,
  update: updateVi,
  defaultApp: defaultAppVi,
  reader: readerVi,
  removeBackground: removeBackgroundVi,
};

const en: Messages = {
  prefs: prefsEn,
  tools: toolsEn,
  app: appEn,
  nav: navEn,
  overview: overviewEn,
  formats: formatsEn,
  common: commonEn,
  dropzone: dropzoneEn,
  result: resultEn,
  incoming: incomingEn,
  platform: platformEn,
  download: downloadEn,
  pages: pagesEn,
  merge: mergeEn,
  organize: organizeEn,
  split: splitEn,
  crop: cropEn,
  compress: compressEn,
  edit: editEn,
  security: securityEn,
  convert: convertEn,
  services: servicesEn,
  update: updateEn,
  defaultApp: defaultAppEn,
  reader: readerEn,
  removeBackground: removeBackgroundEn,
};

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const member of Object.values(value)) deepFreeze(member);
  }
  return value;
}

export type MessageLanguage = 'vi' | 'en';

/** Both trees, complete and fixed for the page's lifetime. */
export const MessageCatalog: Readonly<Record<MessageLanguage, Messages>> = deepFreeze({ vi, en });
